#pragma once
// A background thread whose tasks are due on the game clock (unscaled seconds), as an SDK's
// own thread would deliver results after some latency. The frame hands it the time and waits
// until everything due by then has run (FrameSyncedWorker), so a headless run repeats exactly:
// tasks run one at a time, in (due time, order scheduled).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "main_thread_queue.h"

namespace engine {

class TimedWorker : public FrameSyncedWorker {
 public:
  TimedWorker();
  ~TimedWorker() override;
  TimedWorker(const TimedWorker&) = delete;
  TimedWorker& operator=(const TimedWorker&) = delete;

  // Any thread: runs `task` on the worker thread `delaySeconds` after the worker's current time:
  // the due time of the task running now, else the last time handed to DeliverDue.
  void After(double delaySeconds, std::function<void()> task);
  // The worker's current time.
  double Now() const;
  // Main thread: lets the worker run everything due by `unscaledTime` and waits for it.
  void DeliverDue(double unscaledTime) override;

 private:
  void Loop();
  bool HasDueLocked() const { return !tasks_.empty() && tasks_.begin()->first.first <= allowed_ + 1e-9; }

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker waits for due work
  std::condition_variable idle_;  // the main thread waits for the worker to finish it
  std::map<std::pair<double, uint64_t>, std::function<void()>> tasks_;
  uint64_t nextSeq_ = 0;
  double allowed_ = 0;  // tasks due by then may run
  double current_ = 0;  // see After
  bool running_ = false;     // a task is running now
  bool delivering_ = false;  // the main thread waits in DeliverDue
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
