// The vehicle package's cost: one frame with one fixed step of a driving bus through the engine
// (the Vehicle component, its wheel rays that skip triggers, the physics layer), beside the same
// bus on bare Bullet set up as the physics layer sets up its world: btRaycastVehicle with the
// package's own wheel ray test (one broadphase query for all wheels, exact against boxes), and
// with Bullet's stock raycaster (a world ray test per wheel). All three drive the same tune on the
// same ground and rest at the same height. Last, a proving-ground drive by the autopilot against
// the clock.
#include <benchmark/benchmark.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/game.h"
#include "engine/engine.h"
#include "physics/bullet_access.h"
#include "physics/physics.h"
#include "vehicle/raycast_internal.h"
#include "vehicle/vehicle.h"

namespace {

constexpr float kStep = engine::EngineWorld::kFixedDeltaTime;
constexpr float kEngineForce = 3000;  // N per driven wheel, for the bare vehicle
constexpr float kCruise = 40;         // km/h
// Both drive a circle of some 30 m radius to the right at the cruising speed, with the road
// wheels at a fixed angle: the engine's bus at full steering input with its lock set to that
// angle (below 45 km/h the package narrows it no further), the bare one with that angle.
constexpr float kSteerDegrees = 12;
// The ground: a slab 90 m wide around the circle. Bullet's stock ray test against a box is a
// convex cast whose error grows with the box: up to 6 cm on a 700 m slab, so that the stock rig
// would stand higher than the others, and by how much would depend on where it is; here it is
// within about a millimetre.
constexpr float kGroundHalf = 45;
const btVector3 kGroundCentre(30, -0.5f, 0);
constexpr int kSettleSteps = 100;  // standing, before the drive
constexpr int kDriveSteps = 200;   // driving, before the timing

// The game's bus on a flat slab, stepped one fixed step per frame: it settles, then drives.
struct EngineRig {
  engine::EngineWorld world;
  vehicle::Vehicle* bus = nullptr;
  float restY = 0;  // the body's height after settling

  EngineRig() {
    app::RegisterAllTypes();
    engine::TypeRegistry::ResetStatics();
    world.LoadAssetFolder(app::DefaultAssetDir());
    engine::GameObject* ground = world.CreateObject("Ground");
    ground->transform().SetPosition({kGroundCentre.x(), kGroundCentre.y(), kGroundCentre.z()});
    ground->AddComponent<physics::BoxCollider>()->size = {2 * kGroundHalf, 1, 2 * kGroundHalf};
    bus = world.Instantiate("Buses/Bus1")->GetComponent<vehicle::Vehicle>();
    vehicle::VehicleTune tune = bus->tune();
    tune.maxSteerAngle = kSteerDegrees;
    bus->ApplyTune(tune);
    bus->StartEngine();
    bus->topSpeed = kCruise;
    for (int i = 0; i < kSettleSteps; ++i) Step();
    restY = bus->transform().position().y;
    bus->fuelInput = 1;
    bus->steerInput = 1;
    for (int i = 0; i < kDriveSteps; ++i) Step();
  }
  void Step() { world.Frame(kStep); }
};

// The tune the game's bus drives with.
const vehicle::VehicleTune& BusTune() {
  static const vehicle::VehicleTune tune = EngineRig().bus->tune();
  return tune;
}

enum class Rays { Package, Stock };

// The same bus straight on Bullet: the physics layer's pools and world settings, the ground a
// static object asleep as the layer adds it (a body of no mass, which Bullet's stock raycaster
// needs to see it), the chassis a compound body as the layer builds it, and the vehicle stepped
// before the world, as the package steps it.
struct BareRig {
  btDefaultCollisionConfiguration config{physics::BulletAccess::PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(kGroundHalf, 0.5f, kGroundHalf)};
  std::unique_ptr<btRigidBody> ground;
  btBoxShape bodyShape{btVector3(1.25f, 1.4f, 5.5f)};
  btCompoundShape chassisShape;
  std::unique_ptr<btRigidBody> chassis;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  vehicle::WheelRaycaster* packageRays = nullptr;  // the raycaster, when it is the package's
  std::unique_ptr<btRaycastVehicle> vehicle;
  float force = 0;  // per driven wheel while below the cruising speed, as a throttle would be
  float restY = 0;

