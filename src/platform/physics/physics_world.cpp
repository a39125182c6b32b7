#include "physics_world.h"

#include "bullet_access.h"

#include <LinearMath/btPoolAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <typeinfo>
#include <unordered_map>

#include "engine/call_boundary.h"
#include "engine/engine_world.h"
#include "engine/log.h"

namespace physics {

namespace {

// Collision groups: which kinds of collider can meet at all. Pairs that can never raise an
// event (static with static, kinematic with static, a lone trigger with a lone trigger) are
// filtered out before the narrow phase.
enum Group : int {
  kDynamic = 1 << 0,
  kStatic = 1 << 1,
  kKinematic = 1 << 2,
  kBodyTrigger = 1 << 3,
  kStaticTrigger = 1 << 4,
};
constexpr int kAll = kDynamic | kStatic | kKinematic | kBodyTrigger | kStaticTrigger;
int MaskOf(int group) {
  switch (group) {
    case kDynamic: return kAll;
    case kStatic: return kDynamic | kBodyTrigger;
    case kKinematic: return kDynamic | kBodyTrigger | kStaticTrigger;
    case kBodyTrigger: return kAll;
    case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger;
  }
  return 0;
}

// A point closer than this is a touch; the pair stays in contact while Bullet keeps any point.
constexpr btScalar kTouchDistance = 1e-3f;
// A body that may sleep falls asleep after this long (s) below Bullet's sleeping speeds.
constexpr btScalar kSettleSeconds = 0.5f;
// How near (m) beyond its next step's reach a moving body wakes a sleeping one, and the speed
// (m/s, rad/s) below which a body counts as standing still.
constexpr btScalar kStillSpeed = 0.05f;
constexpr btScalar kWakeMargin = 0.25f;

btVector3 Bt(const engine::Vec3& v) { return {v.x, v.y, v.z}; }
engine::Vec3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const engine::Quat& q) { return {q.x, q.y, q.z, q.w}; }
engine::Quat Quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btTransform WorldOf(const engine::Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }

// The physics sync's guard against poses that are not finite numbers (a body pushed past them by
// a force or a tune, or placed at one by code): Bullet never takes one in, the scene never gets
// one back. The body concerned is put back at its last finite pose, at rest, with an error line.
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const btQuaternion& q) {
  return std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}
bool Finite(const btTransform& t) { return Finite(t.getOrigin()) && Finite(t.getRotation()); }
bool Finite(const btRigidBody& b) {
  return Finite(b.getWorldTransform()) && Finite(b.getLinearVelocity()) && Finite(b.getAngularVelocity());
}

void Stop(btRigidBody& body, const btTransform& pose) {
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
}

void NotFinite(const engine::Component& c, const char* what) {
  engine::Log::Error("Physics: " + std::string(what) + " of \"" + c.gameObject().Path() +
                     "\" is not a finite number; it is put back at its last finite pose, at rest");
}

}  // namespace

struct BodyEntry;

struct ColliderEntry {
  engine::Handle<Collider> handle;
  uint64_t id = 0;
  std::unique_ptr<btBoxShape> shape;
  std::unique_ptr<btCollisionObject> object;  // its own object: static colliders and triggers
  BodyEntry* body = nullptr;                  // the body it moves with, if any
  bool inCompound = false;                    // a solid collider of a body: a child of its shape
  uint64_t seenVersion = 0;
};

