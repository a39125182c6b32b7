/*
 * Runs delayed calls and coroutine steps once the game clock reaches them. RunDue pops the due
 * entries; a routine that waits again or a call that repeats goes back into the queue stamped with
 * the current frame. Entries hold only weak references, so a state its owner has dropped is
 * skipped when its entry comes up.
 */
#include "scheduler.h"

#include <algorithm>

#include "call_boundary.h"
#include "component.h"
#include "game_object.h"
#include "log.h"
#include "routine.h"
#include "type_registry.h"

namespace engine {

RoutineState::~RoutineState() {
  if (frame != nullptr) Routine::CoroHandle::from_address(frame).destroy();
}

void Scheduler::Schedule(const std::shared_ptr<RoutineState>& routine, double due, uint64_t frame) {
  queue_.push(Entry{due, nextSeq_++, frame, routine, {}});
}

void Scheduler::Schedule(const std::shared_ptr<InvokeState>& invoke, double due, uint64_t frame) {
  queue_.push(Entry{due, nextSeq_++, frame, {}, invoke});
}

void Scheduler::Clear() { queue_ = {}; }

void Scheduler::Resume(const std::shared_ptr<RoutineState>& routine, double now, uint64_t frame) {
  auto h = Routine::CoroHandle::from_address(routine->frame);
  routine->running = true;
  h.resume();
  routine->running = false;
  Routine::promise_type& p = h.promise();
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      ReportEscapedCall(*routine->owner, "routine", e);
    } catch (...) {
      Log::Error("A routine of " + routine->owner->Type().name + " on \"" + routine->owner->gameObject().name() +
                 "\" stopped with an unknown error; that routine ended");
    }
  }
  // A cancel made while the body ran takes effect here, once it has suspended. The coroutine frame
  // goes later, with the state's destructor.
  if (h.done() || p.error || routine->cancelled) {
    routine->cancelled = true;
    std::erase(routine->owner->routines_, routine);
    return;
  }
  Schedule(routine, now + std::max(0.0, p.waitSeconds), frame);
}

void Scheduler::RunDue(double time, uint64_t frame) {
  // Due times are sums of frame times; a wait of exactly 3 s must not slip a frame to rounding.
  constexpr double kEpsilon = 1e-9;
  std::vector<Entry> notYet;
  while (!queue_.empty() && queue_.top().due <= time + kEpsilon) {
    Entry e = queue_.top();
    queue_.pop();
    // An entry stamped 10 waits while frame 10 runs. It is held aside until the loop ends, since
    // pushing it back here would pop it again without end.
    if (e.frame >= frame) {
      notYet.push_back(std::move(e));
      continue;
    }
    if (auto routine = e.routine.lock()) {
      if (routine->cancelled) continue;
      Routine::promise_type& p = Routine::CoroHandle::from_address(routine->frame).promise();
      if (p.until && !p.until()) {
        Schedule(routine, time, frame);
        continue;
      }
      p.until = nullptr;
      Resume(routine, time, frame);
    } else if (auto invoke = e.invoke.lock()) {
      Component* owner = invoke->owner;
      if (invoke->cancelled || !owner->IsAlive()) continue;
      if (invoke->repeatSeconds > 0) {
        // Counts from the due time, not from now: due 1.0, repeat 0.5, run at 1.02 gives 1.5, so
        // lateness does not add up.
        Schedule(invoke, e.due + invoke->repeatSeconds, frame);
      } else {
        // Leaves the owner's list before the call; the local pointer keeps the state until the
        // operation returns.
        invoke->cancelled = true;
        std::erase(owner->invokes_, invoke);
      }
      invoke->op->invoke(*owner, OpArg{});
    }
  }
  for (Entry& e : notYet) queue_.push(std::move(e));
}

}  // namespace engine
