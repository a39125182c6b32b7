/*
 * Builds the name table of the ad steps and keeps the in-memory history of reported ones, which a
 * single mutex guards for every reader and writer.
 */
#include "admob_ga_helper.h"

#include <mutex>

#include "engine/log.h"

const engine::EnumInfo& engine::EnumTraits<AdmobGAEvents>::Info() {
  static const EnumInfo info = [] {
    EnumInfo made{"AdmobGAEvents", {}};
// Turns each list entry into a name and number pair, such as "Initialized" with 1.
#define BUSGAME_ADMOB_GA_EVENT(name) made.members.emplace_back(#name, static_cast<int>(AdmobGAEvents::name));
    BUSGAME_ADMOB_GA_EVENTS(BUSGAME_ADMOB_GA_EVENT)
#undef BUSGAME_ADMOB_GA_EVENT
    return made;
  }();
  return info;
}

namespace {
std::mutex gMutex;
std::vector<AdmobGAEvents>& History() {
  static std::vector<AdmobGAEvents> history;
  return history;
}
}  // namespace

void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
  {
    std::lock_guard lock(gMutex);
    History().push_back(log);
  }
  // Runs after the lock is released, so logging never holds up other reporters.
  if (log == AdmobGAEvents::InterstialOffline) engine::Log::Info("Zelk >> Admob_iad_ShowCall_Offline");
}

void AdmobGA_Helper::LogGAEvent(const std::string&) {}

std::vector<AdmobGAEvents> AdmobGA_Helper::Reported() {
  std::lock_guard lock(gMutex);
  // The copy is made under the lock, so later reports don't change what the caller holds.
  return History();
}

void AdmobGA_Helper::ClearReported() {
  std::lock_guard lock(gMutex);
  History().clear();
}