struct BodyEntry {
  engine::Handle<Rigidbody> handle;
  uint64_t id = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> children;  // in compound child order
  uint64_t seenVersion = 0;
  bool maySleep = false;
  // A body that can sleep, asleep: Bullet holds it as a static object (no pairs with the
  // ground, nothing to predict, integrate or sort into islands) until a mover comes near.
  bool resting = false;
  btVector3 lastOrigin{0, 0, 0};  // where it was before the last step (a kinematic body's way)
  bool followedOnObject = false;  // a trigger of its own object follows its pose
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{BulletAccess::PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  template <class T>
  struct Registered {
    engine::Handle<T> handle;
    const T* key;  // identity only, for removal; never followed
  };
  std::vector<Registered<Collider>> colliders;
  std::vector<Registered<Rigidbody>> bodies;
  std::vector<std::unique_ptr<ColliderEntry>> colliderEntries;
  std::vector<std::unique_ptr<BodyEntry>> bodyEntries;
  std::vector<BodyEntry*> moving;  // the bodies not resting, kinematic ones too
  size_t restingCount = 0;         // and how many are
  std::map<uint64_t, ColliderEntry*> byId;
  std::map<const Rigidbody*, BodyEntry*> bodyByKey;  // registered bodies only
  bool dirty = true;
  uint64_t nextId = 1;
  uint64_t generation = 0;  // rebuilds so far

  using Pair = std::pair<uint64_t, uint64_t>;
  std::vector<Pair> contacts;  // in contact after the last step, sorted
  struct Entry {
    Pair pair;
    engine::Vec3 point;
  };
  std::vector<Entry> entries;  // raised by the last step, delivered by DeliverEvents

  Impl() { BulletAccess::Configure(world, broadphase); }
  ~Impl() { Clear(); }

  void Clear() {
    for (auto& c : colliderEntries)
      if (c->object) world.removeCollisionObject(c->object.get());
    for (auto& b : bodyEntries) world.removeRigidBody(b->body.get());
    for (auto& [object, entries] : followedObjects)
      if (entries.alive) Watch(*entries.alive.Get(), false);
    followedObjects.clear();
    colliderEntries.clear();
    bodyEntries.clear();
    moving.clear();
    restingCount = 0;
    byId.clear();
    bodyByKey.clear();
  }

  // What follows the pose of one object: its body, and the colliders with Bullet objects of
  // their own (statics and triggers).
  struct Followed {
    engine::Handle<engine::GameObject> alive;
    BodyEntry* body = nullptr;
    std::vector<ColliderEntry*> colliders;
  };
  std::unordered_map<const engine::GameObject*, Followed> followedObjects;
  std::vector<engine::GameObject*> moved;  // reused from step to step

  void Watch(engine::GameObject& object, bool on) { engine::EngineWorld::Of(object.world()).WatchTransform(object, on); }
  Followed& FollowedOf(engine::GameObject& object) {
    Followed& f = followedObjects[&object];
    if (!f.alive) {
      f.alive = object.handle();
      Watch(object, true);
    }
    return f;
  }

  static void Save(Rigidbody& rb, const BodyEntry& b) {
    rb.velocity_ = Vec(b.body->getLinearVelocity());
    rb.angularVelocity_ = Vec(b.body->getAngularVelocity());
    rb.asleep_ = b.resting || !b.body->isActive();
  }

  void SaveVelocities() {
    for (auto& b : bodyEntries)
      if (Rigidbody* rb = b->handle.Get()) Save(*rb, *b);
  }

  static bool MaySleep(const Rigidbody& rb) { return rb.canSleep && !rb.isKinematic; }

  // A sleeping body joins Bullet's world as a static object...
  void Rest(BodyEntry& b, bool inWorld = true) {
    btRigidBody& body = *b.body;
    if (b.resting) return;
    if (inWorld) world.removeRigidBody(&body);
    std::erase(moving, &b);
    ++restingCount;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    body.forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(&body, kStatic, MaskOf(kStatic));
    b.resting = true;
  }

  // ...and comes back as the dynamic body it is when it wakes.
  void Wake(BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (!b.resting) return;
    world.removeCollisionObject(&body);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    world.addRigidBody(&body, kDynamic, MaskOf(kDynamic));
    b.resting = false;
    --restingCount;
    moving.push_back(&b);
  }

  // Before a step: what a moving body could reach in it (its bounds, grown by twice its
  // motion in a step and a margin) wakes the sleeping bodies there, so that it always meets
  // them as the bodies they are. A kinematic body's motion is the way code moved it in the
  // last step. A body standing still wakes nothing: what rests against it stays asleep (and
  // holds like a static object) until it moves.
  std::vector<BodyEntry*> waking;
  void WakeNearMovers(float seconds) {
    struct Near : btBroadphaseAabbCallback {
      std::vector<BodyEntry*>& out;
      explicit Near(std::vector<BodyEntry*>& o) : out(o) {}
      bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == 1) {
          auto* b = static_cast<BodyEntry*>(object->getUserPointer());
          if (b->resting) out.push_back(b);
        }
        return true;
      }
    };
    if (restingCount == 0) return;
    waking.clear();
    Near near(waking);
    for (BodyEntry* b : moving) {
      const btRigidBody& body = *b->body;
      const btVector3& origin = body.getWorldTransform().getOrigin();
      const btVector3 moved = origin - b->lastOrigin;
      b->lastOrigin = origin;
      if (!body.isActive() || (body.getLinearVelocity().length2() < kStillSpeed * kStillSpeed &&
                               body.getAngularVelocity().length2() < kStillSpeed * kStillSpeed &&
                               moved.length2() < kStillSpeed * kStillSpeed * seconds * seconds))
        continue;
      btVector3 lo, hi;
      body.getAabb(lo, hi);
      for (const btVector3& motion : {body.getLinearVelocity() * (2 * seconds), moved * 2}) {
        lo.setMin(lo + motion);
        hi.setMax(hi + motion);
      }
      btVector3 reach(kWakeMargin, kWakeMargin, kWakeMargin);
      broadphase.aabbTest(lo - reach, hi + reach, near);
    }
    for (BodyEntry* b : waking) Wake(*b);
  }

  // After a step: the bodies that fell asleep in it rest.
  std::vector<BodyEntry*> fellAsleep;
  void RestTheSleeping() {
    fellAsleep.clear();
    for (BodyEntry* b : moving)
      if (b->maySleep && b->body->getActivationState() == ISLAND_SLEEPING) fellAsleep.push_back(b);
    for (BodyEntry* b : fellAsleep) Rest(*b);
  }

  // Builds the Bullet side anew from what is registered. Registrations are rare (objects coming
  // and going), so one rebuild keeps every mapping simple; velocities carry over.
  void Rebuild() {
    ++generation;
    SaveVelocities();
    Clear();
    std::erase_if(colliders, [](const Registered<Collider>& r) { return !r.handle; });
    std::erase_if(bodies, [](const Registered<Rigidbody>& r) { return !r.handle; });
    std::map<const Rigidbody*, BodyEntry*> bodyOf;
    for (const auto& r : bodies) {
      auto entry = std::make_unique<BodyEntry>();
      entry->handle = r.handle;
      entry->id = r.handle->id_;
      entry->compound = std::make_unique<btCompoundShape>();
      bodyOf[r.key] = entry.get();
      bodyEntries.push_back(std::move(entry));
    }
    for (const auto& r : colliders) {
      Collider* c = r.handle.Get();
      auto entry = std::make_unique<ColliderEntry>();
      entry->handle = r.handle;
      entry->id = c->id_;
      entry->shape = std::make_unique<btBoxShape>(Bt(c->WorldHalfExtents()));
      Rigidbody* rb = c->attachedRigidbody();
      auto it = rb ? bodyOf.find(rb) : bodyOf.end();
      entry->body = it == bodyOf.end() ? nullptr : it->second;
      if (entry->body != nullptr && !c->isTrigger) {
        // A child of the body's shape, placed relative to the body's object.
        const engine::Transform& bt = entry->body->handle->transform();
        engine::Quat inverse = bt.rotation().Inverse();
        engine::Vec3 local = inverse.Rotate(c->WorldCenter() - bt.position());
        engine::Quat localRotation = inverse * c->transform().rotation();
        btTransform pose(Bt(localRotation), Bt(local));
        if (!Finite(pose)) {
          NotFinite(*c, "the pose of the collider");
          pose.setIdentity();
        }
        entry->body->compound->addChildShape(pose, entry->shape.get());
        entry->body->children.push_back(entry.get());
        entry->inCompound = true;
      } else {
        int group = c->isTrigger ? (entry->body ? kBodyTrigger : kStaticTrigger) : kStatic;
        entry->object = std::make_unique<btCollisionObject>();
        entry->object->setCollisionShape(entry->shape.get());
        btTransform pose(Bt(c->transform().rotation()), Bt(c->WorldCenter()));
        if (!Finite(pose)) {
          NotFinite(*c, "the pose of the collider");
          pose.setIdentity();
        }
        entry->object->setWorldTransform(pose);
        int flags = group == kBodyTrigger ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        entry->object->setCollisionFlags(flags);
        // Static objects sleep, so that Bullet refreshes only the bounds of what moves at every
        // step and line cast; one moved by code has its bounds refreshed when it is synced.
        entry->object->setActivationState(group == kBodyTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        entry->object->setUserPointer(entry.get());
        entry->object->setUserIndex(0);
        entry->seenVersion = c->transform().version();
        world.addCollisionObject(entry->object.get(), group, MaskOf(group));
        FollowedOf(c->gameObject()).colliders.push_back(entry.get());
      }
      byId[entry->id] = entry.get();
      colliderEntries.push_back(std::move(entry));
    }
    for (auto& b : bodyEntries) {
      Rigidbody* rb = b->handle.Get();
      btScalar mass = rb->isKinematic ? 0 : (rb->mass > 0 ? rb->mass : 1);
      btVector3 inertia(0, 0, 0);
      if (mass > 0) {
        if (b->compound->getNumChildShapes() > 0) b->compound->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(mass, mass, mass);
      }
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->compound.get(), inertia);
      info.m_startWorldTransform = WorldOf(rb->transform());
      if (!Finite(info.m_startWorldTransform)) {
        NotFinite(*rb, "the pose of the body");
        info.m_startWorldTransform.setIdentity();
        rb->velocity_ = rb->angularVelocity_ = {};
      }
      b->body = std::make_unique<btRigidBody>(info);
      b->body->setUserPointer(b.get());
      b->body->setUserIndex(1);
      // Bodies that cannot sleep never do (a bus, a kinematic car).
      b->body->setActivationState(MaySleep(*rb) ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      int group = kDynamic;
      if (rb->isKinematic) {
        b->body->setCollisionFlags(b->body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        group = kKinematic;
      }
      if (!rb->useGravity) {
        b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->body->setGravity(btVector3(0, 0, 0));
      }
      if (rb->freezeRotation) b->body->setAngularFactor(0);
      b->maySleep = MaySleep(*rb);
      if (b->maySleep && rb->asleep_) {
        b->resting = false;
        Rest(*b, false);
      } else {
        moving.push_back(b.get());
        world.addRigidBody(b->body.get(), group, MaskOf(group));
        b->body->setLinearVelocity(Bt(rb->velocity_));
        b->body->setAngularVelocity(Bt(rb->angularVelocity_));
        if (!Finite(*b->body)) {
          NotFinite(*rb, "the velocity of the body");
          Stop(*b->body, b->body->getWorldTransform());
        }
      }
      b->seenVersion = rb->transform().version();
      b->lastOrigin = b->body->getWorldTransform().getOrigin();
      bodyByKey[rb] = b.get();
      Followed& followers = FollowedOf(rb->gameObject());
      followers.body = b.get();
      b->followedOnObject = !followers.colliders.empty();
    }
    dirty = false;
  }

  bool AnyGone() const {
    for (const auto& r : colliders)
      if (!r.handle) return true;
    for (const auto& r : bodies)
      if (!r.handle) return true;
    return false;
  }

  // The engine world whose objects are registered, and its tree version when the Bullet side
  // last caught up with it: unchanged, nothing was registered, removed or moved in the tree.
  engine::EngineWorld* followed = nullptr;
  uint64_t checkedTree = 0;

  void Follow(engine::World& world) {
    engine::EngineWorld* engineWorld = &engine::EngineWorld::Of(world);
    assert((followed == nullptr || followed == engineWorld) && "a physics world serves the objects of one engine world");
    followed = engineWorld;
  }

  // The Bullet side up to date with what is registered and where it is: objects moved by code
  // since the last step move in the physics world. A rebuild reads every pose; otherwise only
  // the objects the engine world listed as moved are looked at.
  void Prepare() {
    bool rebuilt = false;
    if (dirty || followed == nullptr || followed->treeVersion() != checkedTree) {
      if (dirty || AnyGone()) {
        Rebuild();
        rebuilt = true;
      }
      if (followed != nullptr) checkedTree = followed->treeVersion();
    }
    if (followed == nullptr) return;
    followed->TakeMovedTransforms(moved);
    if (rebuilt) return;
    for (engine::GameObject* object : moved) {
      auto it = followedObjects.find(object);
      if (it == followedObjects.end() || it->second.alive.Get() != object) continue;
      if (it->second.body != nullptr) SyncBody(*it->second.body);
      for (ColliderEntry* c : it->second.colliders) SyncCollider(*c);
    }
  }

  void SyncBody(BodyEntry& b) {
    Rigidbody* rb = b.handle.Get();
    if (rb == nullptr) return;
    uint64_t v = rb->transform().version();
    if (v == b.seenVersion) return;
    btTransform pose = WorldOf(rb->transform());
    if (!Finite(pose)) {
      // Placed at a pose that is no number: the body stays where the simulation has it.
      NotFinite(*rb, "the pose given to the body");
      Stop(*b.body, b.body->getWorldTransform());
      const btTransform& kept = b.body->getWorldTransform();
      rb->transform().SetPositionAndRotation(Vec(kept.getOrigin()), Quat(kept.getRotation()));
      b.seenVersion = rb->transform().version();
      return;
    }
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // A sleeping body stays asleep where it was put (Bullet refreshes only awake bodies' bounds).
    if (b.resting || !b.body->isActive()) world.updateSingleAabb(b.body.get());
    b.seenVersion = v;
  }

  void SyncCollider(ColliderEntry& c) {
    Collider* col = c.handle.Get();
    if (col == nullptr || !c.object) return;
    uint64_t v = col->transform().version();
    if (v == c.seenVersion) return;
    c.seenVersion = v;
    btTransform pose(Bt(col->transform().rotation()), Bt(col->WorldCenter()));
    if (!Finite(pose)) {
      NotFinite(*col, "the pose given to the collider");
      return;
    }
    c.object->setWorldTransform(pose);
    world.updateSingleAabb(c.object.get());
    c.seenVersion = v;
  }

  // The poses of the bodies that moved (those not resting) back to their objects. This move is
  // the physics world's own: the object is not listed as moved by code for it (it would only be
  // found up to date at the next step), unless a trigger on it follows its pose.
  void WriteBack() {
    for (BodyEntry* b : moving) {
      Rigidbody* rb = b->handle.Get();
      if (rb->isKinematic) continue;
      const btTransform& t = b->body->getWorldTransform();
      const btQuaternion rotation = t.getRotation();  // worked out once, for the check and the scene
      if (!Finite(t.getOrigin()) || !Finite(rotation) || !Finite(b->body->getLinearVelocity()) ||
          !Finite(b->body->getAngularVelocity())) {
        // The step took it past the finite numbers: back to the pose the scene still shows.
        NotFinite(*rb, "the pose the physics step gave the body");
        btTransform last = WorldOf(rb->transform());
        bool shown = Finite(last);
        Stop(*b->body, shown ? last : btTransform::getIdentity());
        if (!shown) {
          rb->transform().SetPositionAndRotation({}, {});
          b->seenVersion = rb->transform().version();
        }
        continue;
      }
      engine::GameObject& object = rb->gameObject();
      if (!b->followedOnObject) Watch(object, false);
      rb->transform().SetPositionAndRotation(Vec(t.getOrigin()), Quat(rotation));
      if (!b->followedOnObject) Watch(object, true);
      b->seenVersion = rb->transform().version();
    }
  }

  ColliderEntry* Resolve(const btCollisionObject* o, int index) const {
    if (o->getUserIndex() == 0) return static_cast<ColliderEntry*>(o->getUserPointer());
    auto* body = static_cast<BodyEntry*>(o->getUserPointer());
    if (body->children.empty()) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= body->children.size()) index = 0;
    return body->children[static_cast<size_t>(index)];
  }

  static bool HasBody(const ColliderEntry& e) { return e.body != nullptr; }
  static bool Dynamic(const ColliderEntry& e) { return e.body != nullptr && !e.body->handle->isKinematic; }

  // Whether a touching pair raises an event: solid pairs need a dynamic body, trigger pairs a
  // body on either side; a body never meets itself.
  static bool Counts(const ColliderEntry& a, const ColliderEntry& b) {
    if (a.body != nullptr && a.body == b.body) return false;
    bool trigger = a.handle->isTrigger || b.handle->isTrigger;
    return trigger ? (HasBody(a) || HasBody(b)) : (Dynamic(a) || Dynamic(b));
  }

  // Buffers reused from step to step: a step allocates nothing once the scene has settled.
  struct Touch {
    Pair pair;
    btScalar closest;
    engine::Vec3 point;
  };
  std::vector<Touch> touches;
  std::vector<Pair> nextContacts;

  void CollectContacts() {
    touches.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const size_t ofManifold = touches.size();
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        ColliderEntry* a = Resolve(m->getBody0(), pt.m_index0);
        ColliderEntry* b = Resolve(m->getBody1(), pt.m_index1);
        if (a == nullptr || b == nullptr || a == b || !Counts(*a, *b)) continue;
        Pair key = a->id < b->id ? Pair{a->id, b->id} : Pair{b->id, a->id};
        // A manifold's points mostly belong to one pair: each pair keeps its closest point of
        // the manifold, so that few are left to sort.
        auto same = std::find_if(touches.begin() + static_cast<std::ptrdiff_t>(ofManifold), touches.end(),
                                 [&](const Touch& t) { return t.pair == key; });
        if (same == touches.end()) touches.push_back(Touch{key, pt.getDistance(), Vec(pt.getPositionWorldOnB())});
        else if (pt.getDistance() < same->closest) *same = Touch{key, pt.getDistance(), Vec(pt.getPositionWorldOnB())};
      }
    }
    // By pair, the closest point first.
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
      return x.pair != y.pair ? x.pair < y.pair : x.closest < y.closest;
    });
    nextContacts.clear();
    for (size_t i = 0; i < touches.size(); ++i) {
      if (i > 0 && touches[i].pair == touches[i - 1].pair) continue;
      const Touch& t = touches[i];
      bool touching = t.closest <= kTouchDistance;
      bool was = std::binary_search(contacts.begin(), contacts.end(), t.pair);
      if (touching || was) nextContacts.push_back(t.pair);
      if (touching && !was) entries.push_back(Entry{t.pair, t.point});
    }
    contacts.swap(nextContacts);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::For(engine::World& face) {
  engine::EngineWorld& world = engine::EngineWorld::Of(face);
  // Asked several times a step: a type comparison (the class is final) instead of a dynamic cast.
  if (engine::PhysicsHook* hook = world.physics(); hook != nullptr && typeid(*hook) == typeid(PhysicsWorld))
    return static_cast<PhysicsWorld&>(*hook);
  auto created = std::make_unique<PhysicsWorld>();
  PhysicsWorld& ref = *created;
  world.SetPhysics(std::move(created));
  return ref;
}

