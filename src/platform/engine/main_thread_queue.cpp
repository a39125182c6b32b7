#include "main_thread_queue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(action));
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return queued_.empty();
}

void MainThreadQueue::RunQueued() {
  {
    std::lock_guard lock(mutex_);
    if (queued_.empty()) return;
    running_.swap(queued_);
  }
  for (auto& action : running_) action();
  running_.clear();
}

}  // namespace engine
