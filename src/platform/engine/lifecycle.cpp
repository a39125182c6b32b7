/*
 * Owns the object trees as shared pointers, rooted in sceneRoots_ and keptRoots_, while the hook
 * lists, the start queue and the removal queues hold raw pointers into them. A component enters
 * through Attach, is enabled by EnabledChanged, which queues its Start, and is then walked by
 * RunStep for each hook its type has. Removal takes two stages: Destroy sets removed_ at once,
 * which makes the walks skip the entry, and DestroyPending later runs the last steps and frees the
 * memory. Raw pointers must therefore leave the lists, through PurgeRemoved, before their owners
 * let go.
 */
#include "lifecycle.h"

#include <algorithm>

#include "call_boundary.h"
#include "check.h"
#include "component.h"
#include "engine_world.h"
#include "game_object.h"
#include "log.h"

namespace engine {

Lifecycle::Lifecycle(EngineWorld& world) : world_(world) {}

Lifecycle::~Lifecycle() = default;

void Lifecycle::DestroyAll() {
  ++world_.treeVersion_;
  // Every object gets its disable and destroy steps, as at the end of a run of the game.
  DestroyPending();
  std::vector<std::shared_ptr<GameObject>> doomed = std::move(sceneRoots_);
  doomed.insert(doomed.end(), keptRoots_.begin(), keptRoots_.end());
  // Both root lists are empty before any step runs, so a disable or destroy step that calls
  // Roots() finds none of the doomed objects.
  sceneRoots_.clear();
  keptRoots_.clear();
  DestroyNow(doomed);
}

void Lifecycle::UnloadActiveScene() {
  ++world_.treeVersion_;
  std::vector<std::shared_ptr<GameObject>> doomed = std::move(sceneRoots_);
  sceneRoots_.clear();
  // Marks every root before the first step runs, so a step in one tree already sees the other
  // trees as removed, and a Destroy call on them returns without queuing a pointer that is about
  // to dangle.
  for (auto& root : doomed) MarkRemoved(*root);
  DestroyNow(doomed);
  ++activeSlot_;
}

// --- the phases of the frame ----------------------------------------------------------------

void Lifecycle::RunFixedStep() { RunStep<&Component::FixedUpdate>(fixedList_, "FixedUpdate"); }
void Lifecycle::RunUpdate() { RunStep<&Component::Update>(updateList_, "Update"); }
void Lifecycle::RunLateUpdate() { RunStep<&Component::LateUpdate>(lateList_, "LateUpdate"); }

// Every step of a component runs through CallInto (call_boundary.h): what escapes it ends that
// step alone.
template <void (Component::*Step)()>
void Lifecycle::RunStep(std::vector<Component*>& list, const char* name) {
  // Components attached during the phase join the lists after it; removed ones are skipped
  // here and purged when they are destroyed.
  inPhase_ = true;
  // The length and positions hold for the whole walk: while inPhase_ is set, Attach leaves new
  // components in attachedDuringPhase_, and PurgeRemoved blanks entries instead of erasing them.
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    if (c == nullptr || c->removed_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    CallInto(*c, name, [&] { (c->*Step)(); });
  }
  // Must be cleared before PurgeRemoved below, which would otherwise blank the entries again
  // rather than close the gaps.
  inPhase_ = false;
  if (compactAfterPhase_) {
    compactAfterPhase_ = false;
    PurgeRemoved();
  }
  // Comes after the compaction because the search in MergeAttached reads type_ of the entries
  // already in a list, and an empty slot there would be a null dereference.
  if (!attachedDuringPhase_.empty()) MergeAttached();
}

void Lifecycle::MergeAttached() {
  if (attachedDuringPhase_.empty()) return;
  std::vector<Component*> attached;
  attached.swap(attachedDuringPhase_);
  auto insert = [](std::vector<Component*>& list, Component* c) {
    // Sorted by execution order, ties by creation; a new component is the newest of its order.
    auto at = std::upper_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) {
      return a->type_->executionOrder < b->type_->executionOrder;
    });
    // With execution orders 0, 0, 10 in the list, a new component of order 0 goes in at index 2,
    // behind its equals and before the 10.
    list.insert(at, c);
  };
  for (Component* c : attached) {
    if (c->removed_) continue;
    unsigned hooks = c->type_->hooks;
    if (hooks & kHookFixedUpdate) insert(fixedList_, c);
    if (hooks & kHookUpdate) insert(updateList_, c);
    if (hooks & kHookLateUpdate) insert(lateList_, c);
  }
}

