// The vehicle package on a small proving ground built in code: a flat slab, one bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "test_support.h"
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

  engine::EngineWorld world;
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
  v->topSpeed = 50;  // reached well inside the slab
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

// Light props (on the props layer) are for the bus's body to push: a wheel ray that stopped at
// one would lift the wheel onto it. A flat prop under the wheels' path is passed over without the
// bus rising, and the row of cones ahead is pushed aside without slowing it.
TEST_F(VehicleTest, WheelRaysPassThroughLightPropsWhichTheBodyPushesAside) {
  auto prop = [&](const char* name, Vec3 at, Vec3 size, float mass) {
    GameObject* o = world.CreateObject(name);
    o->SetLayer(vehicle::kPropLayer);
    o->transform().SetPosition(at);
    auto* body = o->AddComponent<physics::Rigidbody>();
    body->mass = mass;
    body->canSleep = true;
    auto* box = o->AddComponent<physics::BoxCollider>();
    box->size = size;
    box->center = {0, size.y / 2, 0};
    return o;
  };
  // A mat lower than the body's underside, across both wheel tracks; cones in the bus's way.
  GameObject* mat = prop("Mat", {0, 0, 30}, {4, 0.3f, 1}, 20);
  GameObject* cones[] = {prop("ConeLeft", {-0.8f, 0, 50}, {0.5f, 0.9f, 0.5f}, 5),
                         prop("ConeRight", {0.8f, 0, 50}, {0.5f, 0.9f, 0.5f}, 5)};
  vehicle::Vehicle* v = Bus();
  RunFor(1);
  float restY = v->transform().position().y;
  v->StartEngine();
  v->topSpeed = 30;
  v->fuelInput = 1;
  float highest = restY, slowest = 1e9f;
  while (v->transform().position().z < 60) {
    RunFor(1.0 / 60);
    highest = std::max(highest, v->transform().position().y);
    if (v->transform().position().z > 40) slowest = std::min(slowest, v->speed);
  }
  EXPECT_LT(highest - restY, 0.05f) << "no wheel climbed the mat";
  EXPECT_LT(Distance(mat->transform().position(), {0, 0, 30}), 0.01f) << "nothing touched the mat";
  for (GameObject* cone : cones) EXPECT_GT(cone->transform().position().z, 55) << cone->name() << " pushed on";
  EXPECT_GT(slowest, 27) << "the cones gave way at once";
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

// What the frame shows of each wheel: its centre the suspension length below its mount, turned
// by its steering and its roll as Quat::FromEuler({spin, steer, 0}) turns it, with the roll and
// the steering going through every quarter turn, both ways.
TEST_F(VehicleTest, ShownWheelsHangAtTheirSuspensionTurnedByTheirSteeringAndRoll) {
  vehicle::Vehicle* v = Bus();
  std::vector<vehicle::VehicleWheel*> wheels;
  v->gameObject().GetComponentsInChildren(wheels);
  ASSERT_EQ(wheels.size(), 4u);
  std::vector<Vec3> mounts;
  for (auto* w : wheels) mounts.push_back(w->transform().localPosition());
  v->StartEngine();
  v->fuelInput = 0.6f;
  float leastSpin = 360, mostSpin = 0, leastSteer = 0, mostSteer = 0;
  for (int frame = 0; frame < 600; ++frame) {
    v->steerInput = std::sin(frame / 40.0f);
    RunFor(1.0 / 60);
    for (size_t i = 0; i < wheels.size(); ++i) {
      const vehicle::VehicleWheel& w = *wheels[i];
      const engine::Transform& t = w.transform();
      Vec3 centre = mounts[i] - Vec3{0, w.suspensionLength(), 0};
      EXPECT_LT(Distance(t.localPosition(), centre), 1e-6f) << w.gameObject().name() << " at frame " << frame;
      engine::Quat expected = engine::Quat::FromEuler({w.spin(), w.steerAngle(), 0});
      engine::Quat shown = t.localRotation();
      float dot = expected.x * shown.x + expected.y * shown.y + expected.z * shown.z + expected.w * shown.w;
      EXPECT_GT(std::fabs(dot), 1 - 1e-6f) << w.gameObject().name() << " spin " << w.spin() << " steer "
                                             << w.steerAngle() << " at frame " << frame;
      leastSpin = std::min(leastSpin, w.spin());
      mostSpin = std::max(mostSpin, w.spin());
      leastSteer = std::min(leastSteer, w.steerAngle());
      mostSteer = std::max(mostSteer, w.steerAngle());
    }
  }
  EXPECT_LT(leastSpin, 10);
  EXPECT_GT(mostSpin, 350);
  EXPECT_LT(leastSteer, -10);
  EXPECT_GT(mostSteer, 10);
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

// The chase camera behind a bus facing +z, with occlusion handling on.
struct CameraRig : Slab {
  vehicle::Vehicle* bus = Bus();
  vehicle::VehicleCamera* camera = nullptr;
  CameraRig() {
    GameObject* o = world.CreateObject("Camera");
    o->AddComponent<engine::Camera>();
    camera = o->AddComponent<vehicle::VehicleCamera>();
    camera->occlusion = true;
    RunFor(1);
  }
  void Obstacle(float z, bool trigger) {
    GameObject* wall = world.CreateObject("Obstacle");
    wall->transform().SetPosition({0, 3, z});
    auto* box = wall->AddComponent<physics::BoxCollider>();
    box->size = {30, 12, 1};
    box->isTrigger = trigger;
    RunFor(0.5);
  }
};

TEST_F(VehicleTest, ChaseCameraFollowsBehindAndAbove) {
  CameraRig rig;
  Vec3 p = rig.camera->transform().position();
  EXPECT_NEAR(p.z, -rig.camera->distance, 0.5f);
  EXPECT_NEAR(p.y, rig.camera->height, 0.5f);
  // It looks ahead at the bus: its forward points along +z, a little down.
  Vec3 f = rig.camera->transform().rotation().Rotate({0, 0, 1});
  EXPECT_GT(f.z, 0.9f);
  EXPECT_LT(f.y, 0);
}

// A lamp post on the line from the bus to the chase camera: on the default layer it pulls the
// camera in front of it as a wall does; as street furniture the camera stays where it is.
TEST_F(VehicleTest, OcclusionPassesStreetFurniture) {
  for (int layer : {0, vehicle::kStreetLayer}) {
    CameraRig rig;
    GameObject* pole = rig.world.CreateObject("Pole");
    pole->SetLayer(layer);
    pole->transform().SetPosition({0, 0, -8});
    auto* box = pole->AddComponent<physics::BoxCollider>();
    box->size = {0.16f, 7, 0.16f};
    box->center = {0, 3.5f, 0};
    rig.RunFor(0.5);
    float z = rig.camera->transform().position().z;
    if (layer == 0) EXPECT_GT(z, -8.0f) << "a pole on the default layer blocks the view";
    else EXPECT_NEAR(z, -rig.camera->distance, 0.5f) << "street furniture does not";
  }
}

TEST_F(VehicleTest, OcclusionPullsTheCameraInFrontOfSolidsOnly) {
  CameraRig solid;
  solid.Obstacle(-8, false);
  // Far enough in front of the wall (its face at z = -7.5) that the corners of the near plane
  // (0.3 out, 60 degrees, 16:9: 0.46 from the eye) stay clear of it.
  EXPECT_GT(solid.camera->transform().position().z, -7.5f + 0.46f);
  CameraRig zone;
  zone.Obstacle(-8, true);
  EXPECT_NEAR(zone.camera->transform().position().z, -zone.camera->distance, 0.5f);
  zone.camera->occlusion = false;
  CameraRig off;
  off.camera->occlusion = false;
  off.Obstacle(-8, false);
  EXPECT_NEAR(off.camera->transform().position().z, -off.camera->distance, 0.5f);
}

// Backed up close to a wall the chase camera has no room behind the bus: it rises over it
// instead, still in front of the wall, and comes back down once the bus has moved away.
TEST_F(VehicleTest, BackedAgainstAWallTheChaseCameraLooksOnOverTheBus) {
  CameraRig rig;
  rig.camera->lookBack = false;  // the brake held at a standstill below backs the bus up
  rig.Obstacle(-7.5f, false);  // its face 7 m behind the bus's origin
  rig.RunFor(1.5);
  Vec3 p = rig.camera->transform().position();
  EXPECT_GT(p.y, rig.camera->height * 1.5f);
  EXPECT_GT(p.z, -7.0f + 0.46f);
  rig.bus->StartEngine();
  rig.bus->fuelInput = 1;
  rig.RunFor(8);  // some 25 m on
  rig.bus->fuelInput = 0;
  rig.bus->brakeInput = 1;
  rig.RunFor(4);
  p = rig.camera->transform().position();
  EXPECT_NEAR(p.y, rig.camera->height, 0.6f);
  EXPECT_NEAR(rig.bus->transform().position().z - p.z, rig.camera->distance, 1.0f);
}

// Seen from the driver's seat, the bus's own body is left out of the camera's view (and only
// that: the rest of a configured mask stays); every other view draws it again.
TEST_F(VehicleTest, TheCabViewLeavesTheBusBodyOut) {
  CameraRig rig;
  auto* camera = rig.camera->GetComponent<engine::Camera>();
  camera->cullingMask = ~(1 << 3);
  const int body = 1 << vehicle::kBusBodyLayer;
  rig.camera->CabView();
  EXPECT_EQ(camera->cullingMask, ~(1 << 3) & ~body);
  EXPECT_FALSE(camera->Draws(vehicle::kBusBodyLayer));
  EXPECT_TRUE(camera->Draws(0));
  rig.RunFor(0.2);
  Vec3 eye = rig.camera->transform().position() - rig.bus->transform().position();
  EXPECT_NEAR(eye.z, rig.camera->cabOffset.z, 0.1f);
  rig.camera->FixedView();
  EXPECT_EQ(camera->cullingMask, ~(1 << 3));
  rig.camera->CabView();
  rig.camera->ChaseView();
  EXPECT_TRUE(camera->Draws(vehicle::kBusBodyLayer));
}

// A swing carries the chase view round to a raised view from ahead of a parked bus (one physics
// no longer moves) and holds there; round a driven one it goes a third of the way, beside it, and
// swings back behind it. Any change of view ends it.
TEST_F(VehicleTest, TheCameraSwingsRoundAParkedBusAndBackBehindADrivenOne) {
  for (bool parked : {true, false}) {
    CameraRig rig;
    rig.bus->GetComponent<physics::Rigidbody>()->isKinematic = parked;
    rig.camera->SwingRound();
    rig.RunFor(rig.camera->swingSeconds + 1);
    Vec3 p = rig.camera->transform().position();
    Vec3 f = rig.camera->transform().rotation().Rotate({0, 0, 1});
    if (parked) {
      EXPECT_FLOAT_EQ(rig.camera->swing(), 1);
      EXPECT_GT(p.z, rig.camera->swingDistance * 0.5f);  // ahead of the bus, looking back at it
      EXPECT_LT(f.z, -0.4f);
      EXPECT_NEAR(p.y, rig.camera->swingHeight, 0.6f);
      rig.RunFor(3);
      EXPECT_FLOAT_EQ(rig.camera->swing(), 1);
      rig.camera->FixedView();
      EXPECT_FLOAT_EQ(rig.camera->swing(), 0);
    } else {
      EXPECT_LT(rig.camera->swing(), 1);
      EXPECT_LT(p.z, 0);  // still behind the bus, off to its side
      EXPECT_GT(std::fabs(p.x), rig.camera->distance * 0.3f);
      rig.RunFor(rig.camera->swingSeconds + 1);
      EXPECT_FLOAT_EQ(rig.camera->swing(), 0);
      p = rig.camera->transform().position();
      EXPECT_NEAR(p.z, -rig.camera->distance, 0.5f);
      EXPECT_NEAR(p.y, rig.camera->height, 0.5f);
    }
  }
}

// Backing up, the chase view turns round to look over the bus at where it goes (ahead of the
// bus's nose, facing down its way back); a bus braked to a stop keeps that view, and one driven
// forwards again is followed from behind. Without `lookBack` it stays behind throughout.
TEST_F(VehicleTest, TheChaseViewLooksBackOverABusBackingUp) {
  for (bool lookBack : {true, false}) {
    SCOPED_TRACE(lookBack ? "lookBack" : "no lookBack");
    CameraRig rig;
    rig.camera->lookBack = lookBack;
    vehicle::VehicleSettings::SetAutomaticGear(false);  // the parking handling's gearbox
    // Where the camera is along the bus (+: ahead of its origin) and where it looks along it.
    auto along = [&] {
      return rig.bus->transform().rotation().Inverse().Rotate(rig.camera->transform().position() - rig.bus->transform().position()).z;
    };
    auto looks = [&] {
      return rig.bus->transform().rotation().Inverse().Rotate(rig.camera->transform().rotation().Rotate({0, 0, 1})).z;
    };
    const float behind = -rig.camera->distance, ahead = rig.camera->distance;
    rig.bus->StartEngine();
    rig.bus->gear = vehicle::Vehicle::kReverse;
    rig.bus->fuelInput = 1;
    rig.RunFor(5);
    ASSERT_LT(rig.bus->speed, -5);
    EXPECT_NEAR(along(), lookBack ? ahead : behind, 1.5f);
    EXPECT_LT(looks() * (lookBack ? 1 : -1), -0.8f);
    rig.bus->fuelInput = 0;
    rig.bus->brakeInput = 1;
    rig.RunFor(4);
    EXPECT_NEAR(rig.bus->speed, 0, 0.5f);
    EXPECT_NEAR(along(), lookBack ? ahead : behind, 1.5f);
    rig.bus->brakeInput = 0;
    rig.bus->gear = 1;
    rig.bus->fuelInput = 1;
    rig.RunFor(6);
    ASSERT_GT(rig.bus->speed, 5);
    EXPECT_NEAR(along(), behind, 1.5f);
    EXPECT_GT(looks(), 0.8f);
  }
}

// The fixed camera keeps the bus near enough to see: once it is `fixedMaxDistance` away the
// camera moves on to a spot beside the way ahead, and the bus drives up to it.
TEST_F(VehicleTest, TheFixedViewMovesOnAheadOfADepartingBus) {
  CameraRig rig;
  rig.camera->FixedView();
  Vec3 first = rig.camera->transform().position();
  rig.bus->StartEngine();
  rig.bus->fuelInput = 1;
  float farthest = 0;
  bool moved = false;
  for (int i = 0; i < 60 * 25; ++i) {
    rig.RunFor(1.0 / 60);
    Vec3 to = rig.bus->transform().position() - rig.camera->transform().position();
    farthest = std::max(farthest, to.Length());
    moved = moved || Distance(rig.camera->transform().position(), first) > 1;
  }
  EXPECT_GT(rig.bus->transform().position().z, 100);
  EXPECT_TRUE(moved);
  EXPECT_LT(farthest, rig.camera->fixedMaxDistance + 3);
}

// A cutscene's flight has the camera while it lasts; then the chase view takes it back from
// where the flight left it.
TEST_F(VehicleTest, AFlightHasTheCameraUntilItEnds) {
  CameraRig rig;
  GameObject* flight = rig.world.CreateObject("Flight");
  flight->transform().SetPosition({40, 20, 40});
  flight->transform().SetEulerAngles({20, 200, 0});
  rig.camera->flights.push_back(flight->handle());
  rig.RunFor(0.5);
  EXPECT_LT(Distance(rig.camera->transform().position(), {40, 20, 40}), 1e-4f);
  flight->SetActive(false);
  rig.RunFor(1.0 / 60);
  Vec3 after = rig.camera->transform().position();
  EXPECT_GT(Distance(after, {0, rig.camera->height, -rig.camera->distance}), 5) << "no jump: it flies back";
  rig.RunFor(2);
  EXPECT_LT(Distance(rig.camera->transform().position(), {0, rig.camera->height, -rig.camera->distance}), 0.5f);
}

TEST_F(VehicleTest, ViewsCycleAndSetTheGlass) {
  CameraRig rig;
  auto glass = rig.world.assets().FindMaterial(vehicle::kGlassMaterial);
  ASSERT_NE(glass, nullptr);
  struct Step {
    vehicle::VehicleCameraView view;
    float alpha;
  };
  const Step cycle[] = {{vehicle::VehicleCameraView::Fixed, 0.95f},
                        {vehicle::VehicleCameraView::Cab, 0.1f},
                        {vehicle::VehicleCameraView::Chase, 0.95f}};
  for (const Step& step : cycle) {
    rig.camera->CycleView();
    EXPECT_EQ(rig.camera->view, step.view);
    EXPECT_EQ(glass->color, (engine::Color{0, 0, 0, step.alpha}));
  }
  // In the cab the camera rides with the bus, at the driver's eye.
  rig.camera->CabView();
  rig.RunFor(0.1);
  Vec3 eye = rig.camera->transform().position();
  EXPECT_NEAR(eye.z, rig.camera->cabOffset.z, 0.1f);
  // The fixed view stays where it was and keeps the bus in sight.
  rig.camera->FixedView();
  Vec3 fixedAt = rig.camera->transform().position();
  rig.bus->StartEngine();
  rig.bus->fuelInput = 1;
  rig.RunFor(2);
  EXPECT_EQ(rig.camera->transform().position(), fixedAt);
}

TEST_F(VehicleTest, SteeringWheelSteersAndSpringsBack) {
  vehicle::Vehicle* v = Bus();
  GameObject* o = world.CreateObject("SteeringWheel");
  auto* wheel = o->AddComponent<vehicle::SteeringWheel>();
  wheel->Drag(-225);
  // The wheel steers at the fixed step, as the vehicle moves.
  RunFor(engine::World::kFixedDeltaTime);
  EXPECT_FLOAT_EQ(v->steerInput, -0.5f);
  wheel->Drag(9000);
  EXPECT_FLOAT_EQ(wheel->angle, wheel->maxAngle);
  wheel->Let();
  RunFor(1);
  EXPECT_EQ(wheel->angle, 0);
  EXPECT_EQ(v->steerInput, 0);
  EXPECT_FALSE(wheel->pressed);
}

TEST_F(VehicleTest, HeldControlsDriveWhileHeldAndLetGoWhenHidden) {
  vehicle::Vehicle* v = Bus();
  GameObject* o = world.CreateObject("BrakePedal");
  auto* pedal = o->AddComponent<vehicle::VehicleButton>();
  pedal->control = vehicle::VehicleControl::Brake;
  pedal->SetPressed(true);
  // A held control gives its input at the fixed step.
  RunFor(engine::World::kFixedDeltaTime);
  EXPECT_EQ(v->brakeInput, 1);
  o->SetActive(false);
  EXPECT_EQ(v->brakeInput, 0);
}

TEST_F(VehicleTest, ClickButtonsPlayTheRegisteredSoundOrNone) {
  vehicle::Vehicle* v = Bus();
  GameObject* o = world.CreateObject("Headlights");
  auto* button = o->AddComponent<vehicle::VehicleButton>();
  button->control = vehicle::VehicleControl::Headlights;
  button->Click();  // no sound registered: it clicks silently
  EXPECT_TRUE(v->lowBeam);
  GameObject* hud = world.CreateObject("Hud");
  auto* sound = hud->AddComponent<engine::AudioSource>();
  sound->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"click", 0.2f});
  vehicle::SetClickSound(sound->Self<engine::AudioSource>());
  button->Click();
  EXPECT_TRUE(v->highBeam);
  EXPECT_TRUE(sound->isPlaying());
  world.Destroy(hud);
  button->Click();  // the sound's object is gone: silent again
  EXPECT_FALSE(v->lowBeam);
  EXPECT_FALSE(v->highBeam);
}

