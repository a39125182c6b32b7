#pragma once
// The Bullet side of a physics world, for engine packages built on Bullet themselves (the
// vehicle package). Not for game code: the pointers are valid only until the physics world
// rebuilds its Bullet side (a collider or body joining or leaving); `Generation` tells.
#include <cstdint>

class btDiscreteDynamicsWorld;
class btDbvtBroadphase;
class btRigidBody;
class btCollisionObject;
struct btDefaultCollisionConstructionInfo;

namespace physics {

class PhysicsWorld;
class Rigidbody;

struct BulletAccess {
  // Brings the Bullet side up to date (registrations, objects moved by code) and returns it.
  static btDiscreteDynamicsWorld& World(PhysicsWorld& physics);
  // The Bullet body of `body` after World(), or null while it is not in the world.
  static btRigidBody* Body(PhysicsWorld& physics, const Rigidbody& body);
  // Bumped at every rebuild of the Bullet side.
  static uint64_t Generation(const PhysicsWorld& physics);
  // Whether a Bullet object is a trigger collider (it never pushes anything).
  static bool IsTrigger(const btCollisionObject& object);
  // The layer of the object a Bullet object stands for: a body's object for a body, the
  // collider's own object otherwise.
  static int Layer(const btCollisionObject& object);

  // The settings of the physics layer's Bullet world, for a bare Bullet world that is to do the
  // same work (a baseline): the sizes of its pools, and what Configure sets on the world and its
  // broadphase (bounds refreshed only for what moves, the broadphase's look-ahead, how soon a
  // settled body sleeps). The layer also adds its static colliders asleep, as static objects.
  static btDefaultCollisionConstructionInfo PoolSizes();
  static void Configure(btDiscreteDynamicsWorld& world, btDbvtBroadphase& broadphase);
};

}  // namespace physics
