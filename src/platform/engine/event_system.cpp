/*
 * Routes pointer presses, moves, releases and scrolling to overlays and user-interface components.
 * The public pointer calls tell the observers first, then Down, Move and Up work on an entry in
 * `pointers_` that lives from press to release. A hit test asks the overlays before the layout,
 * then climbs from the object hit to the first component that takes the action. The receiver is
 * kept by handle for the gesture, so later events reach it wherever the pointer is, and are
 * dropped once it is gone.
 */
#include "event_system.h"

#include <algorithm>
#include <cmath>

#include "check.h"
#include "component.h"
#include "engine_world.h"
#include "game_object.h"

namespace engine {

EventSystem::EventSystem(EngineWorld& world) : world_(world) {}

const UiLayout& EventSystem::layout() {
  // Rebuilt only on demand, when the layout no longer matches the world; `generation_` counts the
  // rebuilds.
  if (!layout_.Current(world_)) {
    layout_.Build(world_);
    ++generation_;
  }
  return layout_;
}

EventSystem::Hit EventSystem::HitAt(Vec2 at) {
  Hit hit;
  // Walked backwards, so the overlay added last is asked first. One that covers the point hides
  // the whole layout: `object` and `element` stay null.
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
    if ((*it)->Covers(at, &hit.overlayWhat)) {
      hit.overlay = *it;
      return hit;
    }
  const UiLayout& l = layout();
  int index = l.HitAt(at);
  if (index < 0) return hit;
  hit.element = &l.elements()[static_cast<size_t>(index)];
  hit.object = hit.element->object.Get();
  hit.backdrop = hit.element->kind == UiElement::Kind::Backdrop;
  return hit;
}

// Climbs from the object hit through its parents and returns the first living, enabled handler
// that `takes` accepts. A press on a label inside a button thus reaches the button when the label
// takes none. `drawn` receives the layout element of the receiver's object, which may be null, and
// is left untouched when nothing is found.
template <class Takes>
Component* EventSystem::Receiver(GameObject* hit, Takes takes, const UiElement** drawn) {
  for (GameObject* o = hit; o != nullptr; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (!c->IsAlive() || !c->enabled()) continue;
      auto* handler = dynamic_cast<PointerHandler*>(c.get());
      if (handler == nullptr || !takes(*handler)) continue;
      if (drawn != nullptr) *drawn = layout_.Find(*o);
      return c.get();
    }
  }
  return nullptr;
}

GameObject* EventSystem::PressTargetAt(Vec2 at) {
  Hit hit = HitAt(at);
  if (hit.object == nullptr || hit.backdrop) return nullptr;
  Component* c = Receiver(hit.object, [](const PointerHandler& h) { return h.TakesPress(); }, nullptr);
  return c ? &c->gameObject() : nullptr;
}

bool EventSystem::ReachableAtCentre(const GameObject& object, std::string* why, Vec2* centre) {
  auto fail = [why](std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
  };
  const UiElement* e = layout().Find(object);
  if (e == nullptr) return fail("not on screen");
  UiRect visible = e->rect.Intersect(e->clip).Intersect(UiRect::Screen());
  Vec2 c = e->rect.Centre();
  // Written before the remaining tests, so the caller gets the centre even when the answer is no.
  if (centre != nullptr) *centre = c;
  if (!visible.Contains(c)) return fail("not on screen");
  Hit hit = HitAt(c);
  if (hit.overlay != nullptr) return fail("covered by " + hit.overlayWhat);
  if (hit.object == nullptr) return fail("not on screen");
  bool inside = false;
  if (!hit.backdrop)
    for (const GameObject* o = hit.object; o != nullptr && !inside; o = o->parent()) inside = o == &object;
  if (!inside) return fail("covered by " + hit.object->name());
  // Landing on it is not enough: it, or what it is inside, must take the press.
  GameObject* target = PressTargetAt(c);
  // The taker must be the object or one of its ancestors. If a panel has a button at its centre,
  // the hit lies inside the panel but the button takes the press, so the panel is reported as
  // covered by the button.
  for (const GameObject* o = &object; o != nullptr; o = o->parent())
    if (o == target) return true;
  if (target == nullptr) return fail("covered by " + hit.object->name());
  return fail("covered by " + target->name());
}

PointerEvent EventSystem::EventFor(const Pointer& p, int id, const UiRect& rect, float unit) const {
  PointerEvent e;
  e.pointer = id;
  e.position = p.position;
  e.pressPosition = p.pressPosition;
  e.rect = rect;
  e.unit = unit;
  return e;
}

