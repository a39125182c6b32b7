// Physics: contacts and trigger entries raised once per contact, bodies without colliders or
// removed colliders raising nothing, line casts by layer, and runs that repeat exactly.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_world.h"
#include "physics/physics.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using ::testing::ElementsAre;

// Records the physics events its object receives, as "object>other:kind".
class ContactLog : public engine::Component {
 public:
  static inline std::vector<std::string> events;
  void OnCollisionEnter(const physics::Collision& c) override {
    events.push_back(gameObject().name() + ">" + c.gameObject->name() + ":collision");
  }
  void OnTriggerEnter(physics::Collider& other) override {
    events.push_back(gameObject().name() + ">" + other.gameObject().name() + ":trigger");
  }
  template <class B>
  static void Describe(B&) {}
};

struct BoxLayout {
  Vec3 position;
  Vec3 size{1, 1, 1};
  bool body = false;
  bool kinematic = false;
  bool trigger = false;
  bool gravity = true;
  int layer = 0;
  bool canSleep = false;
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    physics::RegisterTypes();
    engine::Register<ContactLog>("ContactLog");
    ContactLog::events.clear();
  }
  GameObject* Box(const std::string& name, const BoxLayout& layout) {
    GameObject* o = world.CreateObject(name);
    o->SetLayer(layout.layer);
    o->transform().SetPosition(layout.position);
    o->AddComponent<ContactLog>();
    if (layout.body) {
      auto* rb = o->AddComponent<physics::Rigidbody>();
      rb->isKinematic = layout.kinematic;
      rb->useGravity = layout.gravity;
      rb->canSleep = layout.canSleep;
    }
    auto* collider = o->AddComponent<physics::BoxCollider>();
    collider->size = layout.size;
    collider->isTrigger = layout.trigger;
    return o;
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Frame(1.0 / 60);
  }
  engine::EngineWorld world;
};

TEST_F(PhysicsTest, ABoxFallsOntoTheFloorWithOneEntryThoughItRestsThereForManySteps) {
  Box("floor", {.position = {0, 0, 0}, .size = {10, 1, 10}});
  GameObject* box = Box("box", {.position = {0, 3, 0}, .body = true});
  Run(4);
  EXPECT_NEAR(box->transform().position().y, 1.0f, 0.05f);
  // Each side once, in the order the colliders joined the world.
  EXPECT_THAT(ContactLog::events, ElementsAre("floor>box:collision", "box>floor:collision"));
  EXPECT_TRUE(physics::PhysicsWorld::For(world).Touching(*box, *world.FindObject("floor")));
}

// A prop that may sleep stands where it was put, even in the air, until something solid
// touches it; then it moves as any body does, and once at rest it sleeps again. A body that may
// not sleep never does. Setting its velocity wakes it; moving it by code does not.
TEST_F(PhysicsTest, ABodyThatMaySleepWaitsUntilTouchedAndSleepsAgainAtRest) {
  Box("floor", {.position = {0, -0.5f, 0}, .size = {40, 1, 40}});
  GameObject* prop = Box("prop", {.position = {0, 0.5f, 0}, .body = true, .canSleep = true});
  GameObject* hanging = Box("hanging", {.position = {8, 3, 0}, .body = true, .canSleep = true});
  GameObject* crate = Box("crate", {.position = {-8, 3, 0}, .body = true});
  auto* propBody = prop->GetComponent<physics::Rigidbody>();
  Run(3);
  EXPECT_TRUE(propBody->sleeping());
  EXPECT_NEAR(hanging->transform().position().y, 3.0f, 1e-6f) << "asleep where it was put";
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  EXPECT_FALSE(crate->GetComponent<physics::Rigidbody>()->sleeping()) << "at rest, yet awake";

  GameObject* ball = Box("ball", {.position = {-4, 0.5f, 0}, .size = {0.5f, 0.5f, 0.5f}, .body = true});
  ball->GetComponent<physics::Rigidbody>()->SetVelocity({8, 0, 0});
  Run(0.6);
  EXPECT_FALSE(propBody->sleeping());
  EXPECT_GT(prop->transform().position().x, 0.05f) << "pushed";
  Run(6);
  EXPECT_TRUE(propBody->sleeping()) << "at rest again";

  prop->transform().SetPosition({0, 4, 5});
  Run(2);
  EXPECT_NEAR(prop->transform().position().y, 4.0f, 1e-6f) << "asleep where it was put again";
  EXPECT_TRUE(physics::Linecast(world, {0, 4, 3}, {0, 4, 7}, nullptr)) << "its bounds moved with it";
  hanging->GetComponent<physics::Rigidbody>()->SetVelocity({0, 0.1f, 0});
  Run(2);
  EXPECT_NEAR(hanging->transform().position().y, 0.5f, 0.05f) << "woken by its velocity, it fell";
}