void PhysicsWorld::Add(Collider& c) {
  impl_->Follow(c.world());
  c.id_ = impl_->nextId++;
  impl_->colliders.push_back({c.Self<Collider>(), &c});
  impl_->dirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
  std::erase_if(impl_->colliders, [&](const auto& r) { return r.key == &c; });
  impl_->dirty = true;
}

void PhysicsWorld::Add(Rigidbody& b) {
  impl_->Follow(b.world());
  b.id_ = impl_->nextId++;
  impl_->bodies.push_back({b.Self<Rigidbody>(), &b});
  impl_->dirty = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
  // It leaves with the velocity it had, for when it comes back.
  if (auto it = impl_->bodyByKey.find(&b); it != impl_->bodyByKey.end()) {
    Impl::Save(b, *it->second);
    impl_->bodyByKey.erase(it);
  }
  std::erase_if(impl_->bodies, [&](const auto& r) { return r.key == &b; });
  impl_->dirty = true;
}

void PhysicsWorld::Changed(Rigidbody& b) {
  // It keeps its velocity for when it is dynamic again; a kinematic body stands still meanwhile.
  if (auto it = impl_->bodyByKey.find(&b); it != impl_->bodyByKey.end()) Impl::Save(b, *it->second);
  impl_->dirty = true;
}

