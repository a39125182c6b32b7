#pragma once
// Level numbering and unlock counters. Levels are 0-based indices within a mode (0 to 9); the
// player sees index + 1. A mode's counter is the highest open level index.
#include <string_view>
#include <vector>

namespace progress {

inline constexpr int kLevelsPerMode = 10;
inline constexpr int kLastLevel = kLevelsPerMode - 1;
inline constexpr int kBusCount = 5;
inline constexpr int kParkingMode = 0;
inline constexpr int kStuntMode = 1;
inline constexpr int kPayoutPerLevel = 500;
inline constexpr int kEverythingRewardTarget = 12;
inline constexpr int kStuntOpensAtParkingCounter = 5;

// "unlocklevel" for parking, "unlocklevel1" for stunt, empty for any other mode.
std::string_view CounterKey(int mode);

// A mode's counter as stored, held within 0 to 9: a value outside (only possible when the store
// was altered from outside) is logged on the error channel and read as the nearest bound. Any
// other mode reads 0.
int ReadCounter(int mode);

// At level completion: raises the mode's counter when `level` is the newest open level and not
// the last (the counter read as ReadCounter does). Returns whether it did.
bool UnlockByPlay(int level, int mode);
// The rewarded unlock of the next level of a mode; only while its counter is at most 8.
bool UnlockNextByReward(int mode);
// At level completion: pays "checkpointreward" + 500 into "cash" (both saturating) and clears the
// checkpoint cash. Returns the payout.
int PayOutLevel();
// Adds one watched video towards unlock-everything; when the count reaches exactly 12, opens every
// level and bus and removes ads. Returns whether this reward unlocked everything.
bool AddEverythingReward();

// The entry of a per-level or per-bus list at an index that may come from outside; null past
// either end, so no reader ever indexes past a list.
template <class T>
T* EntryAt(std::vector<T>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}
template <class T>
const T* EntryAt(const std::vector<T>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace progress
