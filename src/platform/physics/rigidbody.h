#pragma once
// A rigid body: moved by the physics step (dynamic) or only by code (kinematic).
#include "engine/engine.h"

namespace physics {

class Rigidbody : public engine::Component {
 public:
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  bool freezeRotation = false;
  // A body that may sleep (a prop, a parked car) starts asleep where it stands and falls
  // asleep again once it has come to rest: it costs nothing until something solid that is
  // awake touches it or its velocity is set, which wakes it. Moved by code while asleep (placed,
  // or posed by an animator), it stays asleep where it was put. Any other body is always awake.
  bool canSleep = false;

  void OnEnable() override;
  void OnDisable() override;

  engine::Vec3 velocity() const;
  void SetVelocity(const engine::Vec3& v);
  void SetAngularVelocity(const engine::Vec3& v);  // radians per second
  // Stops it: both velocities become zero.
  void ResetVelocity();
  // Kinematic: only code moves it (the physics step no longer does), from the next step on.
  void SetKinematic(bool kinematic);
  // Whether it is asleep now (only a body that can sleep ever is).
  bool sleeping() const;

  template <class B>
  static void Describe(B& t) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("freezeRotation", &Rigidbody::freezeRotation);
    t.Field("canSleep", &Rigidbody::canSleep);
    t.Operation("ResetVelocity", &Rigidbody::ResetVelocity);
    t.Operation("MakeKinematic", &Rigidbody::MakeKinematic);
    t.Operation("MakeDynamic", &Rigidbody::MakeDynamic);
  }

  void MakeKinematic() { SetKinematic(true); }
  void MakeDynamic() { SetKinematic(false); }

 private:
  friend class PhysicsWorld;
  uint64_t id_ = 0;
  // What the body moves with while it is outside the physics world (and when it joins it).
  engine::Vec3 velocity_, angularVelocity_;
  bool asleep_ = true;  // a body that can sleep: asleep when it last left the physics world
};

}  // namespace physics