TEST_F(VehicleTest, PresetsFromATamperedFileFallBackToTheBuiltInTune) {
  testing_support::AssetFolder folder;
  const std::pair<const char*, const char*> files[] = {
      {"not json", "{presets"},
      {"no list", R"({"presets": 3})"},
      {"a bad value", R"({"presets": [{"topSpeed": "fast"}]})"},
      {"an unknown key", R"({"presets": [{"topSpeeed": 90}]})"},
      {"no gears", R"({"presets": [{"gearRatios": []}]})"},
  };
  for (const auto& [what, text] : files) {
    folder.Write("config/vehicle.json", text);
    uint64_t mark = engine::Log::NextSeq();
    vehicle::VehicleSettings::LoadPresets((folder.root() / "config/vehicle.json").string());
    EXPECT_EQ(vehicle::VehicleSettings::PresetCount(), 1) << what;
    EXPECT_EQ(vehicle::VehicleSettings::Preset(4).topSpeed, vehicle::VehicleTune{}.topSpeed) << what;
    auto lines = engine::Log::Since(mark);
    ASSERT_FALSE(lines.empty()) << what;
    EXPECT_EQ(lines.front().channel, engine::LogChannel::Error) << what;
  }
  // Back to the game's own presets for the tests after this one.
  const char* assets = std::getenv("BUSGAME_ASSETS");
  vehicle::VehicleSettings::LoadPresets(std::string(assets != nullptr ? assets : "assets") + "/config/vehicle.json");
  EXPECT_GE(vehicle::VehicleSettings::PresetCount(), 6);
}