TEST_F(PhysicsTest, ABodyPassingThroughATriggerEntersItOnce) {
  Box("gate", {.position = {0, 0, 0}, .size = {1, 2, 2}, .trigger = true});
  GameObject* car = Box("car", {.position = {-3, 0, 0}, .body = true, .gravity = false});
  car->GetComponent<physics::Rigidbody>()->SetVelocity({5, 0, 0});
  Run(2);
  EXPECT_GT(car->transform().position().x, 3.0f) << "a trigger does not stop what passes through";
  EXPECT_THAT(ContactLog::events, ElementsAre("gate>car:trigger", "car>gate:trigger"));
}

TEST_F(PhysicsTest, ObjectsWithoutABodyNeverRaiseEntries) {
  Box("zone", {.position = {0, 0, 0}, .trigger = true});
  GameObject* crate = Box("crate", {.position = {-3, 0, 0}});
  Run(0.1);
  crate->transform().SetPosition({0, 0, 0});
  Run(0.5);
  EXPECT_TRUE(ContactLog::events.empty());
}

TEST_F(PhysicsTest, AKinematicBodyMovedByCodeEntersATriggerEachTimeItComesBack) {
  Box("spot", {.position = {0, 0, 0}, .size = {2, 2, 2}, .trigger = true});
  GameObject* bus = Box("bus", {.position = {-5, 0, 0}, .body = true, .kinematic = true});
  Run(0.1);
  bus->transform().SetPosition({0, 0, 0});
  Run(0.1);
  EXPECT_THAT(ContactLog::events, ElementsAre("spot>bus:trigger", "bus>spot:trigger"));
  bus->transform().SetPosition({-5, 0, 0});
  Run(0.1);
  bus->transform().SetPosition({0.5f, 0, 0});
  Run(0.1);
  EXPECT_EQ(ContactLog::events.size(), 4u);
  EXPECT_NEAR(bus->transform().position().x, 0.5f, 1e-5f) << "the physics step does not move a kinematic body";
}

TEST_F(PhysicsTest, LineCastsHitTheNearestColliderOfTheMaskOnly) {
  Box("wall", {.position = {5, 0, 0}, .size = {1, 4, 4}, .layer = 8});
  Box("post", {.position = {8, 0, 0}, .layer = 0});
  physics::RaycastHit hit;
  ASSERT_TRUE(physics::Linecast(world, {0, 0, 0}, {10, 0, 0}, &hit, 1u << 8));
  EXPECT_EQ(hit.gameObject->name(), "wall");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_FALSE(physics::Linecast(world, {0, 0, 0}, {10, 0, 0}, &hit, 1u << 3));
  ASSERT_TRUE(physics::Linecast(world, {0, 0, 0}, {10, 0, 0}, &hit, 1u << 0));
  EXPECT_EQ(hit.gameObject->name(), "post");
  EXPECT_FALSE(physics::Linecast(world, {0, 0, 0}, {4, 0, 0}, &hit, ~0u)) << "the segment ends before the wall";
}

// How deep a body would sink, moved by hand: into a wall by how far it is pushed in, into
// nothing (its own colliders, a trigger, open space) not at all.
TEST_F(PhysicsTest, APenetrationIsHowDeepAMovedBodyWouldSinkIntoOthers) {
  GameObject* mover = Box("mover", {.position = {0, 0, 0}, .size = {2, 2, 2}, .body = true, .kinematic = true});
  Box("wall", {.position = {3, 0, 0}, .size = {2, 4, 4}});
  Box("zone", {.position = {0, 0, 3}, .size = {2, 2, 2}, .trigger = true});
  const auto& body = *mover->GetComponent<physics::Rigidbody>();
  struct Case {
    Vec3 offset;
    float depth;
  };
  for (const Case& c : {Case{{0, 0, 0}, 0}, Case{{0.5f, 0, 0}, 0}, Case{{1.3f, 0, 0}, 0.3f}, Case{{1.8f, 0, 0}, 0.8f},
                        Case{{0, 0, 2.5f}, 0}, Case{{-4, 0, 0}, 0}})
    EXPECT_NEAR(physics::Penetration(world, body, c.offset), c.depth, 0.02f)
        << c.offset.x << " " << c.offset.y << " " << c.offset.z;
}

