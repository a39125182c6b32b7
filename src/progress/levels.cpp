/*
 * Moves the unlock counters and pays level rewards through the stored keys. An unlock picks the
 * mode's key, reads the counter within its bounds and writes counter + 1, so levels open one at a
 * time. No function here opens an EventTransaction itself.
 */
#include "levels.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "counts.h"
#include "keys.h"

namespace progress {

std::string_view CounterKey(int mode) {
  if (mode == kParkingMode) return kUnlockLevel;
  if (mode == kStuntMode) return kUnlockLevel1;
  return {};
}

int ReadCounter(int mode) {
  std::string_view key = CounterKey(mode);
  if (key.empty()) return 0;
  int stored = Read(key);
  int held = std::clamp(stored, 0, kLastLevel);
  if (held != stored) {
    engine::Log::Error("Preference \"" + std::string(key) + "\" holds " + std::to_string(stored) +
                       ", outside 0 to " + std::to_string(kLastLevel) + "; reading it as " + std::to_string(held));
  }
  return held;
}

bool UnlockByPlay(int level, int mode) {
  std::string_view key = CounterKey(mode);
  if (key.empty()) return false;
  int counter = ReadCounter(mode);
  // With the counter at 4, finishing level 4 moves it to 5, replaying level 2 changes nothing, and
  // level 9 has no successor to open.
  if (level > kLastLevel - 1 || level != counter) return false;
  Write(key, counter + 1);
  return true;
}

bool UnlockNextByReward(int mode) {
  std::string_view key = CounterKey(mode);
  if (key.empty()) return false;
  int counter = ReadCounter(mode);
  if (counter > kLastLevel - 1) return false;
  Write(key, counter + 1);
  return true;
}

int PayOutLevel() {
  // A stored 300 pays out 800.
  int payout = SaturatingSum(ReadCount(kCheckpointReward), kPayoutPerLevel);
  AddSaturating(kCash, payout);
  // Cleared once it is in the payout, or the next level would pay it again.
  Write(kCheckpointReward, 0);
  return payout;
}

bool AddEverythingReward() {
  int count = AddSaturating(kEverthingReward, 1);
  // Equality makes the unlock run on the twelfth video and not again on the thirteenth.
  if (count != kEverythingRewardTarget) return false;
  Write(kUnlockLevel, kLastLevel);
  Write(kUnlockLevel1, kLastLevel);
  Write(kRemoveAds, 1);
  for (int bus = 0; bus < kBusCount; ++bus) Write(UnlockBusKey(bus), 1);
  return true;
}

}  // namespace progress