void EventSystem::Notify(PointerAction action, int pointer, Vec2 at) {
  // An observer may remove itself while it hears: walk a copy.
  std::vector<InputObserver*> now = observers_;
  for (InputObserver* o : now) o->OnPointer(action, pointer, at);
}

void EventSystem::PointerDown(int pointer, Vec2 at) {
  Notify(PointerAction::Down, pointer, at);
  Down(pointer, at, true);
}

void EventSystem::PointerMove(int pointer, Vec2 at) {
  // A mouse that moves with no button held only points: nothing hears it but the engine's axes.
  if (IsDown(pointer)) Notify(PointerAction::Move, pointer, at);
  Move(pointer, at);
}

void EventSystem::PointerUp(int pointer, Vec2 at) {
  if (IsDown(pointer)) Notify(PointerAction::Up, pointer, at);
  Up(pointer, at, true);
}

void EventSystem::Scroll(Vec2 at, float notches) {
  if (!std::isfinite(notches)) return;
  std::vector<InputObserver*> now = observers_;
  for (InputObserver* o : now) o->OnScroll(at, notches);
  Input& input = world_.input();
  Hit hit = HitAt(at);
  if (hit.overlay != nullptr) return;
  // The axis moves over empty space and backdrops too; only an overlay keeps the scroll from it.
  input.AddAxis("Mouse ScrollWheel", notches * kScrollAxisPerNotch);
  if (hit.object == nullptr || hit.backdrop) return;
  const UiElement* drawn = nullptr;
  Component* c = Receiver(hit.object, [](const PointerHandler& h) { return h.TakesScroll(); }, &drawn);
  if (c == nullptr) return;
  Pointer p;
  // A scroll has no press behind it, so a temporary pointer stands at the same point for both
  // positions.
  p.position = p.pressPosition = at;
  dynamic_cast<PointerHandler*>(c)->OnScroll(EventFor(p, kMouse, drawn ? drawn->rect : UiRect{}, drawn ? drawn->unit() : 1),
                                              notches);
}

int EventSystem::FreePointer(int from) const {
  // Ids below 1 are not handed out: from 0, with 1 and 2 down, the result is 3.
  int id = std::max(from, 1);
  while (pointers_.count(id) != 0) ++id;
  return id;
}

void EventSystem::Down(int pointer, Vec2 at, bool external) {
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
  // A second press of a pointer already down (a lost release) lets the first one go first.
  if (IsDown(pointer)) Up(pointer, pointers_[pointer].position, external);
  // Checked after a lost release was made good and before the new entry exists, so a pointer
  // pressed again can become primary again. A pointer held by an overlay is not primary and does
  // not stop the next one from becoming it.
  bool anyExternal = std::any_of(pointers_.begin(), pointers_.end(), [](const auto& p) { return p.second.primary; });
  Pointer& p = pointers_[pointer];
  p.position = p.pressPosition = at;
  Hit hit = HitAt(at);
  if (hit.overlay != nullptr) {
    p.overlay = hit.overlay;
    p.overlay->OnPointerDown(pointer, at);
    return;
  }
  if (external && !anyExternal) {
    p.primary = true;
    world_.input().PressButton(0);
  }
  GameObject* pressed = nullptr;
  if (hit.object != nullptr && !hit.backdrop) {
    const UiElement* drawn = nullptr;
    if (Component* c = Receiver(hit.object, [](const PointerHandler& h) { return h.TakesPress(); }, &drawn)) {
      p.press = c->Self<Component>();
      // Copied rather than kept as a pointer to the element, because the layout may be rebuilt
      // before the gesture ends.
      p.pressRect = drawn ? drawn->rect : UiRect{};
      p.pressUnit = drawn ? drawn->unit() : 1;
      pressed = &c->gameObject();
    }
    drawn = nullptr;
    // Searched separately from the press, so the two may differ: on a button inside a scrolling
    // list, the button can take the press and the list the drag.
    if (Component* c = Receiver(hit.object, [](const PointerHandler& h) { return h.TakesDrag(); }, &drawn)) {
      p.drag = c->Self<Component>();
      p.dragRect = drawn ? drawn->rect : UiRect{};
      p.dragUnit = drawn ? drawn->unit() : 1;
      // What takes both its press and its drags (a steering wheel) is dragged from the first move.
      p.dragging = p.drag.SameAs(p.press);
    }
  }
  // A press that nothing takes passes null here, which clears the selection.
  if (external) world_.SetSelectedUiObject(pressed);
  if (Component* c = p.press.Get()) {
    ++presses_;
    dynamic_cast<PointerHandler*>(c)->OnPointerDown(EventFor(p, pointer, p.pressRect, p.pressUnit));
  }
}