// A static collider follows its ancestors: moved with its parent, or given a new parent, it is
// hit where it now stands at once, though static colliders are not refreshed at every step.
TEST_F(PhysicsTest, AStaticColliderMovedThroughItsParentIsHitWhereItNowStands) {
  GameObject* holder = world.CreateObject("holder");
  GameObject* wall = Box("wall", {.position = {5, 0, 0}, .size = {1, 4, 4}});
  wall->SetParent(holder);
  Run(0.1);
  physics::RaycastHit hit;
  auto hitAt = [&](float z) { return physics::Linecast(world, {0, 0, z}, {10, 0, z}, &hit); };
  ASSERT_TRUE(hitAt(0));
  holder->transform().SetPosition({0, 0, 10});
  EXPECT_FALSE(hitAt(0)) << "the wall left with its parent";
  ASSERT_TRUE(hitAt(10));
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  GameObject* other = world.CreateObject("other");
  other->transform().SetPosition({0, 0, -10});
  wall->SetParent(other);
  Run(0.05);
  EXPECT_FALSE(hitAt(10));
  EXPECT_TRUE(hitAt(-10)) << "a new parent keeps the local place: the wall is under it now";
}

TEST_F(PhysicsTest, RemovedDeactivatedOrDisabledCollidersLeaveTheWorldAtOnce) {
  GameObject* floor = Box("floor", {.position = {0, 0, 0}, .size = {10, 1, 10}});
  GameObject* zone = Box("zone", {.position = {0, 3, 0}, .size = {4, 1, 4}, .trigger = true});
  GameObject* box = Box("box", {.position = {0, 6, 0}, .body = true});
  zone->SetActive(false);
  Run(0.5);
  world.Destroy(floor);
  physics::RaycastHit hit;
  bool hitSomething = physics::PhysicsWorld::For(world).Linecast({0, 10, 0}, {0, -5, 0}, &hit, ~0u, false);
  EXPECT_TRUE(hitSomething && hit.gameObject == box) << "the falling box is hit, the removed floor is not";
  Run(2);
  EXPECT_LT(box->transform().position().y, -1.0f) << "the floor went with its object";
  EXPECT_TRUE(ContactLog::events.empty());

  // A disabled collider raises nothing either.
  GameObject* pad = Box("pad", {.position = {0, -20, 0}, .size = {10, 1, 10}});
  pad->GetComponent<physics::BoxCollider>()->SetEnabled(false);
  Run(2);
  EXPECT_TRUE(ContactLog::events.empty());
}

TEST_F(PhysicsTest, NothingMovesWhileTimeStands) {
  GameObject* box = Box("box", {.position = {0, 5, 0}, .body = true});
  world.SetTimeScale(0);
  Run(1);
  EXPECT_FLOAT_EQ(box->transform().position().y, 5.0f);
}

// More boxes resting on one floor than Bullet's pools hold pairs for: the pairs past the pools
// come from the heap, and every one still enters once and is released when it ends.
TEST_F(PhysicsTest, MorePairsInContactThanThePoolsHoldEachEnterOnce) {
  constexpr int kBoxes = physics::PhysicsWorld::kPooledManifolds + 60;
  GameObject* floor = Box("floor", {.position = {0, 0, 0}, .size = {60, 1, 60}});
  std::vector<GameObject*> boxes;
  for (int i = 0; i < kBoxes; ++i)
    boxes.push_back(Box("box" + std::to_string(i), {.position = {(i % 18) * 2.0f - 17, 1.1f, (i / 18) * 2.0f - 17}, .body = true}));
  Run(1);
  physics::PhysicsWorld& physicsWorld = physics::PhysicsWorld::For(world);
  physics::PhysicsWorld::PoolUse use = physicsWorld.poolUse();
  EXPECT_EQ(use.manifolds, kBoxes);
  EXPECT_EQ(use.pooledManifolds, physics::PhysicsWorld::kPooledManifolds) << "the manifold pool ran out";
  EXPECT_EQ(use.pooledAlgorithms, physics::PhysicsWorld::kPooledAlgorithms) << "the algorithm pool ran out";
  for (GameObject* box : boxes) {
    EXPECT_EQ(std::count(ContactLog::events.begin(), ContactLog::events.end(), box->name() + ">floor:collision"), 1)
        << box->name();
    EXPECT_TRUE(physicsWorld.Touching(*box, *floor)) << box->name();
  }
  EXPECT_EQ(ContactLog::events.size(), 2u * kBoxes);

  world.Destroy(floor);
  Run(0.1);
  use = physicsWorld.poolUse();
  EXPECT_EQ(use.manifolds, 0);
  EXPECT_EQ(use.pooledManifolds, 0);
  EXPECT_EQ(use.pooledAlgorithms, 0);
}