void PhysicsWorld::Step(float seconds) {
  Impl& s = *impl_;
  s.Prepare();
  s.WakeNearMovers(seconds);
  s.world.stepSimulation(seconds, 0);
  s.WriteBack();
  s.RestTheSleeping();
  s.CollectContacts();
}

void PhysicsWorld::DeliverEvents() {
  Impl& s = *impl_;
  if (s.entries.empty()) return;
  std::vector<Impl::Entry> entries;
  entries.swap(s.entries);
  std::sort(entries.begin(), entries.end(), [](const Impl::Entry& a, const Impl::Entry& b) { return a.pair < b.pair; });
  auto deliver = [](engine::GameObject& to, const auto& call) {
    for (size_t i = 0; i < to.components().size(); ++i) {
      engine::Component* c = to.components()[i].get();
      if (c->IsAlive()) call(*c);
    }
  };
  for (const Impl::Entry& e : entries) {
    auto ia = s.byId.find(e.pair.first), ib = s.byId.find(e.pair.second);
    if (ia == s.byId.end() || ib == s.byId.end()) continue;
    // Each side: the collider's object, and its body's object when that is another.
    for (int side = 0; side < 2; ++side) {
      ColliderEntry* self = side == 0 ? ia->second : ib->second;
      ColliderEntry* other = side == 0 ? ib->second : ia->second;
      Collider* mine = self->handle.Get();
      Collider* theirs = other->handle.Get();
      if (mine == nullptr || theirs == nullptr) break;
      std::vector<engine::GameObject*> targets{&mine->gameObject()};
      if (self->body != nullptr) {
        if (Rigidbody* rb = self->body->handle.Get(); rb != nullptr && &rb->gameObject() != targets.front())
          targets.push_back(&rb->gameObject());
      }
      bool trigger = mine->isTrigger || theirs->isTrigger;
      Collision collision{&theirs->gameObject(), theirs, e.point};
      engine::Handle<Collider> otherHandle = other->handle;
      for (engine::GameObject* target : targets) {
        if (!target->IsAlive()) continue;
        if (trigger) {
          deliver(*target, [&](engine::Component& c) {
            if (Collider* o = otherHandle.Get()) engine::CallInto(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(*o); });
          });
        } else {
          deliver(*target, [&](engine::Component& c) {
            engine::CallInto(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(collision); });
          });
        }
      }
    }
  }
}

