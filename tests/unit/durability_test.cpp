// One game event, one commit: a game process killed at any write of a win, a purchase, the
// rewarded bus or unlock everything leaves the event whole or not begun, and the next win pays
// what the stored state says.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/scenario_session.h"
#include "prefs/pref_store.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int>;

class CountingReporter : public app::Reporter {
 public:
  void Pass() override {}
  void Fail(int line, const std::string& message) override {
    std::printf("line %d: %s\n", line, message.c_str());
    ++failed;
  }
  int failed = 0;
};

// Plays `script` in a game process of its own on `dataDir`, as the scenario runner's processes
// are; with `killAt` > 0 it dies at its killAt-th store write. True when it was killed.
bool Play(const std::string& script, const fs::path& dataDir, long killAt) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (killAt > 0) setenv("BUSGAME_KILL_AT_STORE_WRITE", std::to_string(killAt).c_str(), 1);
    app::Script parsed = app::ParseScript("event.scenario", script);
    app::SessionConfig config;
    config.game.assetDir = app::DefaultAssetDir();
    config.game.dataDir = dataDir;
    CountingReporter reporter;
    {
      app::Session session(parsed, config, reporter);
      session.Run(0, false);
    }
    std::fflush(stdout);
    _exit(parsed.errors.empty() && reporter.failed == 0 ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game process failed (kill at " << killAt << ")";
  return false;
}

Values Read(const fs::path& dataDir, const Values& keys) {
  prefs::PrefStore store(dataDir / "prefs.db");
  Values out;
  for (const auto& [key, unused] : keys) out[key] = store.GetInt(key);
  return out;
}

void Write(const fs::path& dataDir, const Values& values) {
  prefs::PrefStore store(dataDir / "prefs.db");
  for (const auto& [key, value] : values) store.SetInt(key, value);
}

std::string Show(const Values& v) {
  std::string s;
  for (const auto& [key, value] : v) s += key + "=" + std::to_string(value) + " ";
  return s;
}

struct Event {
  const char* name;
  Values before;  // the stored state the event starts from
  Values after;   // the event's keys once it is done
  std::string script;
};

// Completes parking level index 4 (a win pays "checkpointreward" + 500 and unlocks level 5 when
// level 4 was the newest).
const char* const kWin =
    "set ModeSelection.currentMode 0\nset LevelSelection.currentlevel 4\nstart\nload-scene gameplay\n"
    "call UI_Handler.LevelComplete\n";
const char* const kMenu = "start\nwait-until scene menu within 3.2\n";

