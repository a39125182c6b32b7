// Level components on their own: the timed switch-off, the weather's choice of preset, the
// holding of outside indices within their lists, a checkpoint that only the bus collects, how a
// bus stands in a bay, and the glide onto the spot that stops short of what is in its way.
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
  engine::EngineWorld world;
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
    engine::EngineWorld w;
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

// The share of one rectangle inside another, seen from above: whole, halves, corners cut by a
// turn, none, and a small one anywhere inside a large one.
TEST_F(LevelTest, TheShareOfAFootprintInsideABayIsTheAreaOfTheirOverlap) {
  using level::Footprint;
  const Footprint bay{0, 0, 2, 6.5f, 0};
  struct Case {
    Footprint bus;
    float share;
  };
  const Case cases[] = {
      {{0, 0, 1.25f, 5.5f, 0}, 1.0f},             // in the middle
      {{0, 0, 1.25f, 5.5f, 180}, 1.0f},           // the other way round
      {{0, -6.5f, 1.25f, 5.5f, 0}, 0.5f},         // half out at the end
      {{2, 0, 1.25f, 5.5f, 0}, 0.5f},             // half out at the side
      {{0, 0, 2, 6.5f, 90}, 4 * 2 * 2 / 52.0f},  // across: a 4 m square of it
      {{30, 0, 1.25f, 5.5f, 0}, 0.0f},            // elsewhere
      {{1, 3, 0.5f, 0.5f, 33}, 1.0f},             // small, turned, well inside
      {{0, 6.5f, 1, 1, 45}, 0.5f},                // a diamond on the end line
  };
  for (const Case& c : cases)
    EXPECT_NEAR(level::ShareInside(c.bus, bay), c.share, 1e-4f) << c.bus.x << " " << c.bus.z << " " << c.bus.yaw;
}

// A bus in a bay by the bay's rules: most of its footprint inside, its heading along the axis
// either way round, or facing as the bay faces where it is backed into.
TEST_F(LevelTest, ABusIsParkedWhenItStandsInTheBayAsItsRulesAsk) {
  GameObject* zoneObject = world.CreateObject("bay");
  zoneObject->transform().SetPosition({10, 1.5f, 20});
  zoneObject->transform().SetEulerAngles({0, 90, 0});
  auto* zone = zoneObject->AddComponent<physics::BoxCollider>();
  zone->isTrigger = true;
  zone->size = {4.5f, 3, 13};
  GameObject* bus = world.CreateObject("bus");
  auto* body = bus->AddComponent<physics::BoxCollider>();
  body->size = {2.5f, 2.8f, 11};
  body->center = {0, 1.9f, 0};
  struct Case {
    float along, across, yaw;  // from the bay's middle, along and across its axis; degrees off it
    bool reverseIn, parked;
  };
  const Case cases[] = {
      {0, 0, 0, false, true},      {0, 0, 180, false, true},  {0, 0, 180, true, true},  {0, 0, 0, true, false},
      {0, 0, 14, false, true},     {0, 0, 16, false, false},  {0, 0, 40, false, false}, {-6.5f, 0, 0, false, false},
      {-2, 0, 0, false, true},     {0, 1.4f, 0, false, false}, {0, 0.9f, 0, false, true},
  };
  for (const Case& c : cases) {
    if (auto* rules = zoneObject->GetComponent<ParkingBay>()) world.Destroy(rules);
    if (c.reverseIn) zoneObject->AddComponent<ParkingBay>()->reverseIn = true;
    world.Frame(kFrame);
    // The bay's axis runs along +x; its right is -z.
    bus->transform().SetPosition({10 + c.along, 0, 20 - c.across});
    bus->transform().SetEulerAngles({0, (c.reverseIn ? 270.0f : 90.0f) + c.yaw, 0});
    level::BayFit fit = level::FitInBay(*zone, *bus);
    EXPECT_EQ(fit.parked, c.parked) << c.along << " " << c.across << " " << c.yaw << (c.reverseIn ? " reverse in" : "")
                                    << ": " << fit.inside << " inside, " << fit.headingError << " degrees off";
  }
}

// The glide onto the spot: straight towards the marker at 0.1 units a frame, but never deeper
// into something in its way; it goes on once that has gone.
TEST_F(LevelTest, TheGlideToTheSpotStopsShortOfWhatIsInItsWay) {
  progress::Selection::currentMode = progress::kParkingMode;
  GameObject* handlerObject = world.CreateObject("parking");
  auto* parking = handlerObject->AddComponent<ParkingMode_Handler>();
  parking->SetEnabled(false);
  ParkingMode_Handler::instanced = parking->Self<ParkingMode_Handler>();
  GameObject* lvl = world.CreateObject("level");
  GameObject* spot = world.CreateObject("ParkingSpot");
  spot->SetParent(lvl);
  spot->transform().SetPosition({0, 0, 10});
  parking->Active_Level = lvl->handle();
  parking->autofinish = true;
  GameObject* bus = world.CreateObject("bus");
  auto* rb = bus->AddComponent<physics::Rigidbody>();
  rb->isKinematic = true;
  auto* box = bus->AddComponent<physics::BoxCollider>();
  box->size = {2.5f, 2.8f, 11};
  box->center = {0, 1.9f, 0};
  bus->AddComponent<collision_detection>();
  GameObject* cone = world.CreateObject("cone");
  cone->transform().SetPosition({0, 0.45f, 9});
  cone->AddComponent<physics::BoxCollider>()->size = {0.5f, 0.9f, 0.5f};
  for (int i = 0; i < 60; ++i) world.Frame(kFrame);
  // The bus's front (at z 5.5) stops at the cone's near face (z 8.75).
  EXPECT_NEAR(bus->transform().position().z, 3.25f, 0.11f);
  world.Destroy(cone);
  for (int i = 0; i < 120; ++i) world.Frame(kFrame);
  EXPECT_EQ(bus->transform().position().z, 10);
  ParkingMode_Handler::instanced.Reset();
}

}  // namespace
