// The vehicle package on a small proving ground built in code: a flat slab, one bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    GameObject* ground = world.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<physics::BoxCollider>()->size = {800, 1, 800};
  }

  vehicle::Vehicle* Bus(Vec3 at = {0, 0.8f, 0}, float mass = 12000) {
    GameObject* root = world.CreateObject("Bus");
    root->SetTag("Player");
    root->transform().SetPosition(at);
    root->AddComponent<physics::Rigidbody>()->mass = mass;
    auto* box = root->AddComponent<physics::BoxCollider>();
    box->center = {0, 1.1f, 0};
    box->size = {2.5f, 2.8f, 11};
    auto* v = root->AddComponent<vehicle::Vehicle>();
    const Vec3 mounts[] = {{-1.05f, 0, 3.5f}, {1.05f, 0, 3.5f}, {-1.05f, 0, -3.0f}, {1.05f, 0, -3.0f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = world.CreateObject("Wheel" + std::to_string(i), root);
      w->transform().SetLocalPosition(mounts[i]);
      auto* wheel = w->AddComponent<vehicle::VehicleWheel>();
      wheel->steered = i < 2;
      wheel->driven = i >= 2;
      wheel->handbrake = i >= 2;
    }
    return v;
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
    vehicle::Vehicle* v = t.Bus({0.37f, 0.8f, -1.3f});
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
  vehicle::Vehicle* b = Bus({10, 0.8f, 0});
  EXPECT_EQ(vehicle::ActivePlayerVehicle(), b);
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  EXPECT_EQ(vehicle::ActivePlayerVehicle(), a);
  world.Destroy(&a->gameObject());
  EXPECT_EQ(vehicle::ActivePlayerVehicle(), nullptr);
}

}  // namespace
