#pragma once
// The player's stored progress: preference keys and the rules that read and change them.
// Keys are matched letter for letter.
#include <string>
#include <string_view>

#include "prefs/pref_store.h"

namespace progress {

inline constexpr std::string_view kCash = "cash";
inline constexpr std::string_view kCheckpointReward = "checkpointreward";
inline constexpr std::string_view kUnlockLevel = "unlocklevel";    // parking mode's counter
inline constexpr std::string_view kUnlockLevel1 = "unlocklevel1";  // stunt mode's counter
inline constexpr std::string_view kEverthingReward = "EverthingReward";
inline constexpr std::string_view kRemoveAds = "RemoveAds";
inline constexpr std::string_view kSplash = "splash";
inline constexpr std::string_view kIns = "Ins";
// "UnlockBus" followed by the bus index in decimal.
std::string UnlockBusKey(int bus);

// Reads a key with the default every reader of this game passes (0).
int Read(std::string_view key);
void Write(std::string_view key, int value);

// One game event (a win's unlock, payout and reset; a purchase's unlock and deduction; unlock
// everything; a rewarded payout) as one commit of the store: its writes keep their order and
// are read back at once, and they reach the file together when the event ends, or none does if
// the process dies first. An event inside another joins it.
class EventTransaction {
 public:
  EventTransaction();

 private:
  prefs::PrefStore::Transaction transaction_;
};

}  // namespace progress
