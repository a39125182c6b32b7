/*
 * Keeps a component's enabled flag, its delayed calls and its routines. Each delayed call or
 * routine is a shared state that is listed here and also handed to the scheduler. Cancelling marks
 * the state before dropping it from the list, so a holder elsewhere can still see that it is off.
 */
#include "component.h"

#include <algorithm>

#include "call_boundary.h"
#include "check.h"
#include "engine_world.h"
#include "game_object.h"
#include "lifecycle.h"
#include "log.h"
#include "scheduler.h"
#include "type_registry.h"

namespace engine {

Component::~Component() = default;

void ReportEscapedCall(const Component& component, std::string_view call, const std::exception& e) {
  std::string line = component.Type().name;
  line += '.';
  line.append(call);
  line += " on \"" + component.gameObject().Path() + "\"";
  // The text of a DeadHandle already reads on from the path, so a removed Light gives `... used a
  // handle to a removed Light; that call ended`; other errors need the extra words.
  line += dynamic_cast<const DeadHandle*>(&e) != nullptr ? std::string(" ") + e.what() : std::string(" stopped with an error: ") + e.what();
  line += "; that call ended";
  Log::Error(line);
}

const char* HandleTypeName(const Component& component) {
  return component.type_ != nullptr ? component.type_->name.c_str() : "Component";
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!removed_) LifecycleOf(world()).EnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !removed_ && owner_->activeInHierarchy(); }

void Component::Invoke(std::string_view operation, double delaySeconds) {
  InvokeRepeating(operation, delaySeconds, 0);
}

void Component::InvokeRepeating(std::string_view operation, double delaySeconds, double repeatSeconds) {
  const OperationInfo* op = type_->FindOperation(operation);
  if (!ENGINE_EXPECT(op != nullptr, "delayed call of an operation that the type does not describe; "
                                    "add it with TypeBuilder::Operation in the type's Describe")) {
    return;
  }
  if (removed_) return;
  if (op->arg != ArgKind::None) {
    ENGINE_EXPECT(false, "a delayed call cannot pass an argument; describe an operation without one");
    return;
  }
  // Each call adds its own state, so the same operation can be pending twice, and cancelling by
  // name drops both.
  auto state = std::make_shared<InvokeState>();
  state->owner = this;
  state->op = op;
  state->repeatSeconds = std::max(0.0, repeatSeconds);
  invokes_.push_back(state);
  EngineWorld& w = EngineWorld::Of(world());
  // With 0.0 as the first argument, std::max turns a negative or NaN delay into 0: at time 10, a
  // delay of -2 falls due at 10.
  w.scheduler().Schedule(state, w.time() + std::max(0.0, delaySeconds), w.frameCount());
}

void Component::CancelInvoke() {
  for (auto& i : invokes_) i->cancelled = true;
  invokes_.clear();
}

void Component::CancelInvoke(std::string_view operation) {
  std::erase_if(invokes_, [&](const std::shared_ptr<InvokeState>& i) {
    if (i->op->name != operation) return false;
    i->cancelled = true;
    return true;
  });
}

RoutineId Component::StartCoroutine(Routine routine) {
  Routine::CoroHandle h = routine.Release();
  if (!h) return 0;
  if (removed_ || !owner_->activeInHierarchy()) {
    // Release took the frame out of the routine, so a refused start has to destroy it here or it
    // would leak.
    h.destroy();
    Log::Error("A routine of " + type_->name + " cannot start: \"" + owner_->name() + "\" is inactive");
    return 0;
  }
  static RoutineId nextId = 0;
  auto state = std::make_shared<RoutineState>();
  state->id = ++nextId;
  state->owner = this;
  state->frame = h.address();
  // Listed before the resume, so that a routine which stops all routines from its own body finds
  // and marks itself. The local pointer keeps the state readable for the return even then.
  routines_.push_back(state);
  EngineWorld& w = EngineWorld::Of(world());
  w.scheduler().Resume(state, w.time(), w.frameCount());
  return state->id;
}

void Component::StopAllCoroutines() {
  for (auto& r : routines_) r->cancelled = true;
  // A routine that stops its own object is still running: the resume that runs it holds the
  // state and destroys the frame once it has suspended.
  routines_.clear();
}

}  // namespace engine