// The same scene, inputs and frame times: the same positions and the same events in order.
std::pair<std::vector<float>, std::vector<std::string>> Scene() {
  engine::EngineWorld world;
  ContactLog::events.clear();
  auto box = [&](const std::string& name, Vec3 p, Vec3 size, bool body) {
    GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(p);
    o->AddComponent<ContactLog>();
    if (body) o->AddComponent<physics::Rigidbody>();
    o->AddComponent<physics::BoxCollider>()->size = size;
    return o;
  };
  box("floor", {0, 0, 0}, {20, 1, 20}, false);
  std::vector<GameObject*> crates;
  for (int i = 0; i < 12; ++i)
    crates.push_back(box("crate" + std::to_string(i), {(i % 4) * 0.6f, 2.0f + i * 1.1f, (i / 4) * 0.3f}, {1, 1, 1}, true));
  crates[0]->GetComponent<physics::Rigidbody>()->SetVelocity({1, 0, 0.5f});
  for (int i = 0; i < 240; ++i) world.Frame(1.0 / 60);
  std::vector<float> positions;
  for (GameObject* c : crates) {
    Vec3 p = c->transform().position();
    positions.insert(positions.end(), {p.x, p.y, p.z});
  }
  return {positions, ContactLog::events};
}

TEST_F(PhysicsTest, ARunRepeatsExactly) {
  auto first = Scene();
  auto second = Scene();
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
  EXPECT_GT(first.second.size(), 12u);
}

}  // namespace

namespace {

// A pose or velocity that is not a finite number, given by code or reached in a step, never
// enters the simulation or comes back into the scene: one error line, and the body is put back at
// its last finite pose, at rest. The other bodies go on.
TEST_F(PhysicsTest, APoseThatIsNoNumberIsAnErrorLineAndAResetOfThatBody) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Box("Floor", {.position = {0, -0.5f, 0}, .size = {20, 1, 20}});
  GameObject* crate = Box("Crate", {.position = {0, 2, 0}, .body = true});
  GameObject* other = Box("Other", {.position = {5, 2, 0}, .body = true});
  auto finite = [](const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
  auto errors = [](uint64_t from) {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::Since(from))
      if (l.channel == engine::LogChannel::Error) out.push_back(l.text);
    return out;
  };
  for (int i = 0; i < 10; ++i) world.Frame(0.02);
  Vec3 settled = crate->transform().position();

  uint64_t mark = engine::Log::NextSeq();
  crate->transform().SetPosition({nan, 1, 0});
  world.Frame(0.02);
  EXPECT_THAT(errors(mark), ElementsAre("Physics: the pose given to the body of \"Crate\" is not a finite number; it is put "
                                        "back at its last finite pose, at rest"));
  EXPECT_TRUE(finite(crate->transform().position()));
  EXPECT_LT((crate->transform().position() - settled).Length(), 0.05f);

  mark = engine::Log::NextSeq();
  crate->GetComponent<physics::Rigidbody>()->SetVelocity({0, std::numeric_limits<float>::infinity(), 0});
  float otherBefore = other->transform().position().y;
  for (int i = 0; i < 5; ++i) world.Frame(0.02);
  EXPECT_THAT(errors(mark), ElementsAre("Physics: the pose the physics step gave the body of \"Crate\" is not a finite number; "
                                        "it is put back at its last finite pose, at rest"));
  EXPECT_TRUE(finite(crate->transform().position()));
  EXPECT_TRUE(finite(crate->GetComponent<physics::Rigidbody>()->velocity()));
  EXPECT_LE(other->transform().position().y, otherBefore);

  mark = engine::Log::NextSeq();
  Box("Placed", {.position = {nan, 0, 0}, .body = true});
  world.Frame(0.02);
  EXPECT_FALSE(errors(mark).empty());
  EXPECT_TRUE(finite(world.FindObject("Placed")->transform().position()));
}

}  // namespace
