#include "main_thread_queue.h"

#include <string>

#include "check.h"
#include "log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(action));
  posted_.store(true, std::memory_order_release);
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return queued_.empty();
}

void MainThreadQueue::RunQueued() {
  if (!posted_.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(mutex_);
    posted_.store(false, std::memory_order_relaxed);
    if (queued_.empty()) return;
    running_.swap(queued_);
  }
  // A task is a call into the game's code as a step is: what escapes it ends that task alone.
  for (auto& action : running_) {
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string("A task handed to the main thread ") +
                 (dynamic_cast<const DeadHandle*>(&e) != nullptr ? "" : "stopped with an error: ") + e.what() +
                 "; that task ended");
    }
  }
  running_.clear();
}

}  // namespace engine
