// The vehicle package on a small proving ground built in code: a flat slab, one bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/engine.h"
#include "physics/physics.h"
#include "vehicle/vehicle.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A flat slab, top at y = 0, 400 units every way, and buses on it.
struct Slab {
  Slab() {
    engine::RegisterEngineTypes();
    physics::RegisterTypes();
    vehicle::RegisterTypes();
    engine::TypeRegistry::ResetStatics();
    // The game's own catalog, presets and bus template.
    const char* assets = std::getenv("BUSGAME_ASSETS");
    world.LoadAssetFolder(assets != nullptr ? assets : "assets");
    GameObject* ground = world.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<physics::BoxCollider>()->size = {800, 1, 800};
  }

  // The game's first bus, its origin (where its wheels meet the ground) at `at`.
  vehicle::Vehicle* Bus(Vec3 at = {0, 0, 0}, float yaw = 0) {
    GameObject* root = world.Instantiate("Buses/Bus1");
    EXPECT_NE(root, nullptr);
    root->transform().SetPosition(at);
    root->transform().SetEulerAngles({0, yaw, 0});
    return root->GetComponent<vehicle::Vehicle>();
  }

  void RunFor(double seconds) {
    int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-9));
    for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60);
  }

  engine::World world;
};

class VehicleTest : public ::testing::Test, public Slab {};

float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }

// The bus's up vector against the vertical, in degrees.
float Tilt(const vehicle::Vehicle& v) {
  Vec3 up = v.transform().rotation().Rotate({0, 1, 0});
  return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 57.29578f;
}

TEST_F(VehicleTest, EngineOffFullThrottleStaysPut) {
  vehicle::Vehicle* v = Bus();
  RunFor(1);
  Vec3 before = v->transform().position();
  v->fuelInput = 1;
  RunFor(3);
  EXPECT_LT(Distance(v->transform().position(), before), 0.01f);
  EXPECT_FALSE(v->engineRunning);
}

TEST_F(VehicleTest, StandsStillWithoutInput) {
  vehicle::Vehicle* v = Bus();
  v->StartEngine();  // idling changes nothing
  RunFor(1);
  Vec3 before = v->transform().position();
  float most = 0;
  for (int i = 0; i < 300; ++i) {
    RunFor(1.0 / 60);
    most = std::max(most, Distance(v->transform().position(), before));
  }
  EXPECT_LT(most, 0.01f);
  EXPECT_TRUE(v->resting());
}

TEST_F(VehicleTest, ThrottleReachesSpeedAndNeverPassesTopSpeed) {
  vehicle::Vehicle* v = Bus();
  RunFor(1);
  v->StartEngine();
  v->topSpeed = 40;
  v->fuelInput = 1;
  float fastest = 0;
  for (int i = 0; i < 600; ++i) {
    RunFor(1.0 / 60);
    fastest = std::max(fastest, v->speed);
  }
  EXPECT_LE(fastest, 40.0f);
  EXPECT_GT(v->speed, 35.0f);
}

TEST_F(VehicleTest, FullBrakeFromFiftyStopsWithinAPlausibleDistance) {
  vehicle::Vehicle* v = Bus();
  RunFor(1);
  v->StartEngine();
  v->fuelInput = 1;
  while (v->speed < 50) RunFor(1.0 / 60);
  v->fuelInput = 0;
  v->brakeInput = 1;
  Vec3 from = v->transform().position();
  double t = 0;
  while (v->speed > 0.1f && t < 10) {
    RunFor(1.0 / 60);
    t += 1.0 / 60;
  }
  float distance = Distance(v->transform().position(), from);
  // 13.9 m/s at 7.5 m/s^2 is 13 m; tyres and reaction allow a little more, never less than 8.
  EXPECT_GT(distance, 8.0f);
  EXPECT_LT(distance, 25.0f);
  EXPECT_LT(t, 4.0);
}