void Lifecycle::RunStartPhase() {
  // Repeats until no Start step has queued another component, so one that is attached and enabled
  // by a Start gets its own Start in this same phase. Sorting holds within a batch only: a late
  // arrival runs after the whole earlier batch, even with a lower execution order.
  while (!startQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    // Cleared for the entries about to be filtered out too: a component dropped here because it is
    // disabled can then be queued again by EnabledChanged when it is next enabled.
    for (Component* c : batch) c->inStartQueue_ = false;
    std::erase_if(batch, [](const Component* c) {
      return c->removed_ || c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_;
    });
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
      if (a->type_->executionOrder != b->type_->executionOrder)
        return a->type_->executionOrder < b->type_->executionOrder;
      // For example, (order 5, seq 1), (order 0, seq 9) and (order 0, seq 4) run as seq 4, seq 9,
      // seq 1.
      return a->creationSeq_ < b->creationSeq_;
    });
    for (Component* c : batch) {
      // An earlier start step may have disabled or removed this one.
      if (c->removed_ || c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
      // Set before the call, so a Start that disables and re-enables its own component does not
      // queue a second Start.
      c->started_ = true;
      CallInto(*c, "Start", [&] { c->Start(); });
    }
  }
}

// --- the object trees -------------------------------------------------------------------------

GameObject* Lifecycle::CreateObject(std::string name, GameObject* parent) {
  ++world_.treeVersion_;
  auto object = std::make_shared<GameObject>(world_, std::move(name));
  GameObject* raw = object.get();
  if (parent != nullptr) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(object));
  } else {
    raw->scene_ = activeSlot_;
    raw->activeInHierarchy_ = true;
    sceneRoots_.push_back(std::move(object));
  }
  return raw;
}

int Lifecycle::SlotFor(const GameObject* parent) const { return parent != nullptr ? parent->scene_ : activeSlot_; }

std::vector<GameObject*> Lifecycle::Roots() const {
  std::vector<GameObject*> roots;
  for (auto& r : sceneRoots_)
    if (!r->removed_) roots.push_back(r.get());
  for (auto& r : keptRoots_)
    if (!r->removed_) roots.push_back(r.get());
  return roots;
}

void Lifecycle::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (o.removed_) return;
    visit(o);
    // The size is read again on each turn, so children that visit adds under this object are
    // walked too. Roots it adds are not, since Roots() below returns a list made beforehand.
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (GameObject* root : Roots()) walk(*root);
}

void Lifecycle::AddFieldDefault(const TypeInfo& type, const FieldInfo& field, Json value) {
  // Only the addresses of type and field are kept, so both must outlive every later Attach.
  // Components that already exist are not changed.
  fieldDefaults_.push_back(FieldDefault{&type, &field, std::move(value)});
}

void Lifecycle::Destroy(GameObject& object) {
  ++world_.treeVersion_;
  // Keeps an object from being queued twice. A descendant of a removed object stops here as well,
  // because MarkRemoved has flagged the whole subtree.
  if (object.removed_) return;
  MarkRemoved(object);
  pendingDestroy_.push_back(&object);
}

void Lifecycle::Destroy(Component& component) {
  ++world_.treeVersion_;
  if (component.removed_) return;
  // enableCalled_ stays as it is, which is how DestroyPending knows that an OnDisable is still
  // owed.
  component.removed_ = true;
  component.CancelInvoke();
  component.StopAllCoroutines();
  pendingDestroyComponents_.push_back(&component);
}

void Lifecycle::KeepAcrossLoads(GameObject& object) {
  ++world_.treeVersion_;
  if (object.removed_) return;
  if (object.parent_ != nullptr) {
    Log::Error("\"" + object.name() + "\" cannot be kept across scene loads: only root objects can");
    return;
  }
  if (object.scene_ == kKeptScene) return;
  auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& r) { return r.get() == &object; });
  if (it == sceneRoots_.end()) return;
  keptRoots_.push_back(std::move(*it));
  sceneRoots_.erase(it);
  // The whole subtree changes slot, so an object later created under any of its descendants takes
  // the kept slot from its parent.
  SetSceneSlot(object, kKeptScene);
}

// --- changes asked for by objects and components ------------------------------------------



Component* Lifecycle::Attach(GameObject& object, const TypeInfo& type, bool runSteps) {
  ++world_.treeVersion_;
  ENGINE_EXPECT(type.create != nullptr, "this type has no component part to create (abstract or statics only)");
  if (!type.create) return nullptr;
  std::shared_ptr<Component> c = type.create();
  c->owner_ = &object;
  c->type_ = &type;
  c->creationSeq_ = nextCreationSeq_++;
  Component* raw = c.get();
  if (!fieldDefaults_.empty()) {
    NoObjectRefs refs(world_.assets());
    // Runs before Awake, so that step already sees the configured values. Defaults are read in the
    // order they were added, the last one for a field coming last.
    for (const FieldDefault& d : fieldDefaults_)
      if (type.IsA(*d.type)) d.field->ops->read(d.field->slot(raw), d.value, refs);
  }
  object.components_.push_back(std::move(c));
  attachedDuringPhase_.push_back(raw);
  if (!inPhase_) MergeAttached();
  // Otherwise awoken_ stays false, and Awake waits until RunEnableSteps reaches the component.
  if (runSteps && object.activeInHierarchy_) {
    // Set before the call: if Awake switches its object off and on again, the nested
    // RunEnableSteps must not run Awake a second time.
    raw->awoken_ = true;
    CallInto(*raw, "Awake", [&] { raw->Awake(); });
    EnabledChanged(*raw);
  }
  return raw;
}

