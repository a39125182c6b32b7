// The vehicle package's cost: one fixed step of a driving bus through the engine (the Vehicle
// component, its wheel rays that skip triggers, the physics layer) beside the same bus on bare
// Bullet (btRaycastVehicle with its default raycaster, the same tune, the same ground), and a
// proving-ground drive by the autopilot against the clock.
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
#include "physics/physics.h"
#include "vehicle/vehicle.h"

namespace {

constexpr float kStep = engine::EngineWorld::kFixedDeltaTime;
constexpr float kEngineForce = 3000;  // N per driven wheel, for the bare vehicle
constexpr float kSteer = 0.11f;       // radians: a circle of some 60 m, well inside the ground
constexpr float kCruise = 40;         // km/h

// The game's bus driving a wide circle on a flat slab, stepped one fixed step per frame.
struct EngineRig {
  engine::EngineWorld world;
  vehicle::Vehicle* bus = nullptr;

  EngineRig() {
    app::RegisterAllTypes();
    engine::TypeRegistry::ResetStatics();
    world.LoadAssetFolder(app::DefaultAssetDir());
    engine::GameObject* ground = world.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<physics::BoxCollider>()->size = {700, 1, 700};
    bus = world.Instantiate("Buses/Bus1")->GetComponent<vehicle::Vehicle>();
    bus->StartEngine();
    bus->topSpeed = kCruise;
    bus->fuelInput = 1;
    bus->steerInput = 0.4f;
    for (int i = 0; i < 200; ++i) Step();  // settled and rolling
  }
  void Step() { world.Frame(kStep); }
};

// The same bus straight on Bullet.
struct BareRig {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(350, 0.5f, 350)};
  std::unique_ptr<btRigidBody> ground;
  btBoxShape bodyShape{btVector3(1.25f, 1.4f, 5.5f)};
  btCompoundShape chassisShape;
  std::unique_ptr<btRigidBody> chassis;
  btDefaultVehicleRaycaster raycaster{&world};
  std::unique_ptr<btRaycastVehicle> vehicle;

  BareRig() {
    world.setGravity(btVector3(0, -9.81f, 0));
    btRigidBody::btRigidBodyConstructionInfo g(0, nullptr, &groundShape);
    g.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    ground = std::make_unique<btRigidBody>(g);
    world.addRigidBody(ground.get());
    chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.9f, 0)), &bodyShape);
    const float mass = 12000;
    btVector3 inertia;
    chassisShape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo c(mass, nullptr, &chassisShape, inertia);
    chassis = std::make_unique<btRigidBody>(c);
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());

    const vehicle::VehicleTune tune;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = tune.suspensionStiffness;
    tuning.m_suspensionCompression = tune.dampingCompression;
    tuning.m_suspensionDamping = tune.dampingRelaxation;
    tuning.m_maxSuspensionTravelCm = tune.suspensionTravel * 100;
    tuning.m_frictionSlip = tune.frictionSlip;
    tuning.m_maxSuspensionForce = mass * 9.81f / 4 * tune.suspensionForceFactor;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 mounts[] = {{-1.05f, 0.8f, 3.5f}, {1.05f, 0.8f, 3.5f}, {-1.05f, 0.8f, -3.0f}, {1.05f, 0.8f, -3.0f}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& w = vehicle->addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), tune.suspensionRestLength,
                                         0.5f, tuning, i < 2);
      w.m_rollInfluence = tune.rollInfluence;
      w.m_wheelsDampingCompression = tune.dampingCompression;
      w.m_wheelsDampingRelaxation = tune.dampingRelaxation;
    }
    world.addAction(vehicle.get());
    for (int i = 0; i < 4; ++i) {
      vehicle->applyEngineForce(i >= 2 ? kEngineForce : 0, i);
      vehicle->setSteeringValue(i < 2 ? kSteer : 0, i);
    }
    for (int i = 0; i < 200; ++i) Step();
  }
  ~BareRig() {
    world.removeAction(vehicle.get());
    world.removeRigidBody(chassis.get());
    world.removeRigidBody(ground.get());
  }
  // The engine force held on while it is below the engine rig's cruising speed, as a
  // throttle would be.
  void Step() {
    float force = vehicle->getCurrentSpeedKmHour() < kCruise ? kEngineForce : 0.0f;
    vehicle->applyEngineForce(force, 2);
    vehicle->applyEngineForce(force, 3);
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
  BareRig rig;
  for (auto _ : state) rig.Step();
  benchmark::DoNotOptimize(rig.chassis->getLinearVelocity());
}
BENCHMARK(BM_BareRaycastVehicleStep);

// Where both rigs are after a drive, so that one can see they do the same work.
void BM_VehicleRigsAgree(benchmark::State& state) {
  EngineRig engineRig;
  BareRig bareRig;
  for (auto _ : state) {
    engineRig.Step();
    bareRig.Step();
  }
  state.counters["engine_kmh"] = engineRig.bus->speed;
  state.counters["bare_kmh"] = bareRig.vehicle->getCurrentSpeedKmHour();
  state.counters["engine_y"] = engineRig.bus->transform().position().y;
  state.counters["bare_y"] = bareRig.chassis->getWorldTransform().getOrigin().y();
}
BENCHMARK(BM_VehicleRigsAgree)->Iterations(2000);

// Both side by side in one run, interleaved in blocks so that the machine's load falls on both
// alike; the counter is the engine step's time over the bare step's (goal: at most 1.2).
void BM_VehicleStepOverBare(benchmark::State& state) {
  EngineRig engineRig;
  BareRig bareRig;
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bareSeconds = 0;
  constexpr int kBlock = 500;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) engineRig.Step();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) bareRig.Step();
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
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