TEST_F(VehicleTest, AnOutOfRangeOwnPresetIsClampedWithAnErrorLine) {
  uint64_t mark = engine::Log::NextSeq();
  GameObject* root = world.CreateObject("Odd");
  root->SetActive(false);
  root->AddComponent<physics::Rigidbody>()->mass = 12000;
  auto* v = root->AddComponent<vehicle::Vehicle>();
  v->tunePreset = 99;
  root->SetActive(true);
  EXPECT_EQ(v->tunePreset, vehicle::VehicleSettings::PresetCount() - 1);
  auto lines = engine::Log::Since(mark);
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines.front().text, ::testing::HasSubstr("preset 99 does not exist"));
}

// At 60 frames a second, frames run no physics step, one or two; the chase camera follows the
// bus's pose between steps, so it moves the same distance every frame.
TEST_F(VehicleTest, ChaseCameraMovesEvenlyBetweenPhysicsSteps) {
  CameraRig rig;
  rig.bus->StartEngine();
  rig.bus->topSpeed = 30;
  rig.bus->fuelInput = 1;
  rig.RunFor(15);  // at its top speed, in a straight line
  float least = 1e9f, most = 0, leastBus = 1e9f, mostBus = 0;
  float last = rig.camera->transform().position().z, lastBus = rig.bus->InterpolatedPosition().z;
  for (int i = 0; i < 60; ++i) {
    rig.RunFor(1.0 / 60);
    float z = rig.camera->transform().position().z, zBus = rig.bus->InterpolatedPosition().z;
    least = std::min(least, z - last);
    most = std::max(most, z - last);
    leastBus = std::min(leastBus, zBus - lastBus);
    mostBus = std::max(mostBus, zBus - lastBus);
    last = z;
    lastBus = zBus;
  }
  // 30 km/h is 0.139 units a frame.
  EXPECT_NEAR(leastBus, 0.139f, 0.003f);
  EXPECT_NEAR(mostBus, 0.139f, 0.003f);
  EXPECT_NEAR(least, 0.139f, 0.003f);
  EXPECT_NEAR(most, 0.139f, 0.003f);
}

