#include "timed_worker.h"

namespace engine {

TimedWorker::TimedWorker() : thread_([this] { Loop(); }) {}

TimedWorker::~TimedWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TimedWorker::After(double delaySeconds, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    double due = current_ + (delaySeconds > 0 ? delaySeconds : 0);
    // A follow-up with no latency, scheduled by a task, runs within the delivery under way: the
    // worker looks for due work again before it waits.
    tasks_.emplace(std::make_pair(due, nextSeq_++), std::move(task));
    if (!delivering_ || due > allowed_ + 1e-9) return;
  }
  // Scheduled from another thread while the frame waits: the worker may have run out of due work
  // and gone to sleep already, and the frame goes on waiting until this task has run.
  wake_.notify_all();
}

double TimedWorker::Now() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void TimedWorker::DeliverDue(double unscaledTime) {
  std::unique_lock lock(mutex_);
  if (unscaledTime > allowed_) allowed_ = unscaledTime;
  if (HasDueLocked()) {
    delivering_ = true;
    wake_.notify_all();
    idle_.wait(lock, [this] { return !running_ && !HasDueLocked(); });
    delivering_ = false;
  }
  current_ = allowed_;
}

void TimedWorker::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Tasks run only while the main thread waits in DeliverDue, never alongside game code.
    wake_.wait(lock, [this] { return stop_ || (delivering_ && HasDueLocked()); });
    if (stop_) return;
    auto first = tasks_.begin();
    std::function<void()> task = std::move(first->second);
    current_ = first->first.first;
    tasks_.erase(first);
    running_ = true;
    lock.unlock();
    task();
    lock.lock();
    running_ = false;
    if (!HasDueLocked()) idle_.notify_all();
  }
}

}  // namespace engine
