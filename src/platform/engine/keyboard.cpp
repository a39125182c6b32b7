/*
 * Turns named keys into fingers on screen controls. LoadTable has to fill the bindings before a
 * key can act. Press and Release edit the list of keys down; for a hold binding both then call
 * Follow, which works out the wanted controls afresh from that whole list through Choose and
 * Matches, and sends Up, Down and Move to the event system. Upkeep runs Follow again once the
 * layout or the overlays have changed. A click binding bypasses Follow and leaves no finger
 * behind.
 */
#include "keyboard.h"

#include <algorithm>

#include "button.h"
#include "engine_world.h"
#include "event_system.h"
#include "log.h"

namespace engine {

namespace {

// Finger ids of the keys, far from the mouse's, the touches' and the scenarios'.
constexpr int kFirstKeyFinger = 1 << 20;

}  // namespace

std::string Keyboard::ReadTarget(const Json& t, const Assets& assets, bool hold, Target& into) {
  if (!t.is_object()) return "a target is {\"component\": ...} or {\"button\": ...}";
  NoObjectRefs refs(assets);
  for (const auto& item : t.items())
    if (item.key() != "component" && item.key() != "where" && item.key() != "drag" && item.key() != "button" &&
        item.key() != "arg")
      return "unknown target key \"" + item.key() + "\" (component, where, drag, button, arg)";
  // When a target has both "component" and "button", the component wins: this branch returns
  // before the button is looked at.
  if (auto c = t.find("component"); c != t.end()) {
    if (!c->is_string()) return "\"component\": expected a type name";
    into.component = TypeRegistry::Find(c->get<std::string>());
    if (into.component == nullptr) return "unknown component type \"" + c->get<std::string>() + "\"";
    if (auto w = t.find("where"); w != t.end()) {
      if (!w->is_object()) return "\"where\": expected {\"field\": value, ...}";
      for (const auto& f : w->items()) {
        const FieldInfo* field = into.component->FindField(f.key());
        if (field == nullptr) return into.component->name + " has no field \"" + f.key() + "\"";
        try {
          // Matches compares this stored value with what Write gives for the live field, so the
          // two have to be in the same form.
          into.where.emplace_back(field, field->ops->Normalize(f.value(), refs));
        } catch (const FieldError& e) {
          return "\"where\": " + f.key() + ": " + e.what();
        }
      }
    }
    if (auto d = t.find("drag"); d != t.end()) {
      // A click goes down and up at one point and never uses the drag, so a drag there is refused.
      if (!hold) return "\"drag\" belongs to a key that holds";
      if (!d->is_array() || d->size() != 2) return "\"drag\": expected [dx, dy]";
      try {
        into.drag = {JsonToFloat((*d)[0]), JsonToFloat((*d)[1])};
      } catch (const FieldError& e) {
        return "\"drag\": " + std::string(e.what());
      }
    }
    return "";
  }
  auto b = t.find("button");
  if (b == t.end() || !b->is_string()) return "a target names a \"component\" or a \"button\": \"Type.operation\"";
  const std::string ref = b->get<std::string>();
  // Splits at the last dot, so "A.B.Run" gives type "A.B" and operation "Run". Without a dot the
  // type stays null and the next check reports it.
  size_t dot = ref.rfind('.');
  into.buttonType = dot == std::string::npos ? nullptr : TypeRegistry::Find(ref.substr(0, dot));
  if (into.buttonType == nullptr) return "\"button\": expected Type.operation, got \"" + ref + "\"";
  into.operation = into.buttonType->FindOperation(ref.substr(dot + 1));
  if (into.operation == nullptr) return into.buttonType->name + " has no operation \"" + ref.substr(dot + 1) + "\"";
  if (auto a = t.find("arg"); a != t.end()) {
    try {
      into.arg = into.operation->ParseArg(*a);
      into.hasArg = true;
    } catch (const FieldError& e) {
      return "\"arg\": " + std::string(e.what());
    }
  }
  return "";
}

Keyboard::Keyboard(EngineWorld& world, EventSystem& events) : world_(world), events_(events) {}

std::string Keyboard::LoadTable(const Json& doc, const std::string& file) {
  bindings_.clear();
  // Entries before the bad one are already stored, so a failure drops them too and no half-read
  // table stays in use.
  auto fail = [&](const std::string& what) {
    bindings_.clear();
    return file + ": " + what;
  };
  auto keys = doc.is_object() ? doc.find("keys") : doc.end();
  if (!doc.is_object() || keys == doc.end() || !keys->is_array()) return fail("expected {\"keys\": [...]}");
  for (size_t i = 0; i < keys->size(); ++i) {
    const Json& entry = (*keys)[i];
    const std::string at = "keys[" + std::to_string(i) + "]";
    if (!entry.is_object()) return fail(at + ": expected {\"keys\": [...], \"hold\" or \"click\": [...]}");
    Binding b;
    auto names = entry.find("keys");
    if (names == entry.end() || !names->is_array() || names->empty()) return fail(at + ": \"keys\": expected a list of key names");
    for (const Json& n : *names) {
      if (!n.is_string() || n.get<std::string>().empty()) return fail(at + ": \"keys\": expected key names");
      if (BindingOf(n.get<std::string>()) != nullptr) return fail(at + ": key \"" + n.get<std::string>() + "\" is bound twice");
      b.keys.push_back(n.get<std::string>());
    }
    auto hold = entry.find("hold"), click = entry.find("click");
    // Equal results mean that both are present or both are missing; either is an error.
    if ((hold == entry.end()) == (click == entry.end())) return fail(at + ": expected one of \"hold\" and \"click\"");
    for (const auto& item : entry.items())
      if (item.key() != "keys" && item.key() != "hold" && item.key() != "click")
        return fail(at + ": unknown key \"" + item.key() + "\" (keys, hold, click)");
    b.hold = hold != entry.end();
    const Json& targets = b.hold ? *hold : *click;
    if (!targets.is_array() || targets.empty()) return fail(at + ": expected a list of targets");
    for (size_t j = 0; j < targets.size(); ++j) {
      Target t;
      if (std::string e = ReadTarget(targets[j], world_.assets(), b.hold, t); !e.empty())
        return fail(at + ": target " + std::to_string(j) + ": " + e);
      b.targets.push_back(std::move(t));
    }
    bindings_.push_back(std::move(b));
  }
  return "";
}

const Keyboard::Binding* Keyboard::BindingOf(std::string_view key) const {
  for (const Binding& b : bindings_)
    if (std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end()) return &b;
  return nullptr;
}

bool Keyboard::Knows(std::string_view key) const { return BindingOf(key) != nullptr; }

std::vector<std::string> Keyboard::KeyNames() const {
  std::vector<std::string> names;
  for (const Binding& b : bindings_) names.insert(names.end(), b.keys.begin(), b.keys.end());
  return names;
}

bool Keyboard::IsDown(std::string_view key) const { return std::find(down_.begin(), down_.end(), key) != down_.end(); }

bool Keyboard::Matches(const Target& t, GameObject& object) const {
  for (const auto& c : object.components()) {
    if (!c->IsAlive() || !c->enabled()) continue;
    if (t.component != nullptr) {
      if (!c->Type().IsA(*t.component)) continue;
      // An empty "where" passes, since all_of is true for no conditions: any enabled component of
      // the type then matches.
      bool all = std::all_of(t.where.begin(), t.where.end(), [&](const auto& w) {
        return w.first->ops->Write(w.first->slot(c.get())) == w.second;
      });
      if (all) return true;
    } else if (auto* button = dynamic_cast<Button*>(c.get())) {
      if (!button->interactable) continue;
      for (const ButtonBinding& binding : button->onClick) {
        Component* target = binding.target.Get();
        // The bound component may be of a type derived from the named one, and operations are
        // compared by name. A target without "arg" accepts whatever argument the button passes.
        if (target != nullptr && binding.operation != nullptr && target->Type().IsA(*t.buttonType) &&
            binding.operation->name == t.operation->name && (!t.hasArg || binding.arg == t.arg))
          return true;
      }
    }
  }
  return false;
}

Keyboard::Choice Keyboard::Choose(const Binding& binding) {
  Choice choice;
  const std::vector<UiElement>& elements = events_.layout().elements();
  // Walks from the last element to the first, so that the topmost match is found first. Testing
  // before the decrement keeps the unsigned index from wrapping: size 3 visits 2, 1, 0.
  for (size_t i = elements.size(); i-- > 0;) {
    const UiElement& e = elements[i];
    GameObject* o = e.kind == UiElement::Kind::Node ? e.object.Get() : nullptr;
    if (o == nullptr) continue;
    for (const Target& t : binding.targets) {
      if (!Matches(t, *o)) continue;
      Vec2 centre;
      // Reachability depends on the object and not on the target, so the remaining targets are
      // skipped and the search goes on with the element below.
      if (!events_.ReachableAtCentre(*o, nullptr, &centre)) break;
      choice.object = o;
      choice.centre = centre;
      // The table gives the drag as a part of the control's size: 0.5 on a control 200 wide
      // becomes 100 screen units.
      choice.drag = {t.drag.x * e.rect.width(), t.drag.y * e.rect.height()};
      return choice;
    }
  }
  return choice;
}

// Compares the controls wanted by the keys now down with the fingers already placed, and sends
// just the differences. Calling it again with nothing changed sends no events.
void Keyboard::Follow() {
  struct Want {
    GameObject* object;
    Vec2 centre, drag;
  };
  std::vector<Want> wanted;
  for (const std::string& key : down_) {
    const Binding* b = BindingOf(key);
    if (b == nullptr || !b->hold) continue;
    Choice c = Choose(*b);
    if (c.object == nullptr) continue;
    // Keys that choose the same object share one entry: drags of -100 and +100 cancel, and the
    // finger rests where it was pressed.
    auto same = std::find_if(wanted.begin(), wanted.end(), [&](const Want& w) { return w.object == c.object; });
    if (same == wanted.end()) wanted.push_back({c.object, c.centre, c.drag});
    else same->drag = {same->drag.x + c.drag.x, same->drag.y + c.drag.y};
  }
  // Fingers on what no key wants any more come up first.
  for (size_t i = 0; i < fingers_.size();) {
    GameObject* on = fingers_[i].on.Get();
    // A finger whose object is gone yields null here and is lifted like one that is no longer
    // wanted.
    bool kept = on != nullptr && std::any_of(wanted.begin(), wanted.end(), [&](const Want& w) { return w.object == on; });
    if (kept) {
      ++i;
      continue;
    }
    // Copied because the erase destroys the entry, which leaves the list before Up is sent. The
    // index stays put, as the next finger has moved into this slot.
    Finger f = fingers_[i];
    fingers_.erase(fingers_.begin() + static_cast<long>(i));
    events_.Up(f.id, f.at, false);
  }
  for (const Want& w : wanted) {
    auto f = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& x) { return x.on.Get() == w.object; });
    if (f == fingers_.end()) {
      // Takes the lowest free id from the base upwards: with base and base + 2 in use, the new
      // finger gets base + 1.
      int id = kFirstKeyFinger;
      while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& x) { return x.id == id; })) ++id;
      fingers_.push_back(Finger{id, w.object->handle(), w.centre, w.centre});
      events_.Down(id, w.centre, false);
      // The push may have moved the vector's storage, so the iterator is taken again.
      f = fingers_.end() - 1;
    }
    // Measured from the pressed point and not from the current one, so repeated calls don't add
    // up: pressed at x 300 with a drag of -100, the finger stays at 200, and goes back to 300 once
    // the drag is no longer wanted.
    Vec2 to{f->pressedAt.x + w.drag.x, f->pressedAt.y + w.drag.y};
    if (!(to == f->at)) {
      f->at = to;
      events_.Move(f->id, to);
    }
  }
  // Records the state these fingers were placed for, which lets Upkeep do nothing until one of the
  // counters differs.
  seenLayout_ = events_.layoutGeneration();
  seenOverlays_ = events_.overlayVersion();
}