bool PhysicsWorld::Linecast(const engine::Vec3& from, const engine::Vec3& to, RaycastHit* hit, unsigned layerMask,
                            bool hitTriggers) {
  Impl& s = *impl_;
  s.Prepare();
  s.world.updateAabbs();

  struct Closest : btCollisionWorld::RayResultCallback {
    const Impl& impl;
    unsigned mask;
    bool triggers;
    ColliderEntry* found = nullptr;
    Closest(const Impl& i, unsigned m, bool t) : impl(i), mask(m), triggers(t) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      ColliderEntry* e = impl.Resolve(r.m_collisionObject, child);
      if (e == nullptr || !e->handle) return m_closestHitFraction;
      Collider* c = e->handle.Get();
      int layer = c->gameObject().layer();
      if (layer < 0 || layer > 31 || !(mask & (1u << layer)) || (c->isTrigger && !triggers)) return m_closestHitFraction;
      if (r.m_hitFraction < m_closestHitFraction) {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        found = e;
      }
      return m_closestHitFraction;
    }
  } callback(s, layerMask, hitTriggers);
  callback.m_collisionFilterGroup = kAll;
  callback.m_collisionFilterMask = kAll;
  s.world.rayTest(Bt(from), Bt(to), callback);
  if (callback.found == nullptr) return false;
  if (hit != nullptr) {
    engine::Vec3 d = to - from;
    float f = callback.m_closestHitFraction;
    hit->point = from + d * f;
    hit->distance = d.Length() * f;
    hit->collider = callback.found->handle.Get();
    hit->gameObject = &hit->collider->gameObject();
  }
  return true;
}

