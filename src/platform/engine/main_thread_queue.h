#pragma once
// Work handed to the main thread from other threads (the SDK stand-ins' callback threads). The
// frame runs it in queue order; what is queued while it runs waits for the next frame.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  void Post(std::function<void()> action);
  // Main thread only.
  void RunQueued();
  bool Empty() const;

 private:
  mutable std::mutex mutex_;
  // Set with the first task posted since the last run: the frame asks at every frame, and
  // takes the lock only when there is something to run.
  std::atomic<bool> posted_{false};
  std::vector<std::function<void()>> queued_;
  std::vector<std::function<void()>> running_;  // reused so a frame does not allocate
};

// A background service timed on the game clock (an SDK stand-in). Before the frame runs the
// main-thread queue, it waits in DeliverDue until the worker has delivered everything due by
// then, so a headless run repeats line for line.
class FrameSyncedWorker {
 public:
  virtual ~FrameSyncedWorker() = default;
  virtual void DeliverDue(double unscaledTime) = 0;
};

}  // namespace engine