// A locked axis turns with the bus, a free one stays level: on the ramp, the chase camera
// stays in line behind the climbing bus (lower above it) only with X locked.
TEST_F(VehicleTest, ChaseViewRotationLocks) {
  for (bool lockX : {false, true}) {
    CameraRig rig;
    GameObject* ramp = rig.world.CreateObject("Ramp");
    ramp->transform().SetPosition({0, 2, 131.34f});
    GameObject* surface = rig.world.CreateObject("RampSurface", ramp);
    surface->transform().SetLocalEulerAngles({-10, 0, 0});
    auto* box = surface->AddComponent<physics::BoxCollider>();
    box->center = {0, -0.5f, 0};
    box->size = {8, 1, 23.035f};
    rig.camera->lockX = lockX;
    rig.bus->StartEngine();
    rig.bus->topSpeed = 30;
    rig.bus->fuelInput = 1;
    while (rig.bus->transform().position().z < 132) rig.RunFor(1.0 / 60);
    rig.RunFor(1);  // the camera settles behind the climbing bus
    float busPitch = rig.bus->transform().eulerAngles().x;
    float above = rig.camera->transform().position().y - rig.bus->transform().position().y;
    Vec3 camRight = rig.camera->transform().rotation().Rotate({1, 0, 0});
    EXPECT_NEAR(busPitch, 350.0f, 2.0f);  // nose up 10 degrees
    EXPECT_NEAR(camRight.y, 0, 0.02f);     // Z is free: no roll either way
    // 5 up and 14 back, pitched 10 degrees: 2.5 above the bus.
    if (lockX) EXPECT_NEAR(above, 2.5f, 0.5f);
    else EXPECT_NEAR(above, rig.camera->height, 0.5f);
  }
}

