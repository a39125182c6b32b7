#pragma once
// The physics world of one engine World, built on Bullet and invisible to game code. It steps
// in the fixed-step phase of the frame and then delivers collision and trigger entries: each
// pair of colliders reports its entry once per contact, and again only after it has separated.
// Events come in a fixed order (by the colliders' registration), so a run repeats exactly.
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "collider.h"
#include "collision.h"
#include "engine/engine.h"
#include "engine/physics_hook.h"
#include "rigidbody.h"

namespace physics {

class PhysicsWorld final : public engine::PhysicsHook {
 public:
  static constexpr float kGravity = -9.81f;
  // Bullet's preallocated pools: contact manifolds (one per pair of shapes whose bounds
  // overlap) and collision algorithms (one per such pair, plus one per child shape of a body's
  // compound). Sized for a level's few hundred colliders, of which a few dozen pairs touch (51
  // in the physics benchmark's level-sized scene); more pairs than that live on the heap.
  static constexpr int kPooledManifolds = 128;
  static constexpr int kPooledAlgorithms = 256;

  PhysicsWorld();
  ~PhysicsWorld() override;
  // The physics world of `world`, created and installed on first use.
  static PhysicsWorld& For(engine::World& world);

  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  // A registered body's settings changed (kinematic flag): it is rebuilt before the next step.
  void Changed(Rigidbody& b);

  void Step(float seconds) override;
  void DeliverEvents() override;

  // The closest collider on the segment from `from` to `to` whose object's layer is in
  // `layerMask` (bit n for layer n); triggers count unless `hitTriggers` is false.
  bool Linecast(const engine::Vec3& from, const engine::Vec3& to, RaycastHit* hit, unsigned layerMask = ~0u,
                bool hitTriggers = true);
  // Whether a collider of `a` (or of the bodies on it) touches one of `b` after the last step.
  bool Touching(const engine::GameObject& a, const engine::GameObject& b) const;
  // How deep the solid colliders of `body`, moved by `offset` from where they are now, would
  // sink into any other solid collider (metres; 0 when they are clear of everything).
  float Penetration(const Rigidbody& body, const engine::Vec3& offset);

  // Live contact manifolds after the last step, and how many of them, and of the collision
  // algorithms, sit in the pools: the rest came from the heap.
  struct PoolUse {
    int manifolds = 0;
    int pooledManifolds = 0;
    int pooledAlgorithms = 0;
  };
  PoolUse poolUse() const;

  // For the rigid body component: its live velocity while in the world.
  engine::Vec3 VelocityOf(const Rigidbody& b, bool angular) const;
  void SetVelocityOf(Rigidbody& b, const engine::Vec3& v, bool angular);
  bool Sleeping(const Rigidbody& b) const;

 private:
  friend struct BulletAccess;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace physics
