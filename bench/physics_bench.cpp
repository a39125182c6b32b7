// One physics step of a level-sized scene (200 static boxes, 20 dynamic bodies, 30 triggers)
// through the engine's physics layer, beside Bullet's bare step of the same world built by hand
// with the layer's settings. The ratio of the two is the layer's overhead.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_world.h"
#include "physics/bullet_access.h"
#include "physics/physics.h"

namespace {

constexpr int kStatic = 200, kDynamic = 20, kTriggers = 30;
constexpr int kSteps = 200;  // steps timed per iteration, from the same start

struct Layout {
  engine::Vec3 position, size;
};

std::vector<Layout> Statics() {
  std::vector<Layout> out;
  for (int i = 0; i < kStatic - 4; ++i) out.push_back({{(i % 14) * 2.0f - 13, 0, (i / 14) * 2.0f - 13}, {2, 1, 2}});
  for (int w = 0; w < 4; ++w) out.push_back({{w < 2 ? (w ? 15.0f : -15.0f) : 0, 2, w >= 2 ? (w == 3 ? 15.0f : -15.0f) : 0}, {w < 2 ? 1.0f : 30.0f, 4, w < 2 ? 30.0f : 1.0f}});
  return out;
}
engine::Vec3 DynamicAt(int i) { return {(i % 5) * 2.5f - 5, 2.0f + i * 0.7f, (i / 5) * 2.5f - 4}; }
engine::Vec3 TriggerAt(int i) { return {(i % 6) * 4.0f - 10, 1.5f, (i / 6) * 4.0f - 8}; }

// The scene through the engine's physics layer, its Bullet side built as the first frame builds it.
struct EngineScene {
  std::unique_ptr<engine::EngineWorld> world = std::make_unique<engine::EngineWorld>();
  physics::PhysicsWorld* physics = nullptr;

  EngineScene() {
    for (const Layout& s : Statics()) {
      engine::GameObject* o = world->CreateObject("static");
      o->transform().SetPosition(s.position);
      o->AddComponent<physics::BoxCollider>()->size = s.size;
    }
    for (int i = 0; i < kDynamic; ++i) {
      engine::GameObject* o = world->CreateObject("crate");
      o->transform().SetPosition(DynamicAt(i));
      o->AddComponent<physics::Rigidbody>();
      o->AddComponent<physics::BoxCollider>();
    }
    for (int i = 0; i < kTriggers; ++i) {
      engine::GameObject* o = world->CreateObject("zone");
      o->transform().SetPosition(TriggerAt(i));
      auto* box = o->AddComponent<physics::BoxCollider>();
      box->isTrigger = true;
      box->size = {2, 2, 2};
    }
    physics = &physics::PhysicsWorld::For(*world);
    Step();
  }
  void Step() {
    physics->Step(engine::World::kFixedDeltaTime);
    physics->DeliverEvents();
  }
};

// The same scene straight on Bullet, set up as the physics layer sets up its own (its pools, its
// world settings, static colliders asleep as static objects, the same collision groups): boxes
// as compound bodies, static objects, and no-response triggers.
struct BareScene {
  // The layer's collision groups and what each meets (no kinematic bodies or triggers on bodies
  // here, but the masks name them as the layer's do).
  enum : int { kDyn = 1, kStat = 2, kKin = 4, kBodyTrig = 8, kStatTrig = 16 };
  static constexpr int kAllGroups = kDyn | kStat | kKin | kBodyTrig | kStatTrig;

  btDefaultCollisionConfiguration config{physics::BulletAccess::PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BareScene() {
    physics::BulletAccess::Configure(world, broadphase);
    for (const Layout& s : Statics())
      Place(Box(s.size), s.position, btCollisionObject::CF_STATIC_OBJECT, kStat, kDyn | kBodyTrig);
    for (int i = 0; i < kTriggers; ++i)
      Place(Box({2, 2, 2}), TriggerAt(i), btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE,
            kStatTrig, kDyn | kKin | kBodyTrig);
    for (int i = 0; i < kDynamic; ++i) {
      auto compound = std::make_unique<btCompoundShape>();
      compound->addChildShape(btTransform::getIdentity(), Box({1, 1, 1}));
      btVector3 inertia;
      compound->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), inertia);
      engine::Vec3 p = DynamicAt(i);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      auto body = std::make_unique<btRigidBody>(info);
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get(), kDyn, kAllGroups);
      shapes.push_back(std::move(compound));
      bodies.push_back(std::move(body));
    }
    Step();
  }
  ~BareScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  btCollisionShape* Box(const engine::Vec3& size) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2)));
    return shapes.back().get();
  }
  void Place(btCollisionShape* shape, const engine::Vec3& p, int flags, int group, int mask) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    o->setCollisionFlags(flags);
    o->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get(), group, mask);
    objects.push_back(std::move(o));
  }
  void Step() { world.stepSimulation(engine::World::kFixedDeltaTime, 0); }
};

void RegisterPhysicsTypes() {
  engine::RegisterEngineTypes();
  physics::RegisterTypes();
}

void BM_PhysicsStepEngine(benchmark::State& state) {
  RegisterPhysicsTypes();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<EngineScene>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) scene->Step();
    state.PauseTiming();
    // The pairs in contact at the end, against Bullet's pools (the rest would be on the heap).
    physics::PhysicsWorld::PoolUse use = scene->physics->poolUse();
    state.counters["manifolds"] = use.manifolds;
    state.counters["manifolds_beyond_pool"] = use.manifolds - use.pooledManifolds;
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["per_step"] =
      benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepEngine)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepBareBullet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<BareScene>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) scene->Step();
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["per_step"] =
      benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepBareBullet)->Unit(benchmark::kMillisecond);

// Both from the same start, stepped side by side in short blocks so that the machine's load falls
// on both alike: the time of a step of each (per_engine_step, per_bare_step) and their ratio
// (engine_over_bare, goal: at most 1.1). The two run the same simulation step for step.
void BM_PhysicsStepOverBare(benchmark::State& state) {
  RegisterPhysicsTypes();
  using Clock = std::chrono::steady_clock;
  constexpr int kBlock = 10;
  double engineSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engineScene = std::make_unique<EngineScene>();
    auto bareScene = std::make_unique<BareScene>();
    for (int done = 0; done < kSteps; done += kBlock) {
      auto t0 = Clock::now();
      for (int i = 0; i < kBlock; ++i) engineScene->Step();
      auto t1 = Clock::now();
      for (int i = 0; i < kBlock; ++i) bareScene->Step();
      auto t2 = Clock::now();
      engineSeconds += std::chrono::duration<double>(t1 - t0).count();
      bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    engineScene.reset();
    bareScene.reset();
    state.ResumeTiming();
  }
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  state.counters["per_engine_step"] = engineSeconds / steps;
  state.counters["per_bare_step"] = bareSeconds / steps;
  state.counters["engine_over_bare"] = engineSeconds / bareSeconds;
}
BENCHMARK(BM_PhysicsStepOverBare)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
