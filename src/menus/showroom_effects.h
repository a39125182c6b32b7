/*
 * Declares three components that hold no reference to one another. The orbit camera has tunable
 * defaults and carries its angles and velocities from step to step; the greeting and the spin need
 * far less state.
 */
#pragma once
// The menu showroom: the camera orbiting the bus (by itself or dragged), the bus's greeting
// with lights and horn, and a steady spin.
#include "engine/engine.h"

class DragMouseOrbitAutomated : public engine::Component {
 public:
  // While unset, FixedUpdate returns at once and the camera stays where it is.
  engine::Handle<engine::GameObject> target;
  // A starting value that changes at run time with the scroll wheel and the line check. It also
  // scales sideways drag and the automatic push, so a farther camera turns faster.
  float distance = 7;
  float dragSpeed = 5;
  float AudtoRotateSpeed = 20;
  // Limits of the up and down angle in degrees. std::clamp needs the minimum not above the
  // maximum, here and for distanceMin and distanceMax.
  float yMinLimit = 1;
  float yMaxLimit = 20;
  float distanceMin = 5;
  float distanceMax = 10;
  // A rate, not a duration: larger values stop the motion sooner.
  float smoothTime = 10;
  int Layermask = 0;
  bool isAuomated = true;
  // Set and cleared by the mouse button in FixedUpdate; while true it holds back the automatic
  // push.
  bool dragging = false;

  void Start() override;
  void FixedUpdate() override;
  static float ClampAngle(float angle, float min, float max);

  template <class B>
  static void Describe(B& t) {
    t.Field("target", &DragMouseOrbitAutomated::target);
    t.Field("distance", &DragMouseOrbitAutomated::distance);
    t.Field("dragSpeed", &DragMouseOrbitAutomated::dragSpeed);
    t.Field("AudtoRotateSpeed", &DragMouseOrbitAutomated::AudtoRotateSpeed);
    t.Field("yMinLimit", &DragMouseOrbitAutomated::yMinLimit);
    t.Field("yMaxLimit", &DragMouseOrbitAutomated::yMaxLimit);
    t.Field("distanceMin", &DragMouseOrbitAutomated::distanceMin);
    t.Field("distanceMax", &DragMouseOrbitAutomated::distanceMax);
    t.Field("smoothTime", &DragMouseOrbitAutomated::smoothTime);
    t.Field("Layermask", &DragMouseOrbitAutomated::Layermask);
    t.Field("isAuomated", &DragMouseOrbitAutomated::isAuomated);
    t.Field("dragging", &DragMouseOrbitAutomated::dragging);
    t.Field("rotationYAxis", &DragMouseOrbitAutomated::rotationYAxis);
    t.Field("rotationXAxis", &DragMouseOrbitAutomated::rotationXAxis);
    t.Field("velocityX", &DragMouseOrbitAutomated::velocityX);
    t.Field("velocityY", &DragMouseOrbitAutomated::velocityY);
    t.Field("ClockwiseRotation", &DragMouseOrbitAutomated::ClockwiseRotation);
  }

 private:
  // The velocities are degrees per fixed step, added whole and not multiplied by the step time.
  float rotationYAxis = 0, rotationXAxis = 0, velocityX = 0, velocityY = 0;
  bool ClockwiseRotation = true;
};

class MenuBus_Effacts : public engine::Component {
 public:
  engine::Handle<engine::GameObject> HeadLights;
  engine::Handle<engine::AudioSource> HornSound, DoorOpen;

  // Returns without waiting for the greeting to finish, and a further call starts another run
  // beside it.
  void dimpereffect();

  template <class B>
  static void Describe(B& t) {
    t.Field("HeadLights", &MenuBus_Effacts::HeadLights);
    t.Field("HornSound", &MenuBus_Effacts::HornSound);
    t.Field("DoorOpen", &MenuBus_Effacts::DoorOpen);
    t.Operation("dimpereffect", &MenuBus_Effacts::dimpereffect);
  }

 private:
  engine::Routine Starteffect();
};

class Rotate : public engine::Component {
 public:
  void Start() override;
  void Update() override;

  template <class B>
  static void Describe(B& t) {
    t.Field("angle", &Rotate::angle);
  }

 private:
  // Built up here instead of being read back each frame; x and z keep the values Start took.
  engine::Vec3 angle;
};