  BareRig(const vehicle::VehicleTune& tune, Rays rays) {
    physics::BulletAccess::Configure(world, broadphase);
    enum : int { kDynamic = 1, kStatic = 2 };  // the layer's groups of the two
    btRigidBody::btRigidBodyConstructionInfo g(0, nullptr, &groundShape);
    g.m_startWorldTransform.setOrigin(kGroundCentre);
    ground = std::make_unique<btRigidBody>(g);
    world.addRigidBody(ground.get(), kStatic, kDynamic);  // Bullet adds a body of no mass asleep
    chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.9f, 0)), &bodyShape);
    const float mass = 12000;
    btVector3 inertia;
    chassisShape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo c(mass, nullptr, &chassisShape, inertia);
    chassis = std::make_unique<btRigidBody>(c);
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get(), kDynamic, ~0);
    if (rays == Rays::Package) {
      auto own = std::make_unique<vehicle::WheelRaycaster>(&world, chassis.get(), nullptr);
      packageRays = own.get();
      raycaster = std::move(own);
    } else {
      raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    }

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = tune.suspensionStiffness;
    tuning.m_suspensionCompression = tune.dampingCompression;
    tuning.m_suspensionDamping = tune.dampingRelaxation;
    tuning.m_maxSuspensionTravelCm = tune.suspensionTravel * 100;
    tuning.m_frictionSlip = tune.frictionSlip;
    tuning.m_maxSuspensionForce = mass * 9.81f / 4 * tune.suspensionForceFactor;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 mounts[] = {{-1.05f, 0.8f, 3.5f}, {1.05f, 0.8f, 3.5f}, {-1.05f, 0.8f, -3.0f}, {1.05f, 0.8f, -3.0f}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = vehicle->addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), tune.suspensionRestLength,
                                         0.5f, tuning, i < 2);
      w.m_rollInfluence = tune.rollInfluence;
      w.m_wheelsDampingCompression = tune.dampingCompression;
      w.m_wheelsDampingRelaxation = tune.dampingRelaxation;
    }
    for (int i = 0; i < kSettleSteps; ++i) Step();
    restY = chassis->getWorldTransform().getOrigin().y();
    force = kEngineForce;
    for (int i = 0; i < 2; ++i) vehicle->setSteeringValue(kSteerDegrees * SIMD_RADS_PER_DEG, i);
    for (int i = 0; i < kDriveSteps; ++i) Step();
  }
  ~BareRig() {
    world.removeRigidBody(chassis.get());
    world.removeRigidBody(ground.get());
  }
  void Step() {
    float f = vehicle->getCurrentSpeedKmHour() < kCruise ? force : 0.0f;
    vehicle->applyEngineForce(f, 2);
    vehicle->applyEngineForce(f, 3);
    if (packageRays != nullptr) packageRays->Gather(*vehicle);
    vehicle->updateVehicle(kStep);
    if (packageRays != nullptr) packageRays->Release();
    world.stepSimulation(kStep, 0);
  }
};

void BM_VehicleStep(benchmark::State& state) {
  EngineRig rig;
  for (auto _ : state) rig.Step();
  benchmark::DoNotOptimize(rig.bus->speed);
}
BENCHMARK(BM_VehicleStep);

void BM_BareRaycastVehicleStep(benchmark::State& state) {
  BareRig rig(BusTune(), Rays::Package);
  for (auto _ : state) rig.Step();
  benchmark::DoNotOptimize(rig.chassis->getLinearVelocity());
}
BENCHMARK(BM_BareRaycastVehicleStep);

