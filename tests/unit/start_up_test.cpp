// The start-up scene's device rating and the progress rules, through the game's own types.
#include <gtest/gtest.h>

#include "test_support.h"

#include <cmath>
#include <fstream>
#include <limits>

#include "app/game.h"
#include "menus/menus.h"
#include "progress/progress.h"

namespace {

namespace fs = std::filesystem;
using Tier = GPULevelChecker::GraphicLevelGPUBased;

engine::DeviceFigures Figures(int m, int g, int c, int f) { return {m, g, c, f}; }

// The score works out as the sum of the four figures over 180 when the divisor is 4500: 4096 +
// 1024 + 8 + 2000 = 7128 gives 39.6. Both thresholds are inclusive, so 9900 gives exactly 55 and
// rates High, while 9899 falls just short and rates Standered.
TEST(GPULevelCheckerTest, ScoresAndTiersAtTheBoundaries) {
  struct Case {
    engine::DeviceFigures device;
    const char* text;
    Tier tier;
  } cases[] = {
      {Figures(4096, 1024, 8, 2000), "39.6", Tier::Standered},
      {Figures(6144, 2048, 8, 2600), "60", Tier::High},
      {Figures(9900, 0, 0, 0), "55", Tier::High},
      {Figures(9899, 0, 0, 0), "54.994446", Tier::Standered},
      {Figures(6300, 0, 0, 0), "35", Tier::Standered},
      {Figures(6299, 0, 0, 0), "34.994446", Tier::Low},
      {Figures(0, 0, -4, 0), "-0.022222223", Tier::Low},  // unreported figures only lower the score
  };
  for (const Case& c : cases) {
    float score = GPULevelChecker::Score(c.device, 4500);
    // The text is compared digit for digit, so a change in number formatting fails here even when
    // the score is right.
    EXPECT_EQ(GPULevelChecker::ScoreText(score), c.text);
    EXPECT_EQ(GPULevelChecker::TierFor(score, 55, 35), c.tier) << c.text;
  }
  // A zero divisor: infinity rates high, not-a-number low.
  float inf = GPULevelChecker::Score(Figures(100, 0, 0, 0), 0);
  // Every comparison with not-a-number is false, so this score reaches neither threshold and ends
  // in the lowest tier.
  float nan = GPULevelChecker::Score(Figures(0, 0, 0, 0), 0);
  EXPECT_TRUE(std::isinf(inf));
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_EQ(GPULevelChecker::TierFor(inf, 55, 35), Tier::High);
  EXPECT_EQ(GPULevelChecker::TierFor(nan, 55, 35), Tier::Low);
  EXPECT_EQ(GPULevelChecker::QualityLevelFor(Tier::High), 2);
  EXPECT_EQ(GPULevelChecker::QualityLevelFor(Tier::Standered), 1);
  EXPECT_EQ(GPULevelChecker::QualityLevelFor(Tier::Low), 0);
}

TEST(GPULevelCheckerTest, TheSumWrapsAsA32BitIntegerInsteadOfOverflowing) {
  // 2147483647 + 1 wraps to -2147483648, which makes the score negative; a sum kept in a wider
  // type would come out positive.
  float score = GPULevelChecker::Score(Figures(2147483647, 1, 0, 0), 4500);
  EXPECT_LT(score, 0.0f);
}

class GameTest : public ::testing::Test {
 protected:
  // Only the options are prepared here. Each test builds its own Game, so it can first put files
  // in the data directory. These device figures score 39.6, the Standered tier, which the checker
  // test relies on.
  void SetUp() override {
    options.dataDir = dir_.path();
    options.assetDir = app::DefaultAssetDir();
    options.device.Parse("memory=4096 graphics=1024 cores=8 mhz=2000");
  }
  testing_support::TestDir dir_{"game"};
  app::GameOptions options;
};

TEST_F(GameTest, AGarbageStoreGivesOneErrorAndAWorkingFirstRun) {
  // The temporary stream closes at the end of this statement, so the bad file is complete on disk
  // before the Game is built.
  std::ofstream(options.dataDir / "prefs.db") << std::string(5000, 'x');
  // Taken before the Game exists, so errors logged by its constructor count as well as those from
  // Boot().
  uint64_t seq = engine::Log::NextSeq();
  app::Game game(options);
  game.Boot();
  std::vector<engine::LogLine> errors;
  for (const auto& l : engine::Log::Since(seq))
    if (l.channel == engine::LogChannel::Error) errors.push_back(l);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find("prefs.db"), std::string::npos);
  auto* splash = game.world().FindObjectOfType<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->PrivcyImage->activeSelf());
  splash->Accept();
  game.RunFor(3.05);
  EXPECT_EQ(game.world().activeScene().buildIndex, 1);
  EXPECT_EQ(game.store().GetInt("splash"), 1);
  // The unreadable store must be kept under a new name, once; matching by prefix leaves the rest
  // of that name free.
  size_t aside = 0;
  for (const auto& entry : fs::directory_iterator(options.dataDir))
    if (entry.path().filename().string().starts_with("prefs.db.unreadable")) ++aside;
  EXPECT_EQ(aside, 1u);
}