// Brakes and the handbrake hold a standing bus on a slope (the raycast vehicle alone slides).
TEST_F(VehicleTest, BrakesHoldTheBusOnASlope) {
  for (bool useHandbrake : {false, true}) {
    Slab slab;
    GameObject* hill = slab.world.CreateObject("Hill");
    hill->transform().SetPosition({0, -0.5f, 0});
    hill->transform().SetEulerAngles({-8, 30, 0});
    hill->AddComponent<physics::BoxCollider>()->size = {60, 1, 60};
    vehicle::Vehicle* v = slab.Bus({0, 1.5f, 0}, 30);
    if (useHandbrake) v->handbrake = true;
    else v->brakeInput = 1;
    slab.RunFor(3);
    Vec3 before = v->transform().position();
    slab.RunFor(5);
    EXPECT_LT(Distance(v->transform().position(), before), 0.01f) << (useHandbrake ? "handbrake" : "brake");
  }
}

// From 10 to 15 t the springs carry the bus well inside their travel, standing and driving:
// the maximum suspension force follows the mass.
TEST_F(VehicleTest, LoadedBusesNeverBottomOut) {
  for (float mass : {10000.0f, 12000.0f, 15000.0f}) {
    Slab slab;
    vehicle::Vehicle* v = slab.Bus();
    v->GetComponent<physics::Rigidbody>()->mass = mass;
    slab.RunFor(2);
    const vehicle::VehicleTune& tune = v->tune();
    float shortest = tune.suspensionRestLength - tune.suspensionTravel;
    std::vector<vehicle::VehicleWheel*> wheels;
    v->gameObject().GetComponentsInChildren(wheels);
    ASSERT_EQ(wheels.size(), 4u);
    v->StartEngine();
    v->fuelInput = 1;
    v->steerInput = 0.5f;
    float least = 1e9f;
    for (int i = 0; i < 600; ++i) {
      slab.RunFor(1.0 / 60);
      for (auto* w : wheels) least = std::min(least, w->suspensionLength());
    }
    EXPECT_GT(least, shortest + 0.1f) << mass << " kg";
    EXPECT_EQ(v->groundedWheels(), 4) << mass << " kg";
  }
}