bool PhysicsWorld::Touching(const engine::GameObject& a, const engine::GameObject& b) const {
  auto belongs = [](const ColliderEntry& e, const engine::GameObject& o) {
    Collider* c = e.handle.Get();
    if (c == nullptr) return false;
    if (&c->gameObject() == &o) return true;
    Rigidbody* rb = e.body ? e.body->handle.Get() : nullptr;
    return rb != nullptr && &rb->gameObject() == &o;
  };
  for (const auto& [x, y] : impl_->contacts) {
    auto ix = impl_->byId.find(x), iy = impl_->byId.find(y);
    if (ix == impl_->byId.end() || iy == impl_->byId.end()) continue;
    if ((belongs(*ix->second, a) && belongs(*iy->second, b)) || (belongs(*ix->second, b) && belongs(*iy->second, a)))
      return true;
  }
  return false;
}

float PhysicsWorld::Penetration(const Rigidbody& body, const engine::Vec3& offset) {
  Impl& s = *impl_;
  s.Prepare();
  auto it = s.bodyByKey.find(&body);
  if (it == s.bodyByKey.end() || it->second->compound->getNumChildShapes() == 0) return 0;
  const btRigidBody* self = it->second->body.get();
  // A probe with the body's own shape at the moved pose, tested against everything solid.
  btCollisionObject probe;
  probe.setCollisionShape(it->second->compound.get());
  btTransform moved = self->getWorldTransform();
  moved.setOrigin(moved.getOrigin() + Bt(offset));
  probe.setWorldTransform(moved);
  struct Deepest : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    btScalar depth = 0;
    explicit Deepest(const btCollisionObject* s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return other != self && other->hasContactResponse();
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      depth = std::max(depth, -point.getDistance());
      return 0;
    }
  } deepest(self);
  s.world.contactTest(&probe, deepest);
  return static_cast<float>(deepest.depth);
}

