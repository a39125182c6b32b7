// Scenario rows of objects and the user interface: operations, buttons, activation, fields, and
// the checks of what an object shows, where it is and what it touches.
#include <cstdio>

#include "engine/event_system.h"
#include "engine/field_traits.h"
#include "physics/physics.h"
#include "scenario_rows.h"

namespace app {

using engine::Component;
using engine::GameObject;
using engine::Json;
using engine::TypeRegistry;

namespace {

// `call` and `press`: an operation by Type.operation, with its argument.
struct OperationRef {
  // Both pointers are filled by ResolveOperation and may be used only after it has returned true;
  // on failure either can still be null.
  const engine::TypeInfo* type = nullptr;
  const engine::OperationInfo* op = nullptr;
  // The parsed argument, also set when the command gave none, so that Call can pass it on without
  // a special case.
  engine::OpArg arg;
};

// Fills `into` step by step: type, operation, argument. On false the failure has already been
// reported through Fail, so callers just return.
bool ResolveOperation(ScenarioContext& s, const Command& c, OperationRef& into) {
  const std::string& ref = c.operands[0].text();
  // The last dot separates the operation, so a type name may itself contain dots: `A.B.Open` gives
  // the type `A.B` and the operation `Open`.
  size_t dot = ref.rfind('.');
  // A reference without a dot and one with an unknown type both end as a null type and share the
  // message below. It also keeps `dot + 1` further down from being computed on npos.
  into.type = dot == std::string::npos ? nullptr : TypeRegistry::Find(ref.substr(0, dot));
  if (into.type == nullptr) {
    s.Fail(c.name + " takes Type.operation");
    return false;
  }
  std::string opName = ref.substr(dot + 1);
  into.op = into.type->FindOperation(opName);
  if (into.op == nullptr) {
    s.Fail(into.type->name + " has no operation " + opName);
    return false;
  }
  try {
    // An omitted argument is parsed as a JSON null, which leaves it to the operation whether it
    // can do without one. A value that does not fit throws, and the catch turns that into a failed
    // command.
    into.arg = into.op->ParseArg(c.operands[1].present ? c.operands[1].value : Json());
  } catch (const std::exception& e) {
    s.Fail(e.what());
    return false;
  }
  return true;
}

// Invokes the operation directly on the component, with no button involved; Press reaches it
// through a button's binding instead.
void Call(ScenarioContext& s, const Command& c) {
  OperationRef r;
  if (!ResolveOperation(s, c, r)) return;
  std::string error;
  // The lookup goes by type alone, so there has to be one component it can mean. If not, `error`
  // says why and nothing is invoked.
  Component* target = s.TheComponent(*r.type, error);
  if (target == nullptr) s.Fail(error);
  else r.op->invoke(*target, r.arg);
}

// Works backwards from the operation to the button a player would tap. Matching buttons are
// collected first and pressed after the walk, so the operations they run cannot create or remove
// objects while the world is being iterated.
void Press(ScenarioContext& s, const Command& c) {
  OperationRef r;
  if (!ResolveOperation(s, c, r)) return;
  const bool withArg = c.operands[1].present;
  std::vector<engine::Button*> buttons;
  s.game().world().ForEachObject([&](GameObject& o) {
    auto* b = o.GetComponent<engine::Button>();
    // Buttons that cannot be pressed now are left out before counting, so an inactive duplicate
    // does not make the choice ambiguous.
    if (b == nullptr || !b->CanPress()) return;
    for (const auto& binding : b->onClick) {
      Component* t = binding.target.Get();
      // The target may be of a type derived from the named one, so the operation is compared by
      // name. Unset targets and operations are skipped. The argument matters only if the command
      // gave one; otherwise a binding with any argument fits.
      if (t != nullptr && t->Type().IsA(*r.type) && binding.operation != nullptr && binding.operation->name == r.op->name &&
          (!withArg || binding.arg == r.arg)) {
        buttons.push_back(b);
        // Leaves the callback after the first fitting binding, so a button bound twice to the
        // operation is counted once.
        return;
      }
    }
  });
  // Zero and several matches both fail, and the count in the message tells them apart. If two
  // buttons call the same operation with different arguments, adding ARG singles one out.
  if (buttons.size() != 1) {
    s.Fail("expected one active, interactable button bound to " + c.operands[0].text() + (withArg ? " " + r.arg.ToString() : "") +
           ", got " + std::to_string(buttons.size()));
    return;
  }
  // Pressing runs all the button's bindings, not just the one that matched.
  buttons.front()->Press();
  s.Pass();
}

// Runs `act` on the object a REF operand names, or reports why there is none.
template <class Act>
void WithObject(ScenarioContext& s, const Operand& ref, Act act) {
  // `act` is not called when the reference fails to resolve, so it can take the object by
  // reference. Reporting success is left to `act`.
  std::string error;
  GameObject* o = s.Resolve(ref.text(), error);
  if (o == nullptr) s.Fail(error);
  else act(*o);
}

// Unlike Press, this starts from a named object, so a button that cannot be pressed is found and
// reported as such instead of being filtered out. The press comes first, and its result picks the
// message.
void Tap(ScenarioContext& s, const Command& c) {
  WithObject(s, c.operands[0], [&](GameObject& o) {
    auto* b = o.GetComponent<engine::Button>();
    if (b == nullptr) s.Fail("\"" + o.name() + "\" is not a button");
    else if (!b->Press()) s.Fail("\"" + o.name() + "\" cannot be pressed: it is inactive or not interactable");
    else s.Pass();
  });
}

void PrintObject(ScenarioContext& s, const Command& c) {
  const std::string& what = c.operands[0].text();
  std::string error;
  // The world is touched only while a game runs. Otherwise the object stays null and the branch
  // below prints the reason, so `print` reports a problem without failing the scenario.
  GameObject* o = s.running() ? s.Resolve(what, error) : nullptr;
  if (!s.running()) error = "the game is not running";
  if (o == nullptr) {
    std::printf("print %s: %s\n", what.c_str(), error.c_str());
  } else {
    std::printf("%s (active %s, in hierarchy %s, tag %s, layer %d)\n", o->Path().c_str(), o->activeSelf() ? "yes" : "no",
                o->activeInHierarchy() ? "yes" : "no", o->tag().c_str(), o->layer());
    const engine::Vec3 p = o->transform().position(), r = o->transform().eulerAngles();
    std::printf("  position %.3f %.3f %.3f, rotation %.2f %.2f %.2f\n", p.x, p.y, p.z, r.x, r.y, r.z);
    // An object the layout does not know, such as one outside the user interface, just gets no
    // screen line.
    if (const engine::UiElement* e = s.game().world().events().layout().Find(*o))
      std::printf("  on screen %.1f %.1f to %.1f %.1f\n", e->rect.x0, e->rect.y0, e->rect.x1, e->rect.y1);
    for (const auto& comp : o->components()) {
      Json fields = Json::object();
      // Fields are written by the same Write that CheckField uses for a whole field, so the values
      // printed here have the form an `expect field` compares with.
      for (const auto& f : comp->Type().fields) fields[f.name] = f.ops->Write(f.slot(comp.get()));
      std::printf("  %s%s %s\n", comp->Type().name.c_str(), comp->enabled() ? "" : " (disabled)", fields.dump().c_str());
    }
    // Children are listed with their index, counted from 0, and inactive ones are included and
    // marked.
    for (size_t i = 0; i < o->childCount(); ++i)
      std::printf("  /%zu %s%s\n", i, o->GetChild(i)->name().c_str(), o->GetChild(i)->activeSelf() ? "" : " (inactive)");
  }
  std::fflush(stdout);
}

// Reads the field as JSON and compares it in one of two ways: by number when the expected value
// has a tolerance, otherwise by equality after the expected value has been brought into the
// field's own form.
Outcome CheckField(ScenarioContext& s, const CheckCall& k) {
  const std::string& ref = k.operands[0].text();
  const Operand& expected = k.operands[1];
  ScenarioContext::FieldRef f = s.ResolveField(ref);
  if (f.field == nullptr) return Error(f.error);
  const void* slot = f.field->slot(f.component);
  // The bound has to be tested before WriteAt reads the entry. In a list of 3, index 2 is the last
  // valid one, and index 3 is reported as `no entry 3 (the list has 3)`.
  if (f.index >= 0 && f.field->ops->count(slot) <= f.index)
    return Got(ref, "no entry " + std::to_string(f.index) + " (the list has " + std::to_string(f.field->ops->count(slot)) + ")");
  Json actual = f.index >= 0 ? f.field->ops->WriteAt(slot, f.index) : f.field->ops->Write(slot);
  // A tolerance makes sense only for numbers, so a field of another kind is a mismatch here and
  // its value is shown. This path returns before normalizing, because the expected operand is a
  // range and not one value.
  if (expected.tolerance) {
    if (actual.is_number() && expected.Matches(actual.get<double>())) return Pass();
    return Got(ref + " = " + expected.text(), actual.dump());
  }
  Json value = expected.value;
  WorldRefs refs(s.game().world());
  try {
    // Normalizing lets different spellings of the same value compare equal, since both sides then
    // have the form the field writes. An indexed reference is normalized as a single entry,
    // because the actual value was read as one.
    value = f.index >= 0 ? f.field->ops->NormalizeEntry(value, refs) : f.field->ops->Normalize(value, refs);
  } catch (const std::exception& e) {
    // A value that cannot be converted to the field's type is an error in the scenario, so it is
    // reported as such and not as a mismatch.
    return Error(ref + ": " + expected.token.Shown() + " does not fit the field: " + e.what());
  }
  if (value == actual) return Pass();
  return Got(ref + " = " + value.dump(), actual.dump());
}


// Shared ending of the true-or-false checks: the caller has found the object and read the state,
// and the wanted value is operand 1. The row's name serves as the verb of the message.
Outcome Boolean(const ScenarioContext& s, const CheckCall& k, const std::string& name, bool actual) {
  const Operand& want = k.operands[1];
  if (want.flag == actual) return Pass();
  // When no explanation is wanted, the failure goes back without its text, which saves building
  // strings if a check is evaluated repeatedly.
  if (!s.explaining()) return Error("");
  std::string expected;
  // The 2 stands for the two spaces between the three parts: `Play active true` needs 4 + 6 + 4 +
  // 2 = 16 characters.
  expected.reserve(name.size() + k.row->name.size() + want.text().size() + 2);
  expected.append(name).append(" ").append(k.row->name).append(" ").append(want.text());
  return Got(expected, actual ? "true" : "false");
}

// A label on the object itself takes precedence; only without one are its children searched. This
// lets a scenario name a button and check the caption inside it.
Outcome CheckText(ScenarioContext& s, const CheckCall& k) {
  return OnObject(s, k, [&](GameObject& o, const std::string& name) {
    const Token& want = k.operands[1].token;
    engine::Text* t = o.GetComponent<engine::Text>();
    if (t == nullptr) {
      std::vector<engine::Text*> inside;
      o.GetComponentsInChildren(inside, true);
      // With several labels inside, the first one collected is used, so the outcome depends on the
      // order of the children.
      if (!inside.empty()) t = inside.front();
    }
    if (t == nullptr) return Error(name + " has no text label");
    if (s.LineMatches(want, t->text)) return Pass();
    return Got(name + " showing " + want.Shown(), "\"" + t->text + "\"");
  });
}

// The expected sprite is either a plain name or the one held by a configured field. Both end up as
// a name, and names are what is compared.
Outcome CheckSprite(ScenarioContext& s, const CheckCall& k) {
  return OnObject(s, k, [&](GameObject& o, const std::string& name) {
    const Token& want = k.operands[1].token;
    auto* image = o.GetComponent<engine::Image>();
    if (image == nullptr) return Error(name + " has no image");
    std::string expected = want.text;
    size_t dot = want.text.find('.');
    // Only an unquoted word can be a field reference, and only if the part before its first dot is
    // a registered type. A quoted text is taken as the sprite's name even when it contains a dot.
    if (want.kind == Token::Kind::Word && dot != std::string::npos && TypeRegistry::Find(want.text.substr(0, dot))) {
      ScenarioContext::FieldRef f = s.ResolveField(want.text);
      if (f.field == nullptr) return Error(f.error);
      const void* slot = f.field->slot(f.component);
      Json held = f.index >= 0 ? f.field->ops->WriteAt(slot, f.index) : f.field->ops->Write(slot);
      // A field that is not written as a string, a number for example, cannot name a sprite, so
      // this is an error and not a mismatch.
      if (!held.is_string()) return Error(want.text + " holds no sprite");
      expected = held.get<std::string>();
    }
    std::string actual = image->sprite ? image->sprite->name : "";
    if (actual == expected) return Pass();
    return Got(name + " showing sprite \"" + expected + "\"", actual.empty() ? "no sprite" : "\"" + actual + "\"");
  });
}

// Measures the straight distance in world space, limit included: an object at 3 0 4 is 5 away from
// 0 0 0, so it passes with a DISTANCE of 5 and fails with 4.9.
Outcome CheckNear(ScenarioContext& s, const CheckCall& k) {
  return OnObject(s, k, [&](GameObject& o, const std::string&) {
    const Operands& a = k.operands;
    engine::Vec3 p = o.transform().position();
    engine::Vec3 d = p - engine::Vec3{static_cast<float>(a[1].number), static_cast<float>(a[2].number), static_cast<float>(a[3].number)};
    if (d.Length() <= a[4].number) return Pass();
    return Got("\"" + o.name() + "\" within " + a[4].text() + " of " + a[1].text() + " " + a[2].text() + " " + a[3].text(),
               Num(p.x) + " " + Num(p.y) + " " + Num(p.z));
  });
}

// Measures the straight line between the marked and the present position, not the path travelled:
// an object that went 10 away and came back has moved 0.
Outcome CheckMoved(ScenarioContext& s, const CheckCall& k) {
  return OnObject(s, k, [&](GameObject& o, const std::string& name) {
    auto it = s.positionMark.find(&o);
    // Finding the address is not enough, because a new object may occupy the place of a removed
    // one. The stored handle must still lead to this very object. Objects created after the mark
    // end here too.
    if (it == s.positionMark.end() || it->second.first.Get() != &o) return Error(name + " was not there at the last mark");
    engine::Vec3 d = o.transform().position() - it->second.second;
    if (k.operands[1].Matches(d.Length())) return Pass();
    return Got(name + " moved " + k.operands[1].token.Shown() + " since the mark", Num(d.Length()));
  });
}

Outcome CheckTouching(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  GameObject* x = s.Resolve(k.operands[0].text(), error);
  // The second reference is resolved only if the first one was, so `error` keeps the message for
  // the first that failed.
  GameObject* y = x ? s.Resolve(k.operands[1].text(), error) : nullptr;
  if (x == nullptr || y == nullptr) return Error(error);
  // The world holds its physics behind a more general type, so the cast may give null. That case
  // is reported as not touching and not as an error.
  auto* physicsWorld = dynamic_cast<physics::PhysicsWorld*>(s.game().world().physics());
  if (physicsWorld != nullptr && physicsWorld->Touching(*x, *y)) return Pass();
  return Got("\"" + x->name() + "\" touching \"" + y->name() + "\"", "not touching");
}

}  // namespace

Rows ObjectRows() {
  Rows rows;
  auto& commands = rows.commands;
  commands.push_back({.name = "call",
                      .operands = {Word("Type.operation"), Value("ARG").Optional()},
                      .needs = Needs::Game,
                      .help = "a public operation of the one component of that type in the loaded scenes (an "
                              "enumeration argument by name or number)",
                      .run = Call});
  // The operands are laid out as in `call`, because both commands go through ResolveOperation,
  // which reads the reference from operand 0 and the argument from operand 1.
  commands.push_back({.name = "press",
                      .operands = {Word("Type.operation"), Value("ARG").Optional()},
                      .needs = Needs::Game,
                      .help = "taps the one active, interactable button bound to that operation (with that "
                              "argument); fails when there is none, or more than one",
                      .run = Press});
  commands.push_back({.name = "tap",
                      .operands = {Ref()},
                      .needs = Needs::Game,
                      .help = "presses that button as a player would (only if it is active in the hierarchy and "
                              "interactable): every operation bound to it runs, in binding order",
                      .run = Tap});
  commands.push_back({.name = "activate",
                      .operands = {Ref()},
                      .needs = Needs::Game,
                      .help = "sets the object active",
                      .run = [](ScenarioContext& s, const Command& c) {
                        WithObject(s, c.operands[0], [](GameObject& o) { o.SetActive(true); });
                      }});
  commands.push_back({.name = "deactivate",
                      .operands = {Ref()},
                      .needs = Needs::Game,
                      .help = "sets the object inactive",
                      .run = [](ScenarioContext& s, const Command& c) {
                        WithObject(s, c.operands[0], [](GameObject& o) { o.SetActive(false); });
                      }});
  // Declares no need for a running game, since PrintObject deals with that case itself.
  commands.push_back({.name = "print",
                      .operands = {Ref()},
                      .help = "prints an object's state: its world position and rotation, where it is on screen, its components' fields and "
                              "its children",
                      .run = PrintObject,
                      .recorded = Recorded::Not});

  auto& checks = rows.checks;
  checks.push_back({.name = "active",
                    .operands = {Ref(), Bool()},
                    .help = "whether the object itself is active",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      // Reads the object's own switch, not its state in the hierarchy: an object
                      // switched on under an inactive parent still counts as active here.
                      return OnObject(s, k, [&](GameObject& o, const std::string& name) { return Boolean(s, k, name, o.activeSelf()); });
                    }});
  checks.push_back({.name = "interactable",
                    .operands = {Ref(), Bool()},
                    .help = "whether the button is interactable",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      return OnObject(s, k, [&](GameObject& o, const std::string& name) {
                        auto* b = o.GetComponent<engine::Button>();
                        if (b == nullptr) return Error(name + " is not a button");
                        // Looks at the button's own flag alone. A button may pass this check and
                        // still refuse a `tap` because its object is inactive.
                        return Boolean(s, k, name, b->interactable);
                      });
                    }});
  checks.push_back({.name = "playing",
                    .operands = {Ref(), Bool()},
                    .help = "whether the object's audio source plays",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      return OnObject(s, k, [&](GameObject& o, const std::string& name) {
                        auto* a = o.GetComponent<engine::AudioSource>();
                        if (a == nullptr) return Error(name + " has no audio source");
                        return Boolean(s, k, name, a->isPlaying());
                      });
                    }});
  checks.push_back({.name = "text",
                    .operands = {Ref(), Line("\"TEXT\"")},
                    .help = "the text the object's label (or the first label inside it) shows",
                    .evaluate = CheckText});
  checks.push_back({.name = "anim",
                    .operands = {Ref(), Line("\"STATE\"")},
                    .help = "the animator state the object last played",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      return OnObject(s, k, [&](GameObject& o, const std::string& name) {
                        const Token& want = k.operands[1].token;
                        auto* anim = o.GetComponent<engine::Animator>();
                        if (anim == nullptr) return Error(name + " has no animator");
                        // The state is matched as a line pattern like a label's text. An animator
                        // that has played nothing yet is worded separately in the report.
                        if (s.LineMatches(want, anim->lastState())) return Pass();
                        return Got(name + " playing " + want.Shown(),
                                   anim->lastState().empty() ? "no state played" : "\"" + anim->lastState() + "\"");
                      });
                    }});
  checks.push_back({.name = "sprite",
                    .operands = {Ref(), Text("NAME|Type.field")},
                    .help = "the sprite the object's image shows: by its name, or the sprite a configured field holds",
                    .evaluate = CheckSprite});
  checks.push_back({.name = "scroll",
                    .operands = {Ref(), Number("X", -kAnyNumber, kAnyNumber), Number("Y", -kAnyNumber, kAnyNumber)},
                    .help = "the normalized position of the scroll view",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      return OnObject(s, k, [&](GameObject& o, const std::string& name) {
                        auto* scroll = o.GetComponent<engine::ScrollRect>();
                        if (scroll == nullptr) return Error(name + " is not a scroll view");
                        engine::Vec2 p = scroll->normalizedPosition;
                        // Both axes must match, each with its own operand, so a view that scrolls
                        // one way still needs the resting value of the other.
                        if (k.operands[1].Matches(p.x) && k.operands[2].Matches(p.y)) return Pass();
                        return Got(name + " scrolled to " + k.operands[1].text() + " " + k.operands[2].text(),
                                   Num(p.x) + " " + Num(p.y));
                      });
                    }});
  checks.push_back({.name = "field",
                    .operands = {Field("Type.field[i]"), Value()},
                    .help = "the value of a field of the one component of that type (statics too: `expect field "
                            "LevelSelection.currentlevel 4`)",
                    .evaluate = CheckField});
  // The operands are exact because CheckNear calculates with their plain numbers; the leeway is
  // given by DISTANCE instead of a tolerance on each coordinate.
  checks.push_back({.name = "near",
                    .operands = {Ref(), Number("X", -kAnyNumber, kAnyNumber).Exact(), Number("Y", -kAnyNumber, kAnyNumber).Exact(),
                                 Number("Z", -kAnyNumber, kAnyNumber).Exact(), Number("DISTANCE", 0, kAnyNumber).Exact()},
                    .help = "the object's world position within that distance of X Y Z",
                    .evaluate = CheckNear});
  // DISTANCE may carry a tolerance, which CheckMoved honours through Matches: with `0~0.01`, a
  // drift of 0.005 passes and one of 0.02 does not.
  checks.push_back({.name = "moved",
                    .operands = {Ref(), Number("DISTANCE", 0, kAnyNumber)},
                    .help = "how far the object is from where it was at the last `mark` (`expect moved bus 0~0.01`)",
                    .evaluate = CheckMoved});
  checks.push_back({.name = "touching",
                    .operands = {Ref(), Ref()},
                    .help = "the two objects' colliders touch",
                    .evaluate = CheckTouching});
  return rows;
}

}  // namespace app