TEST_F(GameTest, TheCheckerRatesOnceAndSurvivesIntoTheMenu) {
  app::Game game(options);
  uint64_t seq = engine::Log::NextSeq();
  game.Boot();
  EXPECT_EQ(game.world().quality().level(), 1);
  EXPECT_EQ(GPULevelChecker::graphicLevelGPUBased, Tier::Standered);
  progress::Write(progress::kSplash, 1);
  game.world().LoadScene(1);
  game.RunFrames(2);
  ASSERT_TRUE(GPULevelChecker::Instance);
  // Comparing addresses shows that the object found after the scene change is the very one holding
  // the rating, not a fresh copy.
  EXPECT_EQ(game.world().FindObject("GPULevelChecker"), &GPULevelChecker::Instance->gameObject());
  EXPECT_NE(game.world().FindObject("GameServices"), nullptr);
  // A second checker (as a reload of a scene holding one would make) removes itself unrated.
  engine::GameObject* copy = game.world().CreateObject("copy");
  copy->AddComponent<GPULevelChecker>();
  // No frame runs in between, so the second checker has to remove its object while it is being
  // added.
  EXPECT_FALSE(copy->IsAlive());
  game.RunFrames(2);
  long scores = 0;
  // Each match adds 1. The mark was taken before Boot(), so the first rating is included and a
  // second one would make 2.
  for (const auto& l : engine::Log::Since(seq)) scores += l.text == "39.6 %";
  EXPECT_EQ(scores, 1);
}

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { prefs::PrefStore::SetCurrent(&store); }
  // Runs before the `store` member is destroyed, so the current store never points at a dead
  // object.
  void TearDown() override { prefs::PrefStore::SetCurrent(nullptr); }
  prefs::PrefStore store{fs::path()};  // in memory
};

// A level raises the counter only when it equals it: level 3 with counter 7 changes nothing, level
// 8 with counter 8 gives 9, and level 9 stays at 9. Mode 1 has its own counter; for mode 2 the
// check is that mode 0's counter is left alone.
TEST_F(ProgressTest, UnlockingByPlayRaisesOnlyTheNewestOpenLevelBelowTheLast) {
  struct Case {
    int level, mode, counter, after;
  } cases[] = {
      {0, 0, 0, 1}, {3, 0, 7, 7}, {8, 0, 8, 9}, {9, 0, 9, 9}, {4, 1, 4, 5}, {2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    std::string key = c.mode == 1 ? "unlocklevel1" : "unlocklevel";
    store.SetInt(key, c.counter);
    progress::UnlockByPlay(c.level, c.mode);
    EXPECT_EQ(store.GetInt(key), c.after) << "level " << c.level << " mode " << c.mode;
  }
}

TEST_F(ProgressTest, UnlockingByPlayReadsATamperedCounterAsTheMenusDo) {
  // The menus read 42 as 9 and -3 as 0; the completion rule must agree with what they showed.
  struct Case {
    // The rule works on the clamped value but leaves the stored one as it is unless it unlocks
    // something: 42 reads as 9, so level 8 is not the newest and 42 stays. -3 reads as 0, so level
    // 0 in mode 1 unlocks and stores 1.
    int level, mode, stored, after;
  } cases[] = {{9, 0, 42, 42}, {8, 0, 42, 42}, {0, 1, -3, 1}, {2, 1, -3, -3}};
  for (const Case& c : cases) {
    std::string key = c.mode == 1 ? "unlocklevel1" : "unlocklevel";
    store.SetInt(key, c.stored);
    progress::UnlockByPlay(c.level, c.mode);
    EXPECT_EQ(store.GetInt(key), c.after) << "level " << c.level << " stored " << c.stored;
  }
}

TEST_F(ProgressTest, AdditionsToStoredCountsSaturateInsteadOfOverflowing) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // Results stay between 0 and the largest int. A negative stored count is taken as 0 before
  // adding, so -250 + 100 gives 100, and 10 - 50 stops at 0.
  struct Case {
    int stored, amount, after;
  } cases[] = {
      {40, 500, 540}, {kMax - 100, 3000, kMax}, {kMax, 1, kMax}, {-250, 100, 100}, {10, -50, 0}, {kMax, kMax, kMax},
  };
  for (const Case& c : cases) {
    store.SetInt("cash", c.stored);
    EXPECT_EQ(progress::AddSaturating(progress::kCash, c.amount), c.after) << c.stored << " + " << c.amount;
    EXPECT_EQ(store.GetInt("cash"), c.after);
  }
  // The level payout: checkpoint cash and balance both near the top.
  store.SetInt("checkpointreward", kMax - 10);
  store.SetInt("cash", kMax - 1);
  EXPECT_EQ(progress::PayOutLevel(), kMax);
  EXPECT_EQ(store.GetInt("cash"), kMax);
  EXPECT_EQ(store.GetInt("checkpointreward"), 0);
}