PhysicsWorld::PoolUse PhysicsWorld::poolUse() const {
  const btPoolAllocator* manifolds = impl_->dispatcher.getInternalManifoldPool();
  const btPoolAllocator* algorithms = impl_->config.getCollisionAlgorithmPool();
  return {impl_->dispatcher.getNumManifolds(), manifolds->getUsedCount(), algorithms->getUsedCount()};
}

engine::Vec3 PhysicsWorld::VelocityOf(const Rigidbody& b, bool angular) const {
  auto it = impl_->bodyByKey.find(&b);
  if (it == impl_->bodyByKey.end()) return angular ? b.angularVelocity_ : b.velocity_;
  const btRigidBody& body = *it->second->body;
  return Vec(angular ? body.getAngularVelocity() : body.getLinearVelocity());
}

void PhysicsWorld::SetVelocityOf(Rigidbody& b, const engine::Vec3& v, bool angular) {
  (angular ? b.angularVelocity_ : b.velocity_) = v;
  const bool moving = v.x != 0 || v.y != 0 || v.z != 0;
  auto it = impl_->bodyByKey.find(&b);
  if (it == impl_->bodyByKey.end()) {
    if (moving) b.asleep_ = false;  // it joins the world awake
    return;
  }
  if (moving) impl_->Wake(*it->second);
  btRigidBody& body = *it->second->body;
  if (angular) body.setAngularVelocity(Bt(v));
  else body.setLinearVelocity(Bt(v));
  if (moving && !body.isActive()) body.activate();
}

