#pragma once
// What a collision entry and a line cast report.
#include "engine/engine.h"

namespace physics {

class Collider;

struct Collision {
  engine::GameObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;              // the other collider
  engine::Vec3 point;                        // a contact point, in world space
};

struct RaycastHit {
  engine::Vec3 point;
  float distance = 0;
  Collider* collider = nullptr;
  engine::GameObject* gameObject = nullptr;
};

}  // namespace physics
