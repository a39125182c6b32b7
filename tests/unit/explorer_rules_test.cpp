// The explorer's rules, fed by hand: what each one lets pass and what breaks it.
#include "app/explorer_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using app::ExplorerRules;
using app::GameView;
using engine::LogChannel;

// The channel matters as much as the text, since a rule can look at either. The line's time is not
// set here: the cases pass it separately, as the second argument of Line.
engine::LogLine Info(const std::string& text) { return {0, LogChannel::Info, text}; }
engine::LogLine Error(const std::string& text) { return {0, LogChannel::Error, text}; }

// One bus is the default, so a case that leaves the count out shows no purchase between two
// states. Fields not set here keep GameView's own defaults, and a case overrides them on its copy.
GameView At(double now, int cash = 0, int buses = 1) {
  GameView v;
  v.now = now;
  v.cash = cash;
  v.busesOwned = buses;
  return v;
}

// One row of the table. play is a std::function so that lambdas with and without captures fit the
// same array.
struct Case {
  const char* name;
  std::function<void(ExplorerRules&)> play;
  const char* broken;  // the rule broken, or "" when all hold
};

TEST(ExplorerRules, EachRuleLetsPlayPassAndCatchesItsFault) {
  // Captured by reference in the cases below. The text is the same each time, so only the network
  // changes and the times decide whether it counts as a fault.
  const std::string offlineLoad = "Banner view failed to load an ad with error : Code: 2, Message: Network error.";
  const Case cases[] = {
      {"a fresh start", [](ExplorerRules& r) { r.State(At(0)); }, ""},
      {"the late app-open show", [](ExplorerRules& r) { r.Line(Error("App open ad is not ready yet."), 3); }, ""},
      {"any other error line", [](ExplorerRules& r) { r.Line(Error("Scene 1 failed to load"), 3); }, "error"},
      {"a load failing offline",
       [&](ExplorerRules& r) {
         r.NetworkChanged(true, 1);
         r.Line(Error(offlineLoad), 30);
       },
       ""},
      {"a load failing just after the network came back",
       [&](ExplorerRules& r) {
         // True means the network is gone and false that it is back. This failure comes 2 after
         // the return at 10 and is excused; the next case has it 30 after, at 40, and it counts.
         // The limit lies somewhere between, and this table does not pin it.
         r.NetworkChanged(true, 1);
         r.NetworkChanged(false, 10);
         r.Line(Error(offlineLoad), 12);
       },
       ""},
      {"a load failing for want of network long after it came back",
       [&](ExplorerRules& r) {
         r.NetworkChanged(true, 1);
         r.NetworkChanged(false, 10);
         r.Line(Error(offlineLoad), 40);
       },
       "error"},
      {"a load failing online", [&](ExplorerRules& r) { r.Line(Error(offlineLoad), 3); }, "error"},
      {"cash earned", [](ExplorerRules& r) { r.State(At(1, 100)), r.State(At(2, 600)); }, ""},
      {"cash spent on a bus", [](ExplorerRules& r) { r.State(At(1, 2500, 1)), r.State(At(2, 500, 2)); }, ""},
      {"cash lost", [](ExplorerRules& r) { r.State(At(1, 2500)), r.State(At(2, 0)); }, "cash"},
      {"cash negative", [](ExplorerRules& r) { r.State(At(1, -5)); }, "cash"},
      {"a counter at its last level",
       [](ExplorerRules& r) {
         // 9 is the highest level that passes for both counters; the next case sets unlockLevel1
         // to 10 and breaks the rule.
         GameView v = At(1);
         v.unlockLevel = 9;
         v.unlockLevel1 = 9;
         r.State(v);
       },
       ""},
      {"a counter past its last level",
       [](ExplorerRules& r) {
         GameView v = At(1);
         v.unlockLevel1 = 10;
         r.State(v);
       },
       "counter"},
      {"a rewarded video played to its end and paid",
       [](ExplorerRules& r) {
         r.Line(Info("Rewarded ad full screen content opened."), 1);
         r.Line(Info("Rewarded ad full screen content closed."), 11);
         r.Line(Info("Reward Gave"), 11.02);
         r.State(At(12));
       },
       ""},
      {"a rewarded video played to its end and not paid",
       [](ExplorerRules& r) {
         // No line reports a missing reward, so it can only show in a later state: these come 0.1
         // and 1 after the close at 11.
         r.Line(Info("Rewarded ad full screen content opened."), 1);
         r.Line(Info("Rewarded ad full screen content closed."), 11);
         r.State(At(11.1));
         r.State(At(12));
       },
       "reward"},
      {"a rewarded video paid twice",
       [](ExplorerRules& r) {
         r.Line(Info("Rewarded ad full screen content opened."), 1);
         r.Line(Info("Rewarded ad full screen content closed."), 11);
         r.Line(Info("Reward Gave"), 11.02);
         r.Line(Info("Reward Gave"), 11.04);
         r.State(At(11.1));
       },
       "reward"},
      {"a rewarded video closed early pays nothing",
       [](ExplorerRules& r) {
         r.Line(Info("Rewarded ad full screen content opened."), 1);
         r.PlayerClosedAd();
         r.Line(Info("Rewarded ad full screen content closed."), 4);
         r.State(At(6));
       },
       ""},
      {"a rewarded video closed early and paid",
       [](ExplorerRules& r) {
         r.Line(Info("Rewarded ad full screen content opened."), 1);
         r.PlayerClosedAd();
         r.Line(Info("Rewarded ad full screen content closed."), 4);
         r.Line(Info("Reward Gave"), 4.02);
         r.State(At(6));
       },
       "reward"},
      {"a close asked for as the video ended, and paid",
       [](ExplorerRules& r) {
         // The same calls in the same order as the case before, with the opposite result. There
         // the ad was open for 3, here for 10, so asking to close does not by itself make the
         // reward wrong.
         r.Line(Info("Rewarded ad full screen content opened."), 1);
         r.PlayerClosedAd();
         r.Line(Info("Rewarded ad full screen content closed."), 11);
         r.Line(Info("Reward Gave"), 11.02);
         r.State(At(12));
       },
       ""},
      {"one full-screen ad after another",
       [](ExplorerRules& r) {
         r.Line(Info("Interstitial ad full screen content opened."), 1);
         r.Line(Info("Interstitial ad full screen content closed."), 4);
         r.Line(Info("App open ad full screen content opened."), 5);
       },
       ""},
      {"a full-screen ad over another",
       [](ExplorerRules& r) {
         // No closed line comes between the two, unlike the case before, so the second ad opens
         // while the first still counts as showing.
         r.Line(Info("Rewarded ad full screen content opened."), 1);
         r.Line(Info("App open ad full screen content opened."), 5);
       },
       "stacked"},
      {"a banner's overlay over a full-screen ad",
       [](ExplorerRules& r) {
         r.Line(Info("Interstitial ad full screen content opened."), 1);
         r.Line(Info("Banner view full screen content opened."), 2);
       },
       ""},
      {"paused",
       [](ExplorerRules& r) {
         GameView v = At(1);
         v.timeScale = 0;
         v.pauseShowing = true;
         r.State(v);
       },
       ""},
      {"a stopped clock with no pause",
       [](ExplorerRules& r) {
         // A scale of 0.01 is not zero but still counts as stopped, so a test for exactly 0 would
         // miss it.
         GameView v = At(1);
         v.timeScale = 0.01f;
         r.State(v);
       },
       "timescale"},
  };
  for (const Case& c : cases) {
    // Fresh rules for each case, so no cash, ad or network state carries over.
    ExplorerRules rules;
    c.play(rules);
    std::string broken = rules.broken() ? rules.broken()->rule : "";
    // broken() is tested before its message is read, because it is empty when all rules hold.
    EXPECT_EQ(broken, c.broken) << c.name << (rules.broken() ? ": " + rules.broken()->message : "");
  }
}

// The constructor's argument is the cash known before the kill. The first state is compared with
// it, so a loss shows at once without an earlier state.
TEST(ExplorerRules, AKillLosesNoCash) {
  ExplorerRules relaunched(2500);
  relaunched.State(At(0, 2500));
  EXPECT_FALSE(relaunched.broken());
  ExplorerRules lost(2500);
  lost.State(At(0, 0));
  ASSERT_TRUE(lost.broken());
  EXPECT_EQ(lost.broken()->rule, "cash");
  EXPECT_EQ(lost.broken()->message, "\"cash\" fell from 2500 to 0 with no bus bought");
}

}  // namespace