// A preset sets a vehicle's top speed and torque; what a caller sets afterwards stays until
// the next preset, whatever else of the settings changes.
TEST_F(VehicleTest, CallersTopSpeedAndTorqueOutliveOtherSettingChanges) {
  vehicle::Vehicle* v = Bus();
  vehicle::VehicleSettings::SelectPreset(4);
  EXPECT_EQ(v->topSpeed, vehicle::VehicleSettings::Preset(4).topSpeed);
  v->topSpeed = 200;
  v->maxEngineTorque = 5000;
  vehicle::VehicleSettings::SetAutomaticGear(false);
  vehicle::VehicleSettings::SetControlType(vehicle::VehicleControlType::Buttons);
  RunFor(0.5);
  EXPECT_EQ(v->topSpeed, 200);
  EXPECT_EQ(v->maxEngineTorque, 5000);
  vehicle::VehicleSettings::SelectPreset(5);
  EXPECT_EQ(v->topSpeed, vehicle::VehicleSettings::Preset(5).topSpeed);
}

// Arrived, the autopilot holds the bus without letting an automatic gearbox reverse it.
TEST_F(VehicleTest, AutopilotHoldsTheBusWhereItArrived) {
  vehicle::Vehicle* v = Bus();
  RunFor(0.5);
  v->StartEngine();
  auto pilot = std::make_shared<vehicle::Autopilot>(std::vector<Vec3>{{0, 0, 25}});
  v->SetDriver(pilot);
  RunFor(20);
  ASSERT_TRUE(pilot->arrived());
  Vec3 there = v->transform().position();
  RunFor(5);
  EXPECT_LT(Distance(v->transform().position(), there), 0.05f);
  EXPECT_GE(v->gear, 1);
}

