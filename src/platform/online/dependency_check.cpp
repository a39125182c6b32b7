/*
 * Maps dependency statuses to names and back through one table, and runs the simulated check. The
 * check waits on the timed worker, then posts its result to the main-thread queue, where the
 * continuation runs.
 */
#include "dependency_check.h"

#include <array>
#include <utility>

namespace online {

namespace {
constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};
}  // namespace

const char* NameOf(DependencyStatus status) {
  // A linear search over the eight pairs; a status outside the table falls through to the name of
  // UnavailableOther.
  for (const auto& [s, n] : kNames)
    if (s == status) return n;
  return "UnavailableOther";
}

// The match is exact and case-sensitive: "available" gives nullopt.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (const auto& [s, n] : kNames)
    if (name == n) return s;
  return std::nullopt;
}

void DependencyChecker::CheckAndFixDependenciesAsync(Continuation<DependencyStatus> then) {
  // Copied at the call, so a SetStatus during the latency affects only later checks.
  DependencyStatus status = status_;
  worker_.After(kLatencySeconds, [this, status, then = std::move(then)] {
    TaskResult<DependencyStatus> result;
    result.value = status;
    main_.Post([then, result] { then(result); });
  });
}

}  // namespace online