void EventSystem::Move(int pointer, Vec2 at) {
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;  // the mouse pointing without a button held
  Pointer& p = it->second;
  Vec2 delta{at.x - p.position.x, at.y - p.position.y};
  p.position = at;
  if (p.primary) {
    Input& input = world_.input();
    input.AddAxis("Mouse X", delta.x * kAxisPerUnit);
    // Screen y grows downwards while the axis grows upwards: a move from y 100 to 90 adds 10 times
    // kAxisPerUnit.
    input.AddAxis("Mouse Y", -delta.y * kAxisPerUnit);
  }
  if (p.overlay != nullptr) return;
  Component* drag = p.drag.Get();
  if (drag == nullptr) return;
  if (!p.dragging) {
    float dx = at.x - p.pressPosition.x, dy = at.y - p.pressPosition.y;
    // Measured from the press, not from the last move, so a slow drift adds up. Squares are
    // compared to spare the root: an offset of 6 and 8 gives 100, a distance of 10. Reaching the
    // threshold exactly starts the drag.
    if (dx * dx + dy * dy < kDragThreshold * kDragThreshold) return;
    p.dragging = true;
    // The drag takes the press over: what was pressed hears its release, without a click.
    if (Component* press = p.press.Get()) {
      PointerEvent up = EventFor(p, pointer, p.pressRect, p.pressUnit);
      up.cancelled = true;
      // Emptied before the handler runs, so Pressed already says no and the later Up sends no
      // second release.
      p.press.Reset();
      dynamic_cast<PointerHandler*>(press)->OnPointerUp(up);
    }
    p.press.Reset();
  }
  // Read again, because the release just delivered may have removed the drag's receiver.
  if ((drag = p.drag.Get()) == nullptr) return;
  PointerEvent e = EventFor(p, pointer, p.dragRect, p.dragUnit);
  // Holds only this move; the distance covered before the threshold is not made up for in the
  // first drag event.
  e.delta = delta;
  dynamic_cast<PointerHandler*>(drag)->OnDrag(e);
}

void EventSystem::Up(int pointer, Vec2 at, bool external) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler is called, so a handler that releases pointers or asks
  // Pressed finds this one gone, and the release is delivered once.
  Pointer p = it->second;
  pointers_.erase(it);
  // A release at an unusable position still counts, at the last known place; dropping it would
  // leave the pointer down.
  if (std::isfinite(at.x) && std::isfinite(at.y)) p.position = at;
  if (p.primary && external) world_.input().ReleaseButton(0);
  if (p.overlay != nullptr) {
    p.overlay->OnPointerUp(pointer, p.position);
    return;
  }
  // Empty once a drag has taken over from the press, so the end of such a drag is not announced to
  // its receiver.
  if (Component* press = p.press.Get()) {
    PointerEvent e = EventFor(p, pointer, p.pressRect, p.pressUnit);
    GameObject* over = PressTargetAt(p.position);
    // True only when a press at the release point would go to the same object; sliding off the
    // button before letting go gives false.
    e.over = over == &press->gameObject();
    dynamic_cast<PointerHandler*>(press)->OnPointerUp(e);
  }
}

void EventSystem::ReleaseAll() {
  // Observed as releases where the pointers are, so that a recording replays them.
  while (!pointers_.empty()) {
    // Fetched afresh each round, because the release erases this entry and a handler may release
    // others.
    auto it = pointers_.begin();
    PointerUp(it->first, it->second.position);
  }
}

bool EventSystem::Pressed(const GameObject& object) const {
  for (const auto& [id, p] : pointers_)
    if (Component* c = p.press.Get(); c != nullptr && &c->gameObject() == &object) return true;
  return false;
}

void EventSystem::AddOverlay(PointerOverlay* overlay) {
  if (ENGINE_EXPECT(overlay != nullptr, "an overlay to add")) overlays_.push_back(overlay);
}

void EventSystem::RemoveOverlay(PointerOverlay* overlay) {
  std::erase(overlays_, overlay);
  // Pointers the overlay had captured forget it, so their later moves and release do not call an
  // overlay that may be gone.
  for (auto& [id, p] : pointers_)
    if (p.overlay == overlay) p.overlay = nullptr;
}

uint64_t EventSystem::overlayVersion() const {
  uint64_t v = 0;
  for (const PointerOverlay* o : overlays_) v += o->version();
  return v;
}

void EventSystem::AddObserver(InputObserver* observer) {
  if (ENGINE_EXPECT(observer != nullptr, "an observer to add")) observers_.push_back(observer);
}

// Drops each entry of an observer that was added more than once; one that is not listed changes
// nothing.
void EventSystem::RemoveObserver(InputObserver* observer) { std::erase(observers_, observer); }

}  // namespace engine
