// Scenario rows of what a player does with the pointer and the keys, through the engine's one
// input path (engine/event_system.h, keyboard.h): clicks at an object's centre or at a point,
// fingers held on controls, raw pointer and wheel events (as a recorded session writes them),
// keys; the check of whether a click would reach something; and the state digest of a session.
// `tap` and `press` stay direct calls, for set-up.
#include <cstdio>

#include "engine/event_system.h"
#include "engine/keyboard.h"
#include "scenario_rows.h"
#include "state_hash.h"

namespace app {

using engine::GameObject;
using engine::Vec2;

namespace {

// The fingers a scenario's `hold` put down, by what they hold.
struct HeldFingers {
  // One finger per successful lookup by `hold`. The object is kept as a handle rather than a
  // pointer, because frames may run between `hold` and `release`; `pointer` and `at` are what
  // PointerUp will need later.
  struct Finger {
    // Compared with the resolved object on `release`, so the two rows may spell the reference
    // differently as long as both resolve to the same object.
    engine::Handle<GameObject> on;
    int pointer = 0;
    // The point where the finger went down. `release` lifts it here and does not work out the
    // centre again, so an object that has moved or been covered since then still gets its finger
    // lifted.
    Vec2 at;
  };
  // In the order the fingers went down, newest last; `release` relies on this when it searches
  // from the back.
  std::vector<Finger> fingers;
};

// The buttons of the loaded scenes bound to `type.operation` (with `arg` when given) that are
// active in the hierarchy; with `pressable`, only those that can be pressed now.
std::vector<GameObject*> BoundButtons(engine::EngineWorld& world, const engine::TypeInfo& type, const engine::OperationInfo& op,
                                      const engine::OpArg* arg, bool pressable) {
  std::vector<GameObject*> found;
  // Walks the objects of the world and collects each match once. The pointers are raw, so the
  // result is for use straight away, before a frame or an input event can change the scene.
  world.ForEachObject([&](GameObject& o) {
    auto* b = o.GetComponent<engine::Button>();
    // With `pressable` false, a button that is shown but cannot be pressed now still counts.
    // `expect clickable` needs that to answer "not interactable" instead of finding nothing.
    if (b == nullptr || !b->isActiveAndEnabled() || (pressable && !b->CanPress())) return;
    for (const auto& binding : b->onClick) {
      engine::Component* t = binding.target.Get();
      // IsA lets a binding to a component of a derived type match the base type's name, and
      // operations are compared by name, not by address. A null `arg` accepts a binding whatever
      // its argument is.
      if (t != nullptr && t->Type().IsA(type) && binding.operation != nullptr && binding.operation->name == op.name &&
          (arg == nullptr || binding.arg == *arg)) {
        found.push_back(&o);
        // Leaves the lambda for this object only. A button with two matching bindings is therefore
        // counted once and does not look like two buttons to ClickTarget.
        return;
      }
    }
  });
  return found;
}

// What `click`, `expect clickable` and their kin name: `Type.operation [ARG]` (the one button
// bound to it, as `press` finds it) or a reference. Null with `error` when it names nothing;
// null with no error for an operation no button shows now (when `noneIsError` is false).
GameObject* ClickTarget(ScenarioContext& s, const Operand& what, const Operand* argOperand, bool pressable, bool noneIsError,
                        std::string& error) {
  const std::string& text = what.text();
  // Splits at the last dot, so "A.B.Open" gives type "A.B" and operation "Open". Without a dot, or
  // when the type is unknown, `type` stays null and the text is handled as a reference.
  size_t dot = text.rfind('.');
  const engine::TypeInfo* type = dot == std::string::npos ? nullptr : engine::TypeRegistry::Find(text.substr(0, dot));
  const engine::OperationInfo* op = type ? type->FindOperation(text.substr(dot + 1)) : nullptr;
  // A dot alone does not make the text an operation: a reference that contains one lands here too
  // and goes to Resolve. An argument makes sense only for an operation, so it is refused before
  // that.
  if (op == nullptr) {
    if (argOperand != nullptr && argOperand->present) {
      error = text + " is not Type.operation, so it takes no argument";
      return nullptr;
    }
    return s.Resolve(text, error);
  }
  engine::OpArg arg;
  bool withArg = argOperand != nullptr && argOperand->present;
  // ParseArg reports a bad argument by throwing; it is turned into `error` here so that callers
  // have one way to learn of a failure.
  if (withArg) {
    try {
      arg = op->ParseArg(argOperand->value);
    } catch (const std::exception& e) {
      error = e.what();
      return nullptr;
    }
  }
  // `pressable` can change how many are found. With two active buttons bound to the operation and
  // one of them interactable, `click` gets that one, while `expect clickable`, which passes false,
  // gets two and ends in the error below.
  std::vector<GameObject*> buttons = BoundButtons(s.game().world(), *type, *op, withArg ? &arg : nullptr, pressable);
  if (buttons.size() == 1) return buttons.front();
  // The one case of null without an error, which CheckClickable reads as "not shown". Two or more
  // matches are an error whatever `noneIsError` says, since picking one would be a guess.
  if (buttons.empty() && !noneIsError) return nullptr;
  // Appended piece by piece: GCC 12 takes `" " + std::string&&` for an overlapping copy (-Wrestrict).
  error = std::string("expected one active") + (pressable ? ", interactable" : "") + " button bound to " + text;
  if (withArg) error.append(" ").append(arg.ToString());
  error.append(", got ").append(std::to_string(buttons.size()));
  return nullptr;
}

// A click at the centre of the object's on-screen rectangle, through the hit test: it goes to
// whatever is on top. A check: it fails when what took it is not the object or inside it.
void Click(ScenarioContext& s, const Command& c) {
  std::string error;
  // The same function serves both `click` rows; the one without ARG has a single operand, so the
  // size is tested before the second is read.
  GameObject* o = ClickTarget(s, c.operands[0], c.operands.size() > 1 ? &c.operands[1] : nullptr, true, true, error);
  if (o == nullptr) {
    s.Fail(error);
    return;
  }
  engine::EventSystem& events = s.game().world().events();
  std::string why;
  Vec2 centre;
  // Asked before the pointer goes down, because the click itself may close, move or destroy what
  // was hit. After the events, `o` is not used again and the message is built from the operand's
  // text.
  bool reached = events.ReachableAtCentre(*o, &why, &centre);
  // Told apart by the exact text that ReachableAtCentre writes, so the two must stay in step. In
  // this case no pointer event is sent; when the object is merely covered, the click still goes
  // out and the row fails afterwards.
  if (why == "not on screen") {
    s.Fail(c.operands[0].text() + " is not on screen");
    return;
  }
  int pointer = events.FreePointer();
  events.PointerDown(pointer, centre);
  events.PointerUp(pointer, centre);
  if (reached) s.Pass();
  else s.Fail(c.operands[0].text() + " is " + why);
}

// Serves both rows and tells them apart by the command's name. The fingers live in the scenario's
// state, so a `release` finds what an earlier `hold` stored.
void HoldOrRelease(ScenarioContext& s, const Command& c) {
  GameObject* o = ResolveOrFail(s, c);
  if (o == nullptr) return;
  engine::EventSystem& events = s.game().world().events();
  auto& held = s.State<HeldFingers>().fingers;
  const std::string& ref = c.operands[0].text();
  if (c.name == "release") {
    // From the back, so that with two fingers on one object the later one is lifted first, and a
    // second `release` lifts the other.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
      if (it->on.Get() == o) {
        // Copied before the erase, which would leave `it` pointing at a removed element.
        HeldFingers::Finger f = *it;
        // A reverse iterator's base() is one element past the one it refers to, so it is advanced
        // by one first. With three fingers and `it` at the last, next(it).base() is the position
        // of index 2, the element to erase.
        held.erase(std::next(it).base());
        events.PointerUp(f.pointer, f.at);
        s.Pass();
        return;
      }
    s.Fail(ref + " is not held");
    return;
  }
  std::string why;
  Vec2 centre;
  bool reached = events.ReachableAtCentre(*o, &why, &centre);
  if (why == "not on screen") {
    s.Fail(ref + " cannot be held: it is not on screen");
    return;
  }
  int pointer = events.FreePointer();
  events.PointerDown(pointer, centre);
  // Stored even when something else took the press: the finger is down in the event system by
  // then, and a later `release` of the same reference must be able to lift it.
  held.push_back({o->handle(), pointer, centre});
  if (reached) s.Pass();
  else s.Fail(ref + " is " + why);
}

void Key(ScenarioContext& s, const Command& c) {
  engine::Keyboard& keyboard = s.game().world().keyboard();
  const std::string& key = c.operands[0].text();
  // Checked first so that a misspelt name fails with the list of known keys, separated by commas,
  // instead of passing unnoticed.
  if (!keyboard.Knows(key)) {
    std::string known;
    for (const std::string& k : keyboard.KeyNames()) known += (known.empty() ? "" : ", ") + k;
    s.Fail("no key \"" + key + "\" in the key table (config/keys.json" + (known.empty() ? "" : ": " + known) + ")");
    return;
  }
  // Read without a size test, unlike in Click: the operand is optional within a single row, and
  // its absence shows in `present`.
  const Operand& how = c.operands[1];
  // Without a second word all three steps run in this order, and the frame between them lets the
  // game see the key held down. With `down` or `up` just that half runs and no frame passes, so
  // the scenario decides how long the key is held.
  if (!how.present || how.IsWord("down")) keyboard.Press(key);
  if (!how.present) s.game().Frame();
  if (!how.present || how.IsWord("up")) keyboard.Release(key);
}

void PointerEvent(ScenarioContext& s, const Command& c) {
  engine::EventSystem& events = s.game().world().events();
  // The number is taken as written and not from FreePointer, so that the down, move and up rows of
  // one gesture refer to the same pointer. The row limits it to 0 to 1e6, which fits an int.
  int pointer = static_cast<int>(c.operands[1].integer);
  Vec2 at{static_cast<float>(c.operands[2].number), static_cast<float>(c.operands[3].number)};
  const Operand& action = c.operands[0];
  if (action.IsWord("down")) events.PointerDown(pointer, at);
  else if (action.IsWord("move")) events.PointerMove(pointer, at);
  else events.PointerUp(pointer, at);
}

// Compares whether a click would work with the wanted flag, without sending any pointer event.
Outcome CheckClickable(ScenarioContext& s, const CheckCall& k) {
  // Two rows lead here: with ARG there are three operands and the flag is at index 2, without it
  // two and the flag is at index 1.
  const bool withArg = k.operands.size() == 3;
  const Operand& want = k.operands[withArg ? 2 : 1];
  std::string error;
  GameObject* o = ClickTarget(s, k.operands[0], withArg ? &k.operands[1] : nullptr, false, false, error);
  // Null with an empty `error` goes on: no button is bound to the operation now, which counts as
  // not clickable, so `expect clickable Shop.Open false` passes.
  if (o == nullptr && !error.empty()) return Error(error);
  std::string why = "not shown";
  bool clickable = false;
  if (o != nullptr) {
    clickable = s.game().world().events().ReachableAtCentre(*o, &why);
    // Reaching a button is not enough, as a disabled one can be on top and still ignore the click.
    // An object without a Button needs only to be reached.
    if (auto* b = o->GetComponent<engine::Button>(); clickable && b != nullptr && !b->CanPress()) {
      clickable = false;
      why = "not interactable";
    }
  }
  if (clickable == want.flag) return Pass();
  // The reason is reported when true was wanted, for example "not shown" or "not interactable";
  // when false was wanted the answer is simply "clickable".
  return Got(k.operands[0].text() + (want.flag ? " clickable" : " not clickable"), clickable ? "clickable" : why);
}

}  // namespace

Rows InputRows() {
  Rows rows;
  auto& commands = rows.commands;
  const std::string clickHelp =
      "a press and release at the centre of the object's on-screen rectangle, through the hit test: it goes to whatever "
      "is on top, as a player's would; fails when that is not REF or inside it (\"covered by\"), or REF is not on screen. "
      "Type.operation names the one active, interactable button bound to it, as press finds it";
  commands.push_back({.name = "click",
                      .operands = {Text("REF|Type.operation")},
                      .needs = Needs::Game,
                      .help = clickHelp,
                      .run = Click,
                      .recorded = Recorded::AsInput});
  // Shares its name with the row above and differs in its operands; Click sees which was used by
  // their count.
  commands.push_back({.name = "click",
                      .operands = {Text("Type.operation"), Value("ARG")},
                      .needs = Needs::Game,
                      .help = "as above, the button bound to that operation with that argument",
                      .run = Click,
                      .recorded = Recorded::AsInput});
  commands.push_back({.name = "click-at",
                      .operands = {Number("X", -kAnyNumber, kAnyNumber), Number("Y", -kAnyNumber, kAnyNumber)},
                      .needs = Needs::Game,
                      .help = "a press and release at screen coordinates (1920 x 1080, origin at the top left)",
                      .run = [](ScenarioContext& s, const Command& c) {
                        engine::EventSystem& events = s.game().world().events();
                        Vec2 at{static_cast<float>(c.operands[0].number), static_cast<float>(c.operands[1].number)};
                        // A pointer that is free now, so fingers put down by `hold` are not
                        // disturbed. The row passes no verdict on what was hit.
                        int pointer = events.FreePointer();
                        events.PointerDown(pointer, at);
                        events.PointerUp(pointer, at);
                      },
                      .recorded = Recorded::AsInput});
  commands.push_back({.name = "hold",
                      .operands = {Ref()},
                      .needs = Needs::Game,
                      .help = "a finger put down on the control's centre, through the pointer path (each hold its own "
                              "finger); fails as click does",
                      .run = HoldOrRelease,
                      .recorded = Recorded::AsInput});
  commands.push_back({.name = "release",
                      .operands = {Ref()},
                      .needs = Needs::Game,
                      .help = "the finger of the last hold of REF lifted",
                      .run = HoldOrRelease,
                      .recorded = Recorded::AsInput});
  commands.push_back({.name = "pointer",
                      .operands = {Choice({"down", "move", "up"}), Integer("N", 0, 1e6),
                                   Number("X", -kAnyNumber, kAnyNumber), Number("Y", -kAnyNumber, kAnyNumber)},
                      .needs = Needs::Game,
                      .help = "pointer N (0 the mouse, others fingers) goes down, moves or comes up at screen coordinates",
                      .run = PointerEvent,
                      .recorded = Recorded::AsInput});
  commands.push_back({.name = "scroll",
                      .operands = {Number("X", -kAnyNumber, kAnyNumber), Number("Y", -kAnyNumber, kAnyNumber),
                                   Number("NOTCHES", -1e6, 1e6)},
                      .needs = Needs::Game,
                      .help = "the mouse wheel turned over screen coordinates (positive away from the player)",
                      .run = [](ScenarioContext& s, const Command& c) {
                        s.game().world().events().Scroll(
                            {static_cast<float>(c.operands[0].number), static_cast<float>(c.operands[1].number)},
                            static_cast<float>(c.operands[2].number));
                      },
                      .recorded = Recorded::AsInput});
  commands.push_back({.name = "key",
                      .operands = {Word("NAME"), Choice({"down", "up"}).Optional()},
                      .needs = Needs::Game,
                      .help = "a key of the key table (config/keys.json) goes down or up, through the keyboard path: it "
                              "acts only through an on-screen control that a click would reach; without down|up: down, "
                              "one frame, up",
                      .run = Key,
                      .recorded = Recorded::AsInput});
  commands.push_back({.name = "print state",
                      .needs = Needs::Game,
                      .help = "prints the digest of the game's state that `expect state` checks",
                      .run = [](ScenarioContext& s, const Command&) {
                        std::printf("state %s\n", StateHash(s.game()).c_str());
                        // Flushed at once, since stdout is buffered when it goes to a pipe or file
                        // and the line would otherwise appear late or be lost if the process dies.
                        std::fflush(stdout);
                      },
                      .recorded = Recorded::Not});

  auto& checks = rows.checks;
  checks.push_back({.name = "clickable",
                    .operands = {Text("REF|Type.operation"), Bool()},
                    .help = "whether a click at its centre reaches it now (and, for a button, presses it); an operation "
                            "that no active button is bound to is not clickable",
                    .evaluate = CheckClickable});
  checks.push_back({.name = "clickable",
                    .operands = {Text("Type.operation"), Value("ARG"), Bool()},
                    .help = "as above, the button bound to that operation with that argument",
                    .evaluate = CheckClickable});
  checks.push_back({.name = "state",
                    .operands = {Word("HASH")},
                    .help = "the digest of the game's state: every loaded object's active flag and transform (1 mm, "
                            "0.01 degree), the components' fields and statics, the stored preferences",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      std::string actual = StateHash(s.game());
                      // An exact text comparison with the same StateHash that `print state`
                      // prints, so a printed digest can be used as HASH unchanged. On a mismatch
                      // the actual digest is reported.
                      if (actual == k.operands[0].text()) return Pass();
                      return Got("state " + k.operands[0].text(), actual);
                    }});
  return rows;
}

}  // namespace app