TEST_F(ProgressTest, CheckpointCashIsPaidWithTheNextCompletedLevel) {
  store.SetInt("checkpointreward", 100);
  store.SetInt("cash", 40);
  // The level itself pays 500, so 100 + 500 = 600 is returned and 40 + 600 = 640 is stored.
  // Clearing the checkpoint cash keeps it from being paid twice.
  EXPECT_EQ(progress::PayOutLevel(), 600);
  EXPECT_EQ(store.GetInt("cash"), 640);
  EXPECT_EQ(store.GetInt("checkpointreward"), 0);
}

TEST_F(ProgressTest, TwelveRewardsUnlockEverythingOnce) {
  for (int i = 1; i <= 11; ++i) EXPECT_FALSE(progress::AddEverythingReward());
  EXPECT_EQ(store.GetInt("RemoveAds"), 0);
  EXPECT_TRUE(progress::AddEverythingReward());
  EXPECT_EQ(store.GetInt("unlocklevel"), 9);
  EXPECT_EQ(store.GetInt("unlocklevel1"), 9);
  EXPECT_EQ(store.GetInt("RemoveAds"), 1);
  for (int bus = 0; bus < 5; ++bus) EXPECT_EQ(store.GetInt(progress::UnlockBusKey(bus)), 1);
  // Lowered by hand so that a thirteenth reward granting everything again would show as a 9.
  store.SetInt("unlocklevel", 4);
  EXPECT_FALSE(progress::AddEverythingReward());
  EXPECT_EQ(store.GetInt("EverthingReward"), 13);
  EXPECT_EQ(store.GetInt("unlocklevel"), 4) << "rewards past twelve change nothing";
}

TEST_F(ProgressTest, TamperedCountersReadWithinTheLevelsAndListsAreNeverIndexedPast) {
  store.SetInt("unlocklevel", 42);
  store.SetInt("unlocklevel1", -7);
  uint64_t seq = engine::Log::NextSeq();
  EXPECT_EQ(progress::ReadCounter(0), 9);
  EXPECT_EQ(progress::ReadCounter(1), 0);
  EXPECT_EQ(progress::ReadCounter(5), 0);
  // Three reads leave two lines, as many as there are tampered counters; the unknown mode 5 simply
  // reads as 0.
  EXPECT_EQ(engine::Log::Since(seq).size(), 2u);
  EXPECT_FALSE(progress::UnlockNextByReward(0)) << "no rewarded unlock past the last level";
  std::vector<int> perBus{10, 20, 30, 40, 50};
  EXPECT_EQ(progress::EntryAt(perBus, 7), nullptr);
  EXPECT_EQ(progress::EntryAt(perBus, -1), nullptr);
  EXPECT_EQ(*progress::EntryAt(perBus, 4), 50);
}

}  // namespace
