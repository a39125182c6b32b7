#include "explorer_rules.h"

#include <algorithm>
#include <regex>

#include "progress/progress.h"

namespace app {

namespace {

// Error lines the game writes on purpose in ordinary play, with what must be true for one to be
// expected.
struct ExpectedError {
  std::string pattern;
  std::regex line;
  bool onlyNearOffline;  // expected only while offline, or within a few seconds of it
};

const std::vector<ExpectedError>& ExpectedErrors() {
  static const std::vector<ExpectedError> expected = [] {
    std::vector<ExpectedError> list;
    for (auto [pattern, nearOffline] : {std::pair{"App open ad is not ready yet\\.", false},
                                        std::pair{".*failed to load an ad with error : .*Network error.*", true}})
      list.push_back({pattern, std::regex(pattern), nearOffline});
    return list;
  }();
  return expected;
}

// How long after the network comes back a load sent while offline may still report its failure.
constexpr double kOfflineEcho = 5.0;
// How long a finished rewarded video's payout may take (the dispatcher runs it at the next frame).
constexpr double kRewardDelay = 0.5;
// About a frame: a moment as the frame loop sees it.
constexpr double kFrameTime = 0.05;

}  // namespace

std::vector<std::string> ExplorerRules::ExpectedErrorPatterns() {
  std::vector<std::string> patterns;
  for (const ExpectedError& e : ExpectedErrors()) patterns.push_back(e.pattern);
  return patterns;
}

ExplorerRules::ExplorerRules(std::optional<int> cash, bool offline) : lastCash_(cash), offline_(offline) {
  if (offline) lastOffline_ = 0;
}

void ExplorerRules::Break(const std::string& rule, const std::string& message) {
  if (!broken_) broken_ = BrokenRule{rule, message};
}

void ExplorerRules::NetworkChanged(bool offline, double now) {
  if (offline_ || offline) lastOffline_ = now;
  offline_ = offline;
}

void ExplorerRules::PlayerClosedAd() {
  // The close reaches the ad on top, the newest to open.
  if (!open_.empty()) open_.back().closedByPlayer = true;
}

void ExplorerRules::Line(const engine::LogLine& line, double now) {
  if (offline_) lastOffline_ = now;
  AdLine(line.text, now);
  if (line.channel == engine::LogChannel::Info) {
    if (line.text == "Reward Gave") ++rewardsPaid_;
    return;
  }
  for (const ExpectedError& e : ExpectedErrors())
    if (std::regex_match(line.text, e.line) && (!e.onlyNearOffline || now - lastOffline_ <= kOfflineEcho)) return;
  Break("error", "an error line nothing caused on purpose: \"" + line.text + "\"");
}

// The ad manager's lines tell when a full-screen ad opens and when it closes, either because
// the player closed it or because it played to its end.
void ExplorerRules::AdLine(const std::string& text, double now) {
  static const std::regex opened("(Interstitial|Rewarded|App open) ad full screen content opened\\.");
  static const std::regex closed("(Interstitial|Rewarded|App open) ad full screen content closed\\.");
  static const std::regex failed("(Interstitial|Rewarded|App open) ad failed to open full screen content.*");
  std::smatch m;
  if (std::regex_match(text, m, opened)) {
    if (!open_.empty()) Break("stacked", "the " + m[1].str() + " ad opened while the " + open_.front().kind + " ad was on screen");
    open_.push_back({m[1].str(), now, false});
    return;
  }
  bool closing = std::regex_match(text, m, closed);
  if (!closing && !std::regex_match(text, m, failed)) return;
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (it->kind != m[1].str()) continue;
    if (closing && it->kind == "Rewarded") {
      // A close the player asked for just as the video ended may arrive after its end.
      if (!it->closedByPlayer) rewardsDue_.push_back(now);
      else if (now >= it->shownAt + rewardedDwell_ - kFrameTime) ++rewardsMaybeDue_;
    }
    open_.erase(it);
    return;
  }
}

void ExplorerRules::State(const GameView& view) {
  if (offline_) lastOffline_ = view.now;
  if (view.cash < 0) Break("cash", "\"cash\" is " + std::to_string(view.cash));
  if (lastCash_ && view.cash < *lastCash_ && !(lastOwned_ && view.busesOwned > *lastOwned_))
    Break("cash", "\"cash\" fell from " + std::to_string(*lastCash_) + " to " + std::to_string(view.cash) + " with no bus bought");
  lastCash_ = view.cash;
  lastOwned_ = view.busesOwned;
  for (auto [key, counter] : {std::pair{progress::kUnlockLevel, view.unlockLevel}, std::pair{progress::kUnlockLevel1, view.unlockLevel1}}) {
    if (counter >= 0 && counter <= progress::kLastLevel) continue;
    std::string message = "\"";
    message.append(key);
    message += "\" is " + std::to_string(counter) + ", outside 0 to 9";
    Break("counter", message);
  }

  long due = static_cast<long>(rewardsDue_.size());
  long surelyDue = std::count_if(rewardsDue_.begin(), rewardsDue_.end(), [&](double at) { return view.now - at > kRewardDelay; });
  if (rewardsPaid_ > due + rewardsMaybeDue_)
    Break("reward", std::to_string(rewardsPaid_) + " rewards paid for " + std::to_string(due) + " rewarded videos played to the end");
  if (rewardsPaid_ < surelyDue)
    Break("reward", "a rewarded video played to its end and paid nothing (" + std::to_string(rewardsPaid_) + " paid for " +
                        std::to_string(surelyDue) + ")");

  if (view.timeScale != 1.0f && !view.pauseShowing)
    Break("timescale", "the time scale is " + std::to_string(view.timeScale) + " with no pause panel showing");
}

}  // namespace app
