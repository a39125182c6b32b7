/*
 * Turns mouse travel or an automatic push into angular velocity, adds it to the camera's angles,
 * places the camera around the target and then damps the velocity. The bus greeting is a timed
 * coroutine, and the spin advances an angle of its own.
 */
#include "showroom_effects.h"

#include <algorithm>

#include "panels.h"
#include "physics/physics.h"

void DragMouseOrbitAutomated::Start() {
  engine::Vec3 angles = transform().eulerAngles();
  // Seeds the angles from the placed camera; otherwise the first FixedUpdate would start from zero
  // and make it jump.
  rotationYAxis = angles.y;
  rotationXAxis = angles.x;
  if (auto* body = GetComponent<physics::Rigidbody>()) body->freezeRotation = true;
}

float DragMouseOrbitAutomated::ClampAngle(float angle, float min, float max) {
  // Corrects by one turn at most, then clamps: with limits 1 and 20, 365 becomes 5 and -370
  // becomes -10, then 1.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

void DragMouseOrbitAutomated::FixedUpdate() {
  engine::GameObject* centre = target.Get();
  if (centre == nullptr) return;
  engine::World& w = world();
  const engine::Input& input = w.input();
  bool nothingSelected = w.selectedUiObject() == nullptr;
  if (input.GetMouseButtonDown(0) && nothingSelected) {
    dragging = true;
  } else if (input.GetMouseButtonUp(0) && nothingSelected) {
    dragging = false;
  } else if (input.GetMouseButton(0) && dragging && nothingSelected) {
    velocityX += dragSpeed * input.GetAxis("Mouse X") * distance * 0.02f;
    // Remembers the direction of the drag, so the automatic turn goes on the same way.
    ClockwiseRotation = velocityX > 0;
    velocityY += dragSpeed * input.GetAxis("Mouse Y") * 0.02f;
  }
  if (isAuomated && !dragging) {
    // With the defaults 20 and distance 7 this is 0.014 degrees of added velocity per step.
    float push = AudtoRotateSpeed * 0.005f * distance * 0.02f;
    velocityX += ClockwiseRotation ? push : -push;
  }
  rotationYAxis += velocityX;
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
  engine::Quat r = engine::Quat::FromEuler({rotationXAxis, rotationYAxis, 0});
  distance = std::clamp(distance - input.GetAxis("Mouse ScrollWheel") * 5.0f, distanceMin, distanceMax);
  engine::Vec3 from = centre->transform().position();
  physics::RaycastHit hit;
  if (physics::Linecast(w, from, transform().position(), &hit, static_cast<unsigned>(Layermask))) distance -= hit.distance;
  transform().SetRotation(r);
  // Steps back by distance along the camera's own z axis, which keeps the target straight ahead.
  transform().SetPosition(r.Rotate({0, 0, -distance}) + from);
  // A step of 0.02 s with smoothTime 10 gives 0.2, so a velocity of 1 falls to 0.8. The upper
  // clamp keeps a long step from reversing it.
  float k = std::clamp(w.deltaTime() * smoothTime, 0.0f, 1.0f);
  velocityX += (0 - velocityX) * k;
  velocityY += (0 - velocityY) * k;
}

void MenuBus_Effacts::dimpereffect() {
  if (gameObject().activeInHierarchy()) StartCoroutine(Starteffect());
}

engine::Routine MenuBus_Effacts::Starteffect() {
  // Lights go off with the horn at 0.2 s and 0.8 s, come back at 0.4 s and 1.0 s, and then stay
  // on.
  if (DoorOpen) DoorOpen->Play();
  menus::SetShown(HeadLights, true);
  co_await engine::WaitForSeconds{0.2};
  menus::SetShown(HeadLights, false);
  if (HornSound) HornSound->Play();
  co_await engine::WaitForSeconds{0.2};
  menus::SetShown(HeadLights, true);
  co_await engine::WaitForSeconds{0.4};
  menus::SetShown(HeadLights, false);
  if (HornSound) HornSound->Play();
  co_await engine::WaitForSeconds{0.2};
  menus::SetShown(HeadLights, true);
}

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
  // Turns 100 degrees per second whatever the frame rate: 2 degrees for a 0.02 s frame.
  angle.y += 100.0f * world().deltaTime();
  transform().SetEulerAngles(angle);
}
