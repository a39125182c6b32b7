#pragma once
// The rules the explorer holds the game to, fed with what it sees of one game process after
// every frame and every action. The first rule broken is kept.
//   error      no line reaches the error channel that the player's actions did not cause (the
//              documented late app-open show; an ad load failing for want of network while
//              the device is offline or was a few seconds ago)
//   cash       "cash" is never negative and never falls, except when a bus becomes owned
//   counter    "unlocklevel" and "unlocklevel1" stay within 0 to 9
//   stacked    one full-screen ad at a time
//   reward     each rewarded video that plays to its end pays once ("Reward Gave"), one the
//              player closed early pays nothing
//   timescale  the time scale is 1 unless a pause panel shows
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"

namespace app {

struct BrokenRule {
  std::string rule;
  std::string message;
};

// What the explorer sees of the game at a moment.
struct GameView {
  double now = 0;  // unscaled game seconds of this process
  int cash = 0;    // the stored values
  int busesOwned = 0;
  int unlockLevel = 0;
  int unlockLevel1 = 0;
  float timeScale = 1;
  bool pauseShowing = false;
};

class ExplorerRules {
 public:
  // The error lines ordinary play writes on purpose, as regular expressions (a scenario of the
  // explorer's allows them).
  static std::vector<std::string> ExpectedErrorPatterns();

  // `cash`: the balance the previous process of the run last saw (a kill must not lose it);
  // `offline`: the device's network at the start.
  explicit ExplorerRules(std::optional<int> cash = std::nullopt, bool offline = false);
  // How long a rewarded video plays (the ad network's setting).
  void SetRewardedDwell(double seconds) { rewardedDwell_ = seconds; }

  void NetworkChanged(bool offline, double now);
  // The player closed the full-screen ad on top.
  void PlayerClosedAd();
  // A line the game logged at `now` (either channel).
  void Line(const engine::LogLine& line, double now);
  // The state after a frame or an action.
  void State(const GameView& view);

  const std::optional<BrokenRule>& broken() const { return broken_; }
  // The balance last seen.
  std::optional<int> cash() const { return lastCash_; }

 private:
  void Break(const std::string& rule, const std::string& message);
  void AdLine(const std::string& text, double now);

  struct OpenAd {
    std::string kind;  // Interstitial, Rewarded, App open
    double shownAt;
    bool closedByPlayer;
  };
  double rewardedDwell_ = 10;
  std::optional<int> lastCash_;
  std::optional<int> lastOwned_;
  bool offline_;
  double lastOffline_ = -1e9;
  std::vector<OpenAd> open_;        // full-screen ads on screen, oldest first
  std::vector<double> rewardsDue_;  // when each rewarded video that played to its end closed
  long rewardsMaybeDue_ = 0;        // closed by the player at the moment it ended
  long rewardsPaid_ = 0;
  std::optional<BrokenRule> broken_;
};

}  // namespace app
