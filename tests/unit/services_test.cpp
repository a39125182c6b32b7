// The online services and the components that use them: event names, the analytics file,
// boolean switches, the single remote-config instance, and the services' thread hand-off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/game.h"
#include "engine/timed_worker.h"
#include "services/services.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a data folder of its own and the game's default assets. The options are copied
// or read when a Game is built from them, so a test that wants other options sets them first.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options.dataDir = dir_.path();
    options.assetDir = app::DefaultAssetDir();
  }
  // The services report their problems on the Info channel, so these are the lines that tests of
  // failures count.
  std::vector<std::string> InfoSince(uint64_t seq) {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::Since(seq))
      if (l.channel == engine::LogChannel::Info) out.push_back(l.text);
    return out;
  }
  std::vector<nlohmann::json> AnalyticsFile() {
    std::vector<nlohmann::json> lines;
    // If the file does not exist the loop reads nothing, so a missing file and an empty one both
    // give an empty list.
    std::ifstream in(options.dataDir / "analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));  // throws if malformed
    return lines;
  }
  testing_support::TestDir dir_{"services"};
  app::GameOptions options;
};

TEST_F(ServicesTest, EventNamesFollowTheRulesAndEachSentEventIsOneLineOfTheFile) {
  app::Game game(options);
  game.Boot();
  // The three calls treat spaces differently. A design event turns each space into an underscore,
  // so two spaces give two. A selected bus keeps its spaces and joins the parts with "_MODE_",
  // even when the second is empty. A level event replaces them in the mode but not in the level,
  // and leaves its first argument out of the name: "LevelFail" and "PauseLevel" give the same
  // event.
  CustomAnalytics::logDesignEvent("Play Button");
  CustomAnalytics::logDesignEvent("RateUs");
  CustomAnalytics::logSelectedBus("SelectedBus", "3");
  CustomAnalytics::logSelectedBus("Selected Bus", "");
  CustomAnalytics::logLevelCompleted("LevelFail", "ParkingMode", "4");
  CustomAnalytics::logLevelCompleted("PauseLevel", "ParkingMode", "4");
  CustomAnalytics::logLevelCompleted("PlayLevel", "Parking Mode", "1 2");
  CustomAnalytics::logDesignEvent("two  spaces");
  std::vector<std::string> names;
  for (const auto& e : game.services().analytics().sent()) names.push_back(e.name);
  EXPECT_THAT(names, ::testing::ElementsAre("Play_Button", "RateUs", "SelectedBus_MODE_3", "Selected Bus_MODE_",
                                            "level_completed_ParkingMode_4", "level_completed_ParkingMode_4",
                                            "level_completed_Parking_Mode_1 2", "two__spaces"));
  auto lines = AnalyticsFile();
  ASSERT_EQ(lines.size(), names.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["name"], names[i]);
    EXPECT_TRUE(lines[i]["time"].is_string());
  }
}

TEST_F(ServicesTest, AFailingServiceWritesOneLineSendsNothingAndTheCallerGoesOn) {
  app::Game game(options);
  game.Boot();
  // Switched on after Boot, so starting the game is not affected and the one log line comes from
  // the call below.
  game.services().analytics().SetFailing(true);
  uint64_t seq = engine::Log::NextSeq();
  CustomAnalytics::logDesignEvent("GameExit_Yes");
  auto lines = InfoSince(seq);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("Analytics: Error in Analytics: AnalyticsServiceError: "));
  EXPECT_TRUE(game.services().analytics().sent().empty());
  EXPECT_TRUE(AnalyticsFile().empty());
  for (const auto& l : engine::Log::Since(seq)) EXPECT_NE(l.channel, engine::LogChannel::Error);
}

TEST(ConfigValueTest, BooleanTextsAndTheRest) {
  // Upper and lower case are treated alike. Blanks are not trimmed, so " true" throws further
  // down, whereas an empty text counts as false.
  for (const char* t : {"1", "true", "TRUE", "t", "yes", "Y", "on"}) EXPECT_TRUE((online::ConfigValue{t, online::ValueSource::Remote, "k"}.BooleanValue())) << t;
  for (const char* f : {"0", "false", "f", "No", "n", "off", ""}) EXPECT_FALSE((online::ConfigValue{f, online::ValueSource::Remote, "k"}.BooleanValue())) << f;
  for (const char* bad : {"maybe", "2", "truee", " true"})
    EXPECT_THROW((online::ConfigValue{bad, online::ValueSource::Remote, "k"}.BooleanValue()), online::ServiceError) << bad;
}

