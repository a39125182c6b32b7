#pragma once
// The physics world plugs into the fixed-step phase of the frame (EngineWorld::SetPhysics): each
// fixed step steps it, then it delivers that step's collision and trigger events.
namespace engine {

class PhysicsHook {
 public:
  virtual ~PhysicsHook() = default;
  virtual void Step(float seconds) = 0;
  virtual void DeliverEvents() = 0;
};

}  // namespace engine