void BM_BareRaycastVehicleStepStock(benchmark::State& state) {
  BareRig rig(BusTune(), Rays::Stock);
  for (auto _ : state) rig.Step();
  benchmark::DoNotOptimize(rig.chassis->getLinearVelocity());
}
BENCHMARK(BM_BareRaycastVehicleStepStock);

// Where the rigs stand and how fast they go, so that one can see they do the same work: the
// heights (mm) of the body at rest, and the speeds (km/h) after a further drive.
void BM_VehicleRigsAgree(benchmark::State& state) {
  EngineRig engineRig;
  BareRig bareRig(BusTune(), Rays::Package);
  BareRig stockRig(BusTune(), Rays::Stock);
  for (auto _ : state) {
    engineRig.Step();
    bareRig.Step();
    stockRig.Step();
  }
  state.counters["engine_rest_mm"] = engineRig.restY * 1000;
  state.counters["bare_rest_mm"] = bareRig.restY * 1000;
  state.counters["stock_rest_mm"] = stockRig.restY * 1000;
  state.counters["engine_kmh"] = engineRig.bus->speed;
  state.counters["bare_kmh"] = bareRig.vehicle->getCurrentSpeedKmHour();
  state.counters["stock_kmh"] = stockRig.vehicle->getCurrentSpeedKmHour();
}
BENCHMARK(BM_VehicleRigsAgree)->Iterations(2000);

// The engine and the bare rig with the package's rays side by side in one run, interleaved in
// short blocks so that the machine's load falls on both alike: the time of a step of each
// (per_engine_step, per_bare_step) and their ratio (engine_over_bare, goal: at most 1.2). This is
// the figure to compare on a loaded machine; BM_VehicleStep and BM_BareRaycastVehicleStep run
// one after the other, and load that changes between them moves their ratio.
void BM_VehicleStepOverBare(benchmark::State& state) {
  EngineRig engineRig;
  BareRig bareRig(BusTune(), Rays::Package);
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bareSeconds = 0;
  constexpr int kBlock = 100;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) engineRig.Step();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) bareRig.Step();
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double steps = static_cast<double>(state.iterations()) * kBlock;
  state.counters["per_engine_step"] = engineSeconds / steps;
  state.counters["per_bare_step"] = bareSeconds / steps;
  state.counters["engine_over_bare"] = engineSeconds / bareSeconds;
}
BENCHMARK(BM_VehicleStepOverBare)->Unit(benchmark::kMillisecond);

// A game process on the proving ground: the autopilot drives the test route and back, frame
// by frame at 60 frames a second; the counter is simulated time over wall time (goal: 2000).
void BM_ProvingGroundDrive(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path data = fs::temp_directory_path() / ("busgame-bench-" + std::to_string(getpid()) + "-drive");
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data);
    fs::create_directories(data);
    app::GameOptions options;
    options.dataDir = data;
    options.assetDir = app::DefaultAssetDir();
    auto game = std::make_unique<app::Game>(options);
    game->Boot();
    game->world().LoadScene("proving_ground");
    game->Frame();
    vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle();
    bus->StartEngine();
    engine::GameObject* route = game->world().FindObject("Route");
    std::vector<engine::Vec3> points;
    for (size_t i = 0; i < route->childCount(); ++i) points.push_back(route->GetChild(i)->transform().position());
    points.push_back(game->world().FindObject("Behind")->transform().position());
    auto pilot = std::make_shared<vehicle::Autopilot>(points);
    bus->SetDriver(pilot);
    double from = game->world().unscaledTime();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 60 * 60 && !pilot->arrived(); ++frame) game->Frame();
    auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    simulated += game->world().unscaledTime() - from;
    wall += std::chrono::duration<double>(t1 - t0).count();
    game.reset();
    state.ResumeTiming();
  }
  fs::remove_all(data);
  state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  state.counters["times_real_time"] = simulated / wall;
}
BENCHMARK(BM_ProvingGroundDrive)->Unit(benchmark::kMillisecond);

}  // namespace
