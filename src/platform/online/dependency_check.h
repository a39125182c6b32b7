#pragma once
// The services' check (and fix) of what they need on the device. It completes in the background
// with a status; Available unless configured otherwise.
#include <optional>
#include <string_view>

#include "engine/main_thread_queue.h"
#include "engine/timed_worker.h"
#include "task.h"

namespace online {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};

const char* NameOf(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

class DependencyChecker {
 public:
  static constexpr double kLatencySeconds = 0.1;

  DependencyChecker(engine::TimedWorker& worker, engine::MainThreadQueue& main) : worker_(worker), main_(main) {}
  // The status the next checks report.
  void SetStatus(DependencyStatus status) { status_ = status; }
  // Main thread: checks in the background; the continuation runs on the main thread.
  void CheckAndFixDependenciesAsync(Continuation<DependencyStatus> then);

 private:
  engine::TimedWorker& worker_;
  engine::MainThreadQueue& main_;
  DependencyStatus status_ = DependencyStatus::Available;
};

}  // namespace online