TEST_F(VehicleTest, SteeringLeftTurnsLeftAndFullLockAtTopSpeedStaysUpright) {
  vehicle::Vehicle* v = Bus();
  RunFor(1);
  v->StartEngine();
  v->fuelInput = 1;
  while (v->speed < v->topSpeed - 2) RunFor(1.0 / 60);
  Vec3 start = v->transform().position();
  v->steerInput = -1;
  float worst = 0;
  for (int i = 0; i < 600; ++i) {
    RunFor(1.0 / 60);
    worst = std::max(worst, Tilt(*v));
  }
  EXPECT_LT(v->transform().position().x, start.x - 5);  // -x is the bus's left at the start
  EXPECT_LT(worst, 10.0f);
  EXPECT_EQ(v->groundedWheels(), 4);
}

TEST_F(VehicleTest, WheelRaysPassThroughTriggers) {
  GameObject* gate = world.CreateObject("Gate");
  // A low zone, wholly under the wheels' mounts: a ray that stopped at it would lift the bus.
  gate->transform().SetPosition({0, 0.2f, 40});
  auto* box = gate->AddComponent<physics::BoxCollider>();
  box->isTrigger = true;
  box->size = {20, 0.4f, 4};
  vehicle::Vehicle* v = Bus();
  RunFor(1);
  float restY = v->transform().position().y;
  v->StartEngine();
  v->fuelInput = 1;
  float highest = restY;
  while (v->transform().position().z < 60) {
    RunFor(1.0 / 60);
    highest = std::max(highest, v->transform().position().y);
  }
  EXPECT_LT(highest - restY, 0.05f);
}

TEST_F(VehicleTest, SameStartSameDrive) {
  auto drive = [](Slab& t) {
    vehicle::Vehicle* v = t.Bus({0.37f, 0, -1.3f});
    v->StartEngine();
    v->fuelInput = 1;
    v->steerInput = 0.4f;
    t.RunFor(6);
    return v->transform().position();
  };
  Vec3 first = drive(*this);
  Slab again;
  Vec3 second = drive(again);
  EXPECT_EQ(first, second);
}

TEST_F(VehicleTest, ActivePlayerVehicleIsTheLastEnabledPlayer) {
  vehicle::Vehicle* a = Bus();
  vehicle::Vehicle* b = Bus({10, 0, 0});
  EXPECT_EQ(vehicle::ActivePlayerVehicle(), b);
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  EXPECT_EQ(vehicle::ActivePlayerVehicle(), a);
  world.Destroy(&a->gameObject());
  EXPECT_EQ(vehicle::ActivePlayerVehicle(), nullptr);
}

// The autopilot reaches points all around the bus, ahead, beside and behind, near and far,
// with either gearbox, through the inputs alone.
TEST_F(VehicleTest, AutopilotArrivesFromEveryDirection) {
  struct Case {
    float distance, bearing;  // degrees from ahead, positive to the right
  };
  std::vector<Case> cases;
  for (float d : {6.0f, 18.0f, 45.0f})
    for (float b = -180; b < 180; b += 45) cases.push_back({d, b});
  for (bool automatic : {true, false}) {
    for (const Case& c : cases) {
      Slab slab;
      vehicle::VehicleSettings::SetAutomaticGear(automatic);
      vehicle::Vehicle* v = slab.Bus();
      slab.RunFor(0.5);
      v->StartEngine();
      float rad = c.bearing * 0.0174533f;
      Vec3 target{c.distance * std::sin(rad), 0, c.distance * std::cos(rad)};
      auto pilot = std::make_shared<vehicle::Autopilot>(std::vector<Vec3>{target});
      v->SetDriver(pilot);
      double t = 0;
      while (t < 60 && !(pilot->arrived() && std::fabs(v->speed) < 2)) {
        slab.RunFor(1.0 / 60);
        t += 1.0 / 60;
      }
      Vec3 p = v->transform().position();
      float off = std::hypot(p.x - target.x, p.z - target.z);
      EXPECT_LE(off, vehicle::Autopilot::kArrivalRadius)
          << (automatic ? "automatic" : "manual") << " gear, " << c.distance << " m at " << c.bearing << " degrees: "
          << t << " s, ended " << off << " m away";
      EXPECT_LT(t, 60);
    }
  }
}

}  // namespace