void Keyboard::NotifyKey(std::string_view key, bool down) {
  // Iterates over a copy, so an observer that changes the list during the call does not upset the
  // loop.
  std::vector<InputObserver*> now = events_.observers();
  for (InputObserver* o : now) o->OnKey(std::string(key), down);
}

// True means that the table knows the key, even when no control could be reached and nothing was
// clicked.
bool Keyboard::Press(std::string_view key) {
  const Binding* b = BindingOf(key);
  if (b == nullptr) return false;
  if (IsDown(key)) return true;
  // Observers hear of the key before it joins the list, so IsDown still answers false inside
  // OnKey. Release keeps the same order, and there it still answers true.
  NotifyKey(key, true);
  down_.emplace_back(key);
  if (b->hold) {
    Follow();
    return true;
  }
  Choice c = Choose(*b);
  if (c.object != nullptr) {
    // One below the first id Follow hands out, so a click cannot collide with a finger that a held
    // key keeps down.
    int id = kFirstKeyFinger - 1;
    events_.Down(id, c.centre, false);
    events_.Up(id, c.centre, false);
  }
  return true;
}

bool Keyboard::Release(std::string_view key) {
  const Binding* b = BindingOf(key);
  if (b == nullptr) return false;
  auto it = std::find(down_.begin(), down_.end(), key);
  if (it == down_.end()) return true;
  NotifyKey(key, false);
  down_.erase(it);
  // The key has to be off the list by now, since Follow reads it. The finger stays down if another
  // held key still chooses the same control.
  if (b->hold) Follow();
  return true;
}

// Releases the latest key first. The name is copied because Release erases the very string it
// would otherwise be looking at.
void Keyboard::ReleaseAll() {
  while (!down_.empty()) Release(std::string(down_.back()));
}

void Keyboard::Upkeep() {
  // A finger still placed counts as work even when no hold key is down, so that Follow can lift
  // it.
  if (fingers_.empty() && std::none_of(down_.begin(), down_.end(), [&](const std::string& k) {
        const Binding* b = BindingOf(k);
        return b != nullptr && b->hold;
      }))
    return;
  if (events_.layoutGeneration() == seenLayout_ && events_.overlayVersion() == seenOverlays_) return;
  Follow();
}

}  // namespace engine