TEST(Durability, AKillAtAnyStoreWriteLeavesAGameEventWholeOrNotBegun) {
  const Values base = {{"splash", 1}, {"UnlockBus0", 1}};
  auto with = [&](Values v) {
    v.insert(base.begin(), base.end());
    return v;
  };
  const Event events[] = {
      {"a win",
       with({{"cash", 1000}, {"checkpointreward", 150}, {"unlocklevel", 4}}),
       {{"cash", 1650}, {"checkpointreward", 0}, {"unlocklevel", 5}},
       kWin},
      {"a purchase",
       with({{"cash", 2000}, {"UnlockBus1", 0}, {"checkpointreward", 50}, {"unlocklevel", 4}}),
       {{"cash", 500}, {"UnlockBus1", 1}},
       std::string(kMenu) + "press MainMenuHandler.PlayButton\nframes 1\npress BusSelection.Nextbus\n"
                            "press BusSelection.BuyCurrent_Bus\n"},
      {"the rewarded bus",
       with({{"cash", 700}, {"UnlockBus2", 0}, {"checkpointreward", 0}, {"unlocklevel", 4}}),
       {{"cash", 700}, {"UnlockBus2", 1}},
       std::string(kMenu) + "press MainMenuHandler.PlayButton\nframes 1\npress BusSelection.Nextbus\n"
                            "press BusSelection.Nextbus\n"
                            "call BusSelection.GetReward_busselection\n"},
      {"unlock everything",
       with({{"EverthingReward", 11}, {"unlocklevel", 4}, {"unlocklevel1", 0}, {"RemoveAds", 0}, {"UnlockBus1", 0},
             {"UnlockBus2", 0}, {"UnlockBus3", 0}, {"UnlockBus4", 0}, {"cash", 0}, {"checkpointreward", 100}}),
       {{"EverthingReward", 12}, {"unlocklevel", 9}, {"unlocklevel1", 9}, {"RemoveAds", 1}, {"UnlockBus1", 1},
        {"UnlockBus2", 1}, {"UnlockBus3", 1}, {"UnlockBus4", 1}},
       std::string(kMenu) + "call Rewarded_UnlockEverthing.GetRewarded_Everthing\n"},
  };
  for (const Event& event : events) {
    Values untouched;  // the event's keys as they were
    for (const auto& [key, unused] : event.after) untouched[key] = event.before.at(key);
    int kills = 0;
    for (long killAt = 1;; ++killAt) {
      ASSERT_LT(killAt, 60) << event.name << ": the game process was still killed at its 60th store write";
      testing_support::TestDir dir("event");
      Write(dir.path(), event.before);
      bool killed = Play(event.script, dir.path(), killAt);
      Values now = Read(dir.path(), event.after);
      if (!killed) {
        EXPECT_EQ(now, event.after) << event.name << " played to its end";
        break;
      }
      ++kills;
      EXPECT_TRUE(now == untouched || now == event.after)
          << event.name << ", killed at store write " << killAt << ", left half an event: " << Show(now);
      // After the restart the next win pays the checkpoint cash stored with 500, once.
      Values progress = Read(dir.path(), {{"cash", 0}, {"checkpointreward", 0}});
      Play(kWin, dir.path(), 0);
      Values paid = Read(dir.path(), {{"cash", 0}, {"checkpointreward", 0}});
      EXPECT_EQ(paid["cash"], progress["cash"] + progress["checkpointreward"] + 500) << event.name << ", killed at " << killAt;
      EXPECT_EQ(paid["checkpointreward"], 0);
    }
    // Killed before the event, at each of its writes and at its commit.
    EXPECT_GT(kills, static_cast<int>(event.after.size())) << event.name;
  }
}

}  // namespace

namespace {

// The peak memory of a game process that loads the gameplay scene and the menu `trips` times
// over, as a player going to a level and back would; in KiB.
long PeakAfterRoundTrips(int trips) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    testing_support::TestDir dir("trips");
    app::Script script =
        app::ParseScript("trips.scenario", "pref splash 1\nstart\nwait-until scene menu within 3.2\nload-scene gameplay\nload-scene 1\n");
    app::SessionConfig config;
    config.game.assetDir = app::DefaultAssetDir();
    config.game.dataDir = dir.path();
    CountingReporter reporter;
    app::Session session(script, config, reporter);
    app::StopKind stop;
    for (size_t i = 0; i < 3; ++i) session.Perform(script.commands[i], stop);
    for (int i = 0; i < trips; ++i) {
      session.Perform(script.commands[3], stop);
      session.Perform(script.commands[4], stop);
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    long peak = reporter.failed == 0 ? usage.ru_maxrss : -1;
    ssize_t written = write(fds[1], &peak, sizeof peak);
    _exit(written == sizeof peak ? 0 : 1);
  }
  close(fds[1]);
  long peak = -1;
  if (read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return peak;
}

// What a long session keeps (the log, the events sent, the scene caches) is bounded: 4000 round
// trips between the menu and a level end within 2 MiB of the peak of 100.
TEST(Durability, ALongSessionKeepsItsMemoryBounded) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's own bookkeeping of memory grows with every allocation";
#endif
  long few = PeakAfterRoundTrips(100);
  long many = PeakAfterRoundTrips(4000);
  ASSERT_GT(few, 0);
  ASSERT_GT(many, 0);
  EXPECT_LE(many - few, 2048) << "100 round trips: " << few << " KiB at the peak, 4000: " << many << " KiB";
}

}  // namespace
