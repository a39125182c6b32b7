// Level components on their own: the timed switch-off, the weather's choice of preset, the
// holding of outside indices within their lists, and a checkpoint that only the bus collects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "level/level.h"
#include "level/level_template.h"
#include "physics/physics.h"
#include "prefs/pref_store.h"
#include "progress/progress.h"
#include "test_support.h"

namespace {

using engine::GameObject;

constexpr double kFrame = 1.0 / 60;

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllTypes();
    engine::TypeRegistry::ResetStatics();
  }
  void TearDown() override { engine::TypeRegistry::ResetStatics(); }
  engine::World world;
};

TEST_F(LevelTest, ATimedSwitchOffOfZeroSecondsActsOnTheNextFrameAndSwitchingOffFirstCancelsIt) {
  GameObject* target = world.CreateObject("target");
  GameObject* holder = world.CreateObject("holder");
  holder->SetActive(false);
  auto* timer = holder->AddComponent<Objectoff_Timer>();
  timer->Offobject = target->handle();
  timer->times = 0;
  holder->SetActive(true);
  EXPECT_TRUE(target->activeSelf());
  world.Frame(kFrame);
  EXPECT_FALSE(target->activeSelf());

  target->SetActive(true);
  timer->times = 1;
  holder->SetActive(false);
  holder->SetActive(true);
  for (int i = 0; i < 30; ++i) world.Frame(kFrame);
  holder->SetActive(false);
  for (int i = 0; i < 60; ++i) world.Frame(kFrame);
  EXPECT_TRUE(target->activeSelf());
}

TEST_F(LevelTest, TheFirstWeatherFlagInTheOrderDayNightRainWins) {
  struct Case {
    bool day, night, rain;
    const char* sky;
    bool sun;
  };
  for (const Case& c : {Case{true, true, false, "day", true}, Case{false, true, true, "night", false},
                        Case{false, false, true, "rain", false}, Case{false, false, false, "scene", true}}) {
    engine::World w;
    GameObject* refs = w.CreateObject("Weather");
    auto* weather = refs->AddComponent<Weather_References>();
    for (auto [slot, name] : {std::pair{&weather->DaySkyBox, "day"}, {&weather->NightSkyBox, "night"}, {&weather->RainySkyBox, "rain"}})
      *slot = std::make_shared<engine::Material>(engine::Material{name, {}, nullptr});
    weather->Light_main = w.CreateObject("Sun")->handle();
    w.renderSettings().skybox = std::make_shared<engine::Material>(engine::Material{"scene", {}, nullptr});
    progress::Selection::currentMode = progress::kParkingMode;
    GameObject* level = w.CreateObject("level");
    level->SetActive(false);
    auto* selector = level->AddComponent<WeathSelecter>();
    selector->day = c.day;
    selector->Night = c.night;
    selector->Rainy = c.rain;
    level->SetActive(true);
    EXPECT_EQ(w.renderSettings().skybox->name, c.sky);
    EXPECT_EQ(weather->Light_main->activeSelf(), c.sun) << c.sky;
  }
}

TEST_F(LevelTest, IndicesFromOutsideAreHeldWithinTheirLists) {
  struct Case {
    int index;
    size_t count;
    int held;
  };
  for (const Case& c : {Case{0, 5, 0}, Case{4, 5, 4}, Case{5, 5, 4}, Case{-3, 5, 0}, Case{2147483647, 10, 9}, Case{3, 0, -1}})
    EXPECT_EQ(level::ClampedIndex(c.index, c.count, "list"), c.held) << c.index << " of " << c.count;
  progress::Selection::currentlevel = 42;
  EXPECT_EQ(level::LevelIndex(), 9);
  progress::Selection::currentlevel = -1;
  EXPECT_EQ(level::LevelIndex(), 0);
}

TEST_F(LevelTest, OnlyTheBusCollectsACheckpoint) {
  world.Seed(1);
  GameObject* ground = world.CreateObject("ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<physics::BoxCollider>()->size = {50, 1, 50};
  GameObject* next = world.CreateObject("next");
  next->SetActive(false);
  GameObject* gate = world.CreateObject("gate");
  gate->transform().SetPosition({0, 1, 0});
  auto* zone = gate->AddComponent<physics::BoxCollider>();
  zone->size = {4, 2, 4};
  zone->isTrigger = true;
  gate->AddComponent<Checkpoint_Container>()->NextCheckPoint = next->handle();
  auto drop = [&](const char* name, const char* tag) {
    GameObject* box = world.CreateObject(name);
    box->SetTag(tag);
    box->transform().SetPosition({0, 4, 0});
    box->AddComponent<physics::Rigidbody>();
    box->AddComponent<physics::BoxCollider>();
    for (int i = 0; i < 90; ++i) world.Frame(kFrame);
    return box;
  };
  testing_support::TestDir dir("level");
  prefs::PrefStore store(dir.path() / "prefs.db");
  prefs::PrefStore::SetCurrent(&store);
  const int before = 0;
  world.Destroy(drop("crate", "Untagged"));
  EXPECT_TRUE(gate->activeSelf());
  EXPECT_FALSE(next->activeSelf());
  EXPECT_EQ(progress::Read(progress::kCheckpointReward), before);
  drop("bus", "Player");
  EXPECT_FALSE(gate->activeSelf());
  EXPECT_TRUE(next->activeSelf());
  EXPECT_EQ(progress::Read(progress::kCheckpointReward), before + Checkpoint_Container::kReward);
  prefs::PrefStore::SetCurrent(nullptr);
}

}  // namespace