bool PhysicsWorld::Sleeping(const Rigidbody& b) const {
  auto it = impl_->bodyByKey.find(&b);
  if (it == impl_->bodyByKey.end()) return Impl::MaySleep(b) && b.asleep_;
  return it->second->resting || !it->second->body->isActive();
}

// --- for packages built on Bullet ------------------------------------------------------------

// Bullet's defaults (4096 of each) cost about 4.4 MB and 4 ms at every start, for scenes that
// keep a few dozen pairs in contact. Past a pool, Bullet allocates from the heap.
btDefaultCollisionConstructionInfo BulletAccess::PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::kPooledManifolds;
  info.m_defaultMaxCollisionAlgorithmPoolSize = PhysicsWorld::kPooledAlgorithms;
  return info;
}

void BulletAccess::Configure(btDiscreteDynamicsWorld& world, btDbvtBroadphase& broadphase) {
  world.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
  // Only what moves has its bounds refreshed at a step: static colliders sleep, and one moved by
  // code has its bounds refreshed when it is synced.
  world.setForceUpdateAllAabbs(false);
  // A moving object's bounds in the broadphase reach a quarter of its size ahead along its motion,
  // so that the tree is rebuilt around it every few steps rather than at every one.
  broadphase.setVelocityPrediction(0.5f);
  // A knocked prop settles quickly: it sleeps after half a second at rest (Bullet's default is
  // 2 s). Only bodies that may sleep ever do, so nothing else feels it.
  gDeactivationTime = kSettleSeconds;
}

btDiscreteDynamicsWorld& BulletAccess::World(PhysicsWorld& physics) {
  physics.impl_->Prepare();
  return physics.impl_->world;
}

btRigidBody* BulletAccess::Body(PhysicsWorld& physics, const Rigidbody& body) {
  auto it = physics.impl_->bodyByKey.find(&body);
  return it == physics.impl_->bodyByKey.end() ? nullptr : it->second->body.get();
}

uint64_t BulletAccess::Generation(const PhysicsWorld& physics) { return physics.impl_->generation; }

bool BulletAccess::IsTrigger(const btCollisionObject& object) { return !object.hasContactResponse(); }

int BulletAccess::Layer(const btCollisionObject& object) {
  const engine::GameObject* owner = nullptr;
  if (object.getUserIndex() == 0) {
    if (const Collider* c = static_cast<const ColliderEntry*>(object.getUserPointer())->handle.Get()) owner = &c->gameObject();
  } else if (const Rigidbody* rb = static_cast<const BodyEntry*>(object.getUserPointer())->handle.Get()) {
    owner = &rb->gameObject();
  }
  return owner != nullptr ? owner->layer() : 0;
}

}  // namespace physics