void Lifecycle::RunEnableSteps(GameObject& object) {
  // Creation and enable steps back to back, component by component. A step may deactivate the
  // object or add components; the index loop sees the additions and the checks see the rest.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy_ || object.removed_) return;
    Component* c = object.components_[i].get();
    if (c->removed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      CallInto(*c, "Awake", [&] { c->Awake(); });
    }
    EnabledChanged(*c);
  }
}

void Lifecycle::EnabledChanged(Component& c) {
  ++world_.treeVersion_;
  // enableCalled_ records which of the two steps ran last. Comparing it with the wanted state
  // makes OnEnable and OnDisable alternate, and a call that changes nothing runs no step.
  bool shouldBeOn = c.enabled_ && c.awoken_ && !c.removed_ && c.owner_->activeInHierarchy_;
  if (shouldBeOn && !c.enableCalled_) {
    // Set first, so that an OnEnable which disables its own component gets its OnDisable from the
    // nested call. The component is still queued below, and RunStartPhase filters it out if it is
    // still disabled.
    c.enableCalled_ = true;
    CallInto(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_ && !c.inStartQueue_) {
      c.inStartQueue_ = true;
      startQueue_.push_back(&c);
    }
  } else if (!shouldBeOn && c.enableCalled_) {
    c.enableCalled_ = false;
    CallInto(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Lifecycle::ActivationChanged(GameObject& object) {
  ++world_.treeVersion_;
  // Settle the flags of the whole subtree first, then run the steps in hierarchy order, so a
  // step that looks around sees the final state.
  std::vector<GameObject*> changed;
  std::function<void(GameObject&, bool)> settle = [&](GameObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_ && !o.removed_;
    // An unchanged flag means nothing below changes either. Switching off A, whose child B is
    // already off by its own activeSelf_, records A alone and leaves the tree under B untouched.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    changed.push_back(&o);
    for (auto& child : o.children_) settle(*child, now);
  };
  bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  settle(object, parentActive);
  for (GameObject* o : changed) {
    // Reads the flag as it is now, not as it was settled: an earlier step may have toggled this
    // object again. A repeated pass is harmless, since awoken_ and enableCalled_ block steps that
    // have already run.
    if (o->activeInHierarchy_) {
      RunEnableSteps(*o);
    } else {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        EnabledChanged(*c);
        // Coroutines end with deactivation, even on a component that was disabled already. Delayed
        // calls are not cancelled here, unlike in MarkRemoved.
        c->StopAllCoroutines();
      }
    }
  }
}

void Lifecycle::MarkRemoved(GameObject& object) {
  ++world_.treeVersion_;
  object.removed_ = true;
  for (auto& c : object.components_) {
    c->removed_ = true;
    c->CancelInvoke();
    c->StopAllCoroutines();
  }
  for (auto& child : object.children_) MarkRemoved(*child);
  if (world_.selectedUiObject() == nullptr) world_.SetSelectedUiObject(nullptr);
}




// A subtree leaving or joining a parent takes its watched objects out of or into the counts of
// its ancestors (GameObject::watchedBelow_).
void Lifecycle::Unlink(GameObject& object) {
  // A watched object with two watched descendants takes 3 off the count of each ancestor.
  const int watched = (object.transformWatched_ ? 1 : 0) + object.watchedBelow_;
  for (GameObject* p = object.parent_; p != nullptr && watched > 0; p = p->parent_) p->watchedBelow_ -= watched;
  auto take = [&](std::vector<std::shared_ptr<GameObject>>& list) {
    std::erase_if(list, [&](const std::shared_ptr<GameObject>& o) { return o.get() == &object; });
  };
  // The owning list is found from parent_ and scene_, so callers change those only after Unlink.
  // The erased entry may be the last reference, so they also hold a shared_ptr across the call.
  if (object.parent_ != nullptr) take(object.parent_->children_);
  else if (object.scene_ == kKeptScene) take(keptRoots_);
  else take(sceneRoots_);
}

void Lifecycle::SetSceneSlot(GameObject& object, int slot) {
  object.scene_ = slot;
  for (auto& child : object.children_) SetSceneSlot(*child, slot);
}

void Lifecycle::Reparent(GameObject& object, GameObject* parent) {
  ++world_.treeVersion_;
  std::shared_ptr<GameObject> keep = object.shared_from_this();
  Unlink(object);
  object.parent_ = parent;
  const int watched = (object.transformWatched_ ? 1 : 0) + object.watchedBelow_;
  for (GameObject* p = parent; p != nullptr && watched > 0; p = p->parent_) p->watchedBelow_ += watched;
  // Without a parent the object joins the active scene even if it was kept before, so the next
  // UnloadActiveScene destroys it.
  int slot = parent != nullptr ? parent->scene_ : activeSlot_;
  if (parent != nullptr) parent->children_.push_back(std::move(keep));
  else sceneRoots_.push_back(std::move(keep));
  SetSceneSlot(object, slot);
}

void Lifecycle::DestroyPending() {
  // Destroy steps may remove more objects; they are destroyed in this same pass.
  while (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty()) {
    std::vector<Component*> components;
    components.swap(pendingDestroyComponents_);
    for (Component* c : components) {
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        CallInto(*c, "OnDisable", [&] { c->OnDisable(); });
      }
      if (c->awoken_) CallInto(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    // Holds the components until the end of this pass: PurgeRemoved still reads removed_ through
    // the raw pointers in the hook lists.
    std::vector<std::shared_ptr<Component>> freed;
    for (Component* c : components) {
      auto& list = c->owner_->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        freed.push_back(std::move(*it));
        list.erase(it);
      }
    }
    purgeNeeded_ = purgeNeeded_ || !components.empty();

    std::vector<GameObject*> objects;
    objects.swap(pendingDestroy_);
    std::vector<std::shared_ptr<GameObject>> doomed;
    for (GameObject* o : objects) {
      // An object whose ancestor is also doomed goes with that ancestor.
      bool ancestorDoomed = false;
      // Both can be queued when a child is destroyed before its parent. Destroying the child here
      // as well would run its OnDestroy twice.
      for (GameObject* p = o->parent_; p != nullptr; p = p->parent_)
        if (std::find(objects.begin(), objects.end(), p) != objects.end()) ancestorDoomed = true;
      if (ancestorDoomed) continue;
      std::shared_ptr<GameObject> keep = o->shared_from_this();
      Unlink(*o);
      o->parent_ = nullptr;
      doomed.push_back(std::move(keep));
    }
    DestroyNow(doomed);
    if (purgeNeeded_) PurgeRemoved();
  }
}

void Lifecycle::DestroyNow(std::vector<std::shared_ptr<GameObject>>& doomed) {
  ++world_.treeVersion_;
  if (doomed.empty()) return;
  std::vector<GameObject*> order;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    order.push_back(&o);
    for (auto& child : o.children_) collect(*child);
  };
  for (auto& root : doomed) collect(*root);
  for (GameObject* o : order) {
    // DestroyAll comes here without MarkRemoved, so the flags are set in this walk. All OnDisable
    // steps finish before the first OnDestroy, parents ahead of their children.
    o->removed_ = true;
    for (auto& c : o->components_) {
      c->removed_ = true;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        CallInto(*c, "OnDisable", [&] { c->OnDisable(); });
      }
    }
  }
  for (GameObject* o : order)
    for (auto& c : o->components_) {
      if (c->awoken_) CallInto(*c, "OnDestroy", [&] { c->OnDestroy(); });
      // Repeated after the steps, because OnDisable or OnDestroy may have scheduled new calls or
      // routines.
      c->CancelInvoke();
      c->StopAllCoroutines();
    }
  purgeNeeded_ = true;
  // Must come before doomed.clear(), which can free the components whose removed_ flag the purge
  // reads.
  PurgeRemoved();
  doomed.clear();
}

void Lifecycle::PurgeRemoved() {
  ++world_.treeVersion_;
  auto gone = [](const Component* c) { return c == nullptr || c->removed_; };
  for (std::vector<Component*>* list : {&fixedList_, &updateList_, &lateList_}) {
    if (inPhase_) {
      // A step is walking these lists by position (a template failed to load during it, say):
      // removed entries become empty slots, so that nothing shifts under the walk; the step
      // compacts them when it ends.
      for (Component*& c : *list)
        if (gone(c)) c = nullptr;
      compactAfterPhase_ = true;
    } else {
      std::erase_if(*list, gone);
    }
  }
  // These two can be erased from even during a phase, because RunStartPhase and MergeAttached swap
  // them into a local list before walking.
  std::erase_if(startQueue_, gone);
  std::erase_if(attachedDuringPhase_, gone);
  purgeNeeded_ = false;
}

}  // namespace engine