// Bullet's raycast vehicle can start with a forward impulse far too large, depending on where
// exactly it stands; with each wheel's drive capped at its grip, a start from anywhere on the
// ground gives the same speed.
TEST_F(VehicleTest, AStartIsTheSameWherever) {
  const Vec3 starts[] = {{0, 0, 0}, {0.37f, 0, -1.3f}, {123.456f, 0, 77.7f}, {-200, 0, 250}, {3e-4f, 0, -3e-4f}};
  std::vector<float> speeds;
  for (const Vec3& at : starts) {
    Slab slab;
    vehicle::Vehicle* v = slab.Bus(at);
    slab.RunFor(1);
    v->StartEngine();
    v->fuelInput = 1;
    slab.RunFor(1.0 / 60);
    float first = v->speed;
    slab.RunFor(1);
    speeds.push_back(v->speed);
    EXPECT_LT(first, 1.0f) << at.x << " " << at.z;  // one frame of full throttle: under 1 km/h
  }
  for (float s : speeds) EXPECT_NEAR(s, speeds.front(), 0.05f);
  EXPECT_GT(speeds.front(), 3.0f);  // a heavy bus: about 1.3 m/s^2 from rest
}

}  // namespace

namespace {

// Every position of the bus and its wheels, finite or not.
bool AllFinite(const vehicle::Vehicle& v) {
  auto finite = [](const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
  bool all = finite(v.transform().position());
  for (size_t i = 0; i < v.gameObject().childCount(); ++i)
    all = all && finite(v.gameObject().GetChild(i)->transform().position());
  return all;
}

// Full throttle at full lock, a hard stop, the handbrake against the throttle, then reverse: the
// figures at work at once.
void Drive(Slab& slab, vehicle::Vehicle& v) {
  slab.RunFor(0.5);
  v.StartEngine();
  v.fuelInput = 1;
  v.steerInput = 1;
  slab.RunFor(4);
  v.fuelInput = 0;
  v.brakeInput = 1;
  slab.RunFor(1);
  v.brakeInput = 0;
  v.fuelInput = 1;
  v.handbrake = true;
  slab.RunFor(1.5);
  v.handbrake = false;
  v.gear = vehicle::Vehicle::kReverse;
  slab.RunFor(1.5);
}

// Each number of a tune at either end of its range keeps the bus and its wheels finite, with
// no error line; a number past its range is refused naming its key.
TEST_F(VehicleTest, EveryTuneFigureAtEitherEndOfItsRangeKeepsTheBusFinite) {
  for (const vehicle::TuneRange& r : vehicle::TuneRanges()) {
    for (float bound : {r.min, r.max}) {
      engine::Json json = {{r.key, bound}};
      // The engine's speed range must stay open: idle below the top.
      if (std::string(r.key) == "idleRpm") json["maxRpm"] = 20000;
      if (std::string(r.key) == "maxRpm") json["idleRpm"] = 100;
      vehicle::VehicleTune tune = vehicle::TuneFromJson(json, vehicle::VehicleTune{});
      vehicle::Vehicle* v = Bus();
      v->ApplyTune(tune);
      uint64_t mark = engine::Log::NextSeq();
      Drive(*this, *v);
      EXPECT_TRUE(AllFinite(*v)) << r.key << " = " << bound;
      for (const auto& line : engine::Log::Since(mark))
        EXPECT_NE(line.channel, engine::LogChannel::Error) << r.key << " = " << bound << ": " << line.text;
      world.Destroy(&v->gameObject());
      world.Frame(1.0 / 60);
    }
    for (double past : {static_cast<double>(r.min) - 0.001 - std::abs(r.min) * 0.01, static_cast<double>(r.max) * 1.01 + 0.001})
      EXPECT_THROW(
          {
            try {
              vehicle::TuneFromJson(engine::Json{{r.key, past}}, vehicle::VehicleTune{});
            } catch (const engine::FieldError& e) {
              EXPECT_THAT(e.what(), ::testing::HasSubstr(r.key));
              throw;
            }
          },
          engine::FieldError)
          << r.key << " = " << past;
  }
}

// The probe's reproducer: an air drag of 1e7 is refused. Given to a bus all the same (bypassing
// the settings file), it and one far larger leave nothing in the scene that is not a number: the
// step that throws the bus past the finite numbers is an error line and the bus is put back, at
// rest.
TEST_F(VehicleTest, ABusPushedPastTheFiniteNumbersIsPutBackWithAnErrorLine) {
  EXPECT_THROW(vehicle::TuneFromJson(engine::Json{{"airDrag", 1e7}}, vehicle::VehicleTune{}), engine::FieldError);
  for (float drag : {1e7f, 1e12f}) {
    vehicle::VehicleTune tune;
    tune.airDrag = drag;
    vehicle::Vehicle* v = Bus();
    v->ApplyTune(tune);
    uint64_t mark = engine::Log::NextSeq();
    Drive(*this, *v);
    EXPECT_TRUE(AllFinite(*v)) << "air drag " << drag;
    std::vector<std::string> errors;
    for (const auto& line : engine::Log::Since(mark))
      if (line.channel == engine::LogChannel::Error) errors.push_back(line.text);
    world.Destroy(&v->gameObject());
    world.Frame(1.0 / 60);
    if (drag < 1e8f) continue;
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), ::testing::MatchesRegex("Physics: .* of \"Bus1.*\" is not a finite number; it is put back at "
                                                        "its last finite pose, at rest"));
  }
}

}  // namespace