TEST_F(ServicesTest, SwitchesAnswerAtOnceAndFalseOnAnyProblem) {
  // Must be set before the Game is built. The server has a value for two of the three switches,
  // one of which is no boolean; the third keeps its default.
  options.online.remoteValues = {{"interstitial_on_resume", "maybe"}, {"top_banner_at_level_start", "false"}};
  app::Game game(options);
  game.Boot();
  auto* remote = FirebaseRemoteConfigAds::Instance.Get();
  ASSERT_NE(remote, nullptr);
  ASSERT_EQ(remote->boolKeysAndValues.size(), 3u);
  uint64_t seq = engine::Log::NextSeq();
  // Before the defaults are registered: the service's answer for an unknown key, false (and, as
  // after every read, kept as the switch's value).
  EXPECT_FALSE(remote->GetAdStateValues(1));
  // Index 3 is one past the last switch and says nothing, while -1 below logs a line.
  EXPECT_FALSE(remote->GetAdStateValues(3));
  EXPECT_TRUE(InfoSince(seq).empty()) << "past the end answers false silently";
  EXPECT_FALSE(remote->GetAdStateValues(-1));
  EXPECT_EQ(InfoSince(seq).size(), 1u);

  game.RunFor(2.4);  // defaults registered, fetch not yet activated
  EXPECT_TRUE(remote->GetAdStateValues(0));
  // Another second is enough for the fetched values to become active, which the log line shows.
  game.RunFor(1);
  EXPECT_THAT(InfoSince(seq), ::testing::Contains("Ads Values Fatched"));
  seq = engine::Log::NextSeq();
  EXPECT_FALSE(remote->GetAdStateValues(0)) << "the activated server value";
  // Reading a switch also stores the answer in it, so the earlier true has been overwritten.
  EXPECT_FALSE(remote->boolKeysAndValues[0].defaultValue);
  EXPECT_FALSE(remote->GetAdStateValues(1));
  EXPECT_FALSE(remote->GetAdStateValues(1));
  // The count starts before the read of switch 0, which logs nothing, so the two lines belong to
  // the two reads of switch 1.
  EXPECT_EQ(InfoSince(seq).size(), 2u) << "a value that is not a boolean logs once per read";
  EXPECT_TRUE(remote->GetAdStateValues(2));

  // A later copy removes itself; the first stays registered.
  engine::GameObject* copy = game.world().CreateObject("copy");
  auto* second = copy->AddComponent<FirebaseRemoteConfigAds>();
  // The component removes only itself; the object it was added to stays.
  EXPECT_FALSE(second->IsAlive());
  EXPECT_TRUE(copy->IsAlive());
  EXPECT_EQ(FirebaseRemoteConfigAds::Instance.Get(), remote);
}

TEST(TimedWorkerTest, TasksRunOnlyWhenTheFrameHandsOverTimeAndInDueOrder) {
  engine::TimedWorker worker;
  std::vector<int> order;  // written by the worker, read here only after DeliverDue returns
  // Scheduled first but due later than the next task, so running in order of scheduling would put
  // 3 in front.
  worker.After(0.3, [&] { order.push_back(3); });
  worker.After(0.1, [&] {
    order.push_back(1);
    // Called from inside a running task, so After has to accept new work during a delivery. The
    // new task is due at once and runs before the one due at 0.3.
    worker.After(0, [&] { order.push_back(2); });  // no latency: within the same delivery
  });
  worker.After(0.5, [&] { order.push_back(5); });
  worker.DeliverDue(0.05);
  EXPECT_TRUE(order.empty());
  // Reaches the tasks due at 0.1 and 0.3 but not the one at 0.5, which waits for the last
  // delivery.
  worker.DeliverDue(0.3);
  EXPECT_THAT(order, ::testing::ElementsAre(1, 2, 3));
  worker.DeliverDue(1);
  EXPECT_THAT(order, ::testing::ElementsAre(1, 2, 3, 5));
}

// Tasks scheduled from a thread of their own while the frame waits for a delivery: each one due
// by then runs within that delivery or the next, and the frame's wait always ends.
TEST(TimedWorkerTest, TasksScheduledFromAnotherThreadDuringADeliveryRunAndTheFrameGoesOn) {
  engine::TimedWorker worker;
  constexpr int kTasks = 20000;
  std::atomic<int> ran{0};
  std::atomic<bool> scheduled{false};
  std::thread other([&] {
    // Relaxed order is enough, as the counter guards no other data and only its final value
    // matters.
    for (int i = 0; i < kTasks; ++i) worker.After(0, [&] { ran.fetch_add(1, std::memory_order_relaxed); });
    scheduled = true;
  });
  double time = 0;
  while (!scheduled) worker.DeliverDue(time += 0.001);
  other.join();
  // Picks up tasks scheduled after the loop's last delivery. With the other thread joined no more
  // can arrive, so the count must now be complete.
  worker.DeliverDue(time += 0.001);
  EXPECT_EQ(ran.load(), kTasks);
}

}  // namespace
