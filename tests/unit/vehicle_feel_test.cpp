// How the game's buses drive, measured on the proving ground with the game's own handling
// presets: the parking handling (preset 5) with the manual gearbox a parking level gives it,
// and the stunt handling (preset 4) with the automatic gearbox and the stunt level's top speed
// and torque. Each figure is what a player feels: a heavy bus that gathers speed slowly, rolls
// to a stop in gear, brakes in a bus's distance and turns a bus's circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/game.h"
#include "engine/engine.h"
#include "vehicle/vehicle.h"

namespace {

using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

struct ProvingGround {
  engine::EngineWorld world;
  vehicle::Vehicle* bus = nullptr;

  ProvingGround(int preset, bool automatic) {
    app::RegisterAllTypes();
    engine::TypeRegistry::ResetStatics();
    const char* assets = std::getenv("BUSGAME_ASSETS");
    world.LoadAssetFolder(assets != nullptr ? assets : "assets");
    world.LoadScene("proving_ground");
    world.Frame(kFrame);
    vehicle::VehicleSettings::SelectPreset(preset);
    vehicle::VehicleSettings::SetAutomaticGear(automatic);
    bus = vehicle::ActivePlayerVehicle();
    EXPECT_NE(bus, nullptr);
    Run(1);  // settled on its wheels
    bus->StartEngine();
  }

  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.Frame(kFrame);
  }
  // Runs until `done` holds or `limit` seconds have passed; the seconds it took.
  template <class Done>
  double RunUntil(Done done, double limit) {
    double t = 0;
    while (!done() && t < limit) {
      world.Frame(kFrame);
      t += kFrame;
    }
    return t;
  }
  // Full throttle, shifting up as a driver of a manual bus does, until `kmh`.
  void SpeedUpTo(float kmh) {
    bus->fuelInput = 1;
    RunUntil([&] {
      if (!vehicle::VehicleSettings::automaticGear && bus->engineRpm > bus->tune().shiftUpRpm && bus->gear < bus->gearCount())
        bus->GearUp();
      return bus->speed >= kmh;
    }, 60);
    bus->fuelInput = 0;
  }
  // Puts the bus at rest on a marker of the proving ground, facing as it faces.
  void PlaceAt(const char* marker) {
    engine::GameObject* m = world.FindObject(marker);
    ASSERT_NE(m, nullptr) << marker;
    bus->transform().SetPositionAndRotation(m->transform().position(), m->transform().rotation());
    bus->ResetMotion();
    Run(0.5);
  }
  Vec3 Position() const { return bus->transform().position(); }
};

TEST(VehicleFeel, ParkingFirstGearFullThrottleReachesACrawlerSpeedIn8Seconds) {
  ProvingGround pg(5, false);
  pg.bus->gear = 1;
  pg.bus->fuelInput = 1;
  pg.Run(8);
  RecordProperty("kmh_after_8s", std::to_string(pg.bus->speed));
  EXPECT_GE(pg.bus->speed, 15);
  EXPECT_LE(pg.bus->speed, 30);
  EXPECT_EQ(pg.bus->gear, 1);
}

TEST(VehicleFeel, ParkingInGearWithNoInputRollsFrom30ToWalkingPaceIn5To14Seconds) {
  ProvingGround pg(5, false);
  pg.bus->gear = 1;
  pg.SpeedUpTo(30);
  ASSERT_GE(pg.bus->gear, 1);
  double seconds = pg.RunUntil([&] { return pg.bus->speed < 5; }, 30);
  RecordProperty("seconds_30_to_5", std::to_string(seconds));
  EXPECT_GE(seconds, 5);
  EXPECT_LE(seconds, 14);
}

TEST(VehicleFeel, ParkingFullBrakeFrom50StopsIn12To25Metres) {
  ProvingGround pg(5, false);
  pg.PlaceAt("FacingEast");  // a long run clear of the ramp
  pg.bus->gear = 1;
  pg.SpeedUpTo(50);
  Vec3 from = pg.Position();
  pg.bus->brakeInput = 1;
  double seconds = pg.RunUntil([&] { return std::fabs(pg.bus->speed) < 0.1f; }, 20);
  float metres = (pg.Position() - from).Length();
  RecordProperty("metres_from_50", std::to_string(metres));
  EXPECT_LT(seconds, 20);
  EXPECT_GE(metres, 12);
  EXPECT_LE(metres, 25);
}

TEST(VehicleFeel, ParkingFullLockAtWalkingPaceTurnsACircleOf18To26Metres) {
  ProvingGround pg(5, false);
  pg.bus->gear = 1;
  pg.bus->steerInput = -1;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  // At walking pace (5 km/h, throttle on and off as a driver would), twice round.
  for (double t = 0; t < 70; t += kFrame) {
    pg.bus->fuelInput = pg.bus->speed < 5 ? 0.6f : 0.0f;
    pg.world.Frame(kFrame);
    Vec3 p = pg.Position();
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  float across = std::max(maxX - minX, maxZ - minZ);
  RecordProperty("circle_metres", std::to_string(across));
  EXPECT_GE(across, 18);
  EXPECT_LE(across, 26);
  EXPECT_NEAR(maxX - minX, maxZ - minZ, 1.5);  // a circle, not a spiral
}

TEST(VehicleFeel, ParkingReverseTopsOutAt10To15) {
  ProvingGround pg(5, false);
  pg.bus->gear = vehicle::Vehicle::kReverse;
  pg.bus->fuelInput = 1;
  float fastest = 0;
  for (int i = 0; i < 20 * 60; ++i) {
    pg.Run(kFrame);
    fastest = std::max(fastest, -pg.bus->speed);
  }
  RecordProperty("reverse_kmh", std::to_string(fastest));
  EXPECT_GE(fastest, 10);
  EXPECT_LE(fastest, 15);
  EXPECT_NEAR(-pg.bus->speed, fastest, 0.5);  // held there, not a peak
}

// The stunt handling, with the stunt level's own top speed and torque.
TEST(VehicleFeel, StuntZeroTo60In6To10Seconds) {
  ProvingGround pg(4, true);
  pg.bus->topSpeed = 200;
  pg.bus->maxEngineTorque = 5000;
  pg.bus->fuelInput = 1;
  double seconds = pg.RunUntil([&] { return pg.bus->speed >= 60; }, 20);
  RecordProperty("seconds_0_to_60", std::to_string(seconds));
  EXPECT_GE(seconds, 6);
  EXPECT_LE(seconds, 10);
}

}  // namespace
