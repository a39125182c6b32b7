// Scenario rows of the process and of time: machine settings, start, restart, crash, waiting,
// `expect` and `wait-until`, and the checks of the scene, quality, time scale and application.
#include <charconv>

#include "engine/field_traits.h"
#include "scenario_rows.h"

namespace app {

using engine::Component;
using engine::Json;
using engine::TypeRegistry;

namespace {

// Says which kinds of value can be checked with no objects loaded. RunSet asks it before a game
// runs; a field of another kind passes there unchecked, because a reference has nothing to be
// looked up in yet.
bool IsPlainKind(const std::string& kind) {
  return kind == "int" || kind == "float" || kind == "bool" || kind == "text" || kind == "enum" || kind == "vector2" ||
         kind == "vector3" || kind == "colour";
}

// Joins the operands into one text with a space after each, so `memory=512 cores=2` becomes
// "memory=512 cores=2 ". The validate step and DeviceOf both read this form, so a command is
// judged and carried out on the same text.
std::string DeviceWords(const Operands& ops) {
  std::string words;
  for (const Operand& o : ops) words += o.text() + " ";
  return words;
}

// The figures (or the profile) a `device` command names.
std::string DeviceOf(const Command& c, const SessionConfig& config, engine::DeviceOverride& into) {
  // The returned text is the error, and an empty one means that `into` holds the parsed figures;
  // both callers test it that way before they use `into`.
  return ParseDevice(config.game.assetDir, DeviceWords(c.operands), into);
}

// The settings a running process takes over at once from a settings command.
void FollowSettings(ScenarioContext& s) {
  // With no game there are no options to update, and the value waits in the settings.
  if (!s.running()) return;
  Game& game = s.game();
  const SessionConfig& config = s.config();
  // Copies from the settings, so ApplyToConfig must have run first; otherwise the game would go on
  // with the previous frame length.
  game.options().frameSeconds = config.game.frameSeconds;
}

// The settings half of `set`. A reference that cannot be split or an unknown type or field is
// dropped here without a word, because RunSet reports it at the command's line.
void ConfigureSet(const Command& c, SessionConfig& config, bool running) {
  std::string type, field;
  long index;
  if (!SplitFieldRef(c.operands[0].text(), type, field, index)) return;
  const engine::TypeInfo* info = TypeRegistry::Find(type);
  if (info == nullptr) return;
  if (const engine::FieldInfo* s = info->FindStatic(field)) {
    // A static set while a game runs belongs to that process alone and is not recorded. Set before
    // a start, it is kept in the list that is applied at every process start.
    if (!running) config.statics.push_back({info, s, index, c.operands[1].value});
  } else if (const engine::FieldInfo* f = info->FindField(field)) {
    // Recorded whether or not a game runs, since components created later need the value too.
    // Entries are appended, so a second `set` of the same field stands after the first one.
    config.configured.push_back({info, f, index, c.operands[1].value});
  }
}

// Finds the field, then assigns or checks the value, and records it in the settings last. Both
// failure paths return before that last step, so a value that was refused does not come back with
// later components or process starts.
void RunSet(ScenarioContext& s, const Command& c) {
  const std::string& ref = c.operands[0].text();
  std::string type, field;
  long index;
  SplitFieldRef(ref, type, field, index);  // its syntax was checked when the file was read
  const engine::TypeInfo* info = TypeRegistry::Find(type);
  // A static wins over a component field of the same name. ConfigureSet looks in the same order,
  // and the two must agree or the value assigned now and the one recorded would go to different
  // fields.
  const engine::FieldInfo* target = info ? (info->FindStatic(field) ? info->FindStatic(field) : info->FindField(field)) : nullptr;
  if (target == nullptr) {
    s.Fail(info ? type + " has no field " + field : "unknown type " + type);
    return;
  }
  // Before a world exists, values are checked against no objects.
  engine::Assets noAssets;
  engine::NoObjectRefs none(noAssets);
  std::unique_ptr<engine::RefContext> live;
  if (s.running()) live = std::make_unique<WorldRefs>(s.game().world());
  // The cast gives both arms the same base type, so `refs` binds to the chosen object itself and
  // makes no copy. `live` owns the world's resolver and has to stay in scope as long as `refs` is
  // used.
  const engine::RefContext& refs = live ? *live : static_cast<const engine::RefContext&>(none);
  // A working copy: the command's own value stays as it was written, and that is the one
  // ConfigureSet records.
  Json value = c.operands[1].value;
  try {
    if (target->isStatic) {
      // A static has no component, hence the null slot. It is assigned at once even when no game
      // runs.
      target->Assign(target->slot(nullptr), index, value, refs);
    } else if (s.running()) {
      // Reaches the components that exist now; those created later get the value from the
      // configured list.
      for (Component* comp : s.game().world().FindComponents(*info, true)) target->Assign(target->slot(comp), index, value, refs);
    } else if (IsPlainKind(target->ops->kind)) {
      // Checked now, so that a value that does not fit is reported at its own line; references
      // can only be checked once there are objects to refer to.
      if (index >= 0) target->ops->NormalizeEntry(value, refs);
      else target->ops->Normalize(value, refs);
    }
  } catch (const std::exception& e) {
    // The exception's text says why the value does not fit, and the reference is put in front so
    // that the message names the field.
    s.Fail(ref + ": " + e.what());
    return;
  }
  // Reached only when nothing was thrown. The running flag decides in ConfigureSet whether a
  // static is recorded.
  ApplyToConfig(c, s.config(), s.running());
}

// Tests the check before each frame and once more at the limit. With a limit of 3 frames it
// evaluates at frames 0, 1, 2 and 3 and runs three frames between them; with a limit of 0 it
// evaluates once and no time passes.
void WaitUntil(ScenarioContext& s, const Command& c) {
  const CheckCall& check = *c.operands[0].check;
  const Operand& within = c.operands[1];
  // The limit is counted in frames of the game's present length, which `frame-time` keeps up to
  // date through FollowSettings.
  uint64_t limit = Game::FramesFor(within.number, s.game().options().frameSeconds);
  for (uint64_t frame = 0;; ++frame) {
    // A game that is gone ends the wait as well, because the loop could not call game() for
    // another frame.
    const bool last = frame >= limit || !s.running();
    // A quiet evaluation may leave its message empty, so the last one must be a full Evaluate: its
    // message is what the failure below reports.
    Outcome o = last ? s.Evaluate(check) : s.EvaluateQuietly(check);
    if (o.ok) {
      s.Pass();
      return;
    }
    if (last) {
      s.Fail(o.message + " (waited " + within.text() + " s)");
      return;
    }
    // The frame comes after the test, so a check that already holds passes without moving the game
    // on.
    s.game().Frame();
  }
}

// Compares by build index or by name, depending on how the operand was written. The failure
// message shows both for the active scene, so it can be read either way.
Outcome CheckScene(ScenarioContext& s, const CheckCall& check) {
  const Operand& want = check.operands[0];
  engine::SceneInfo scene = s.game().world().activeScene();
  int index = 0;
  const std::string& w = want.text();
  // Only a Word token whose whole text is a number counts as an index: 2 is compared with the
  // build index, while 2b stops the parse early and is compared as a name. A token of another kind
  // is a name even when it is all digits.
  bool byIndex = want.token.kind == Token::Kind::Word && !w.empty() &&
                 std::from_chars(w.data(), w.data() + w.size(), index).ptr == w.data() + w.size();
  bool ok = byIndex ? scene.buildIndex == index : scene.name == w;
  if (ok) return Pass();
  return Got("scene " + want.token.Shown(), "scene " + std::to_string(scene.buildIndex) + " \"" + scene.name + "\"");
}

// Shared by the number checks below. The failure text begins with the row's own name, so a new row
// can use it without wording of its own.
Outcome CheckNumber(const CheckCall& check, double actual) {
  const Operand& want = check.operands[0];
  if (want.Matches(actual)) return Pass();
  return Got(check.row->name + " " + want.text(), Num(actual));
}

}  // namespace

// In the settings rows, run reports errors and updates a running game, while configure changes
// nothing but SessionConfig. Keep them apart: configure has no game or reporter at hand, and it is
// also followed outside the context that runs the command.
Rows CoreRows() {
  Rows rows;
  auto& commands = rows.commands;
  commands.push_back(
      {.name = "device",
       .operands = {Word("FIGURE").Repeated()},
       .help = "device figures `memory=MB graphics=MB cores=N mhz=N` (any of them), or a profile of "
               "config/devices.json (`low`, `standard`, `high`); kept across restarts",
       .run =
           [](ScenarioContext& s, const Command& c) {
             engine::DeviceOverride o;
             // Parsed before anything is touched, so a wrong figure or profile leaves both the
             // running device and the settings as they were.
             if (std::string e = DeviceOf(c, s.config(), o); !e.empty()) {
               s.Fail("device: " + e);
               return;
             }
             // Without a game the figures go into the settings alone.
             if (s.running()) s.game().world().device().Override(o);
             ApplyToConfig(c, s.config(), s.running());
           },
       .configure =
           [](const Command& c, SessionConfig& config, bool) {
             engine::DeviceOverride o;
             // Parses the command again, since configure is given nothing that run worked out. An
             // error is passed over here because run has reported it. The figures are merged into
             // the earlier ones and do not replace the whole override.
             if (DeviceOf(c, config, o).empty()) config.game.device.Merge(o);
           },
       .validate = [](const Operands& ops) -> std::string {
         // Figures are checked now; a profile's name once the asset folder is at hand.
         std::string words = DeviceWords(ops);
         // An equals sign marks figures, which can be parsed without any file. Without one the
         // command has to be a single profile name: `low` is accepted here, `low high` is refused.
         if (words.find('=') == std::string::npos) return ops.size() == 1 ? "" : "a device profile is one word";
         engine::DeviceOverride o;
         // The parse error itself is the answer; an empty text accepts the operands.
         return o.Parse(words);
       }});
  commands.push_back({.name = "network",
                      .operands = {Choice({"online", "offline"})},
                      .help = "the device's network reachability; kept across restarts",
                      .run =
                          [](ScenarioContext& s, const Command& c) {
                            // The settings have to change first, because the reachability below is
                            // read back from them. In the other order the device would get the
                            // state from before this command.
                            ApplyToConfig(c, s.config(), s.running());
                            if (s.running())
                              s.game().world().device().SetReachability(
                                  s.config().game.offline ? engine::NetworkReachability::NotReachable
                                                          : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
                          },
                      .configure = [](const Command& c, SessionConfig& config,
                                      bool) { config.game.offline = c.operands[0].IsWord("offline"); }});
  // The lower bound keeps the frame length above zero, so a frame cannot be one in which no game
  // time passes.
  commands.push_back({.name = "frame-time",
                      .operands = {Number("SECONDS", 1e-4, 10)},
                      .help = "game seconds per headless frame (default 1/60); kept across restarts",
                      .run =
                          [](ScenarioContext& s, const Command& c) {
                            // Settings first, then the running game, which copies its frame length
                            // from them.
                            ApplyToConfig(c, s.config(), s.running());
                            FollowSettings(s);
                          },
                      .configure = [](const Command& c, SessionConfig& config,
                                      bool) { config.game.frameSeconds = c.operands[0].number; },
                      .recorded = Recorded::Not});
  // The upper bound is the largest 32-bit unsigned number, so the cast in configure loses nothing.
  commands.push_back({.name = "seed",
                      .operands = {Integer("N", 0, 4294967295.0)},
                      .help = "the seed of the world's random generator; kept across restarts",
                      .run =
                          [](ScenarioContext& s, const Command& c) {
                            ApplyToConfig(c, s.config(), s.running());
                            // Reads the seed that ApplyToConfig has just stored. Seeding a running
                            // world takes effect from this command on.
                            if (s.running()) s.game().world().Seed(s.config().game.seed);
                          },
                      .configure = [](const Command& c, SessionConfig& config,
                                      bool) { config.game.seed = static_cast<uint32_t>(c.operands[0].integer); }});
  commands.push_back({.name = "set",
                      .operands = {Field("Type.field[i]"), Value()},
                      .help = "a configured value of that type's components, applied whenever one is created (a "
                              "static field is set at once, and before the first start at every start)",
                      .run = RunSet,
                      .configure = ConfigureSet});
  commands.push_back({.name = "start",
                      .help = "process start: statics reset, the start-up scene loads",
                      .run =
                          [](ScenarioContext& s, const Command& c) {
                            // A second start would replace a live game, so it is refused and the
                            // running one goes on untouched.
                            if (s.running()) s.Fail("the game is already running");
                            else s.Start(c.line);
                          },
                      .process = ProcessChange::Starts});
  // The command only leaves a stop request in the context. The game is not torn down here, since
  // this code is still running inside it.
  commands.push_back({.name = "restart",
                      .help = "the process quits and a new one starts; preferences are kept",
                      .run = [](ScenarioContext& s, const Command&) { s.Stop(StopKind::Restart); },
                      .process = ProcessChange::Restarts});
  // Differs from `restart` in the kind of stop it asks for and in the process change it declares;
  // the two values must be kept in step.
  commands.push_back({.name = "crash",
                      .help = "the process dies at once, as a killed app does (nothing is flushed)",
                      .run = [](ScenarioContext& s, const Command&) { s.Stop(StopKind::Crash); },
                      .process = ProcessChange::Crashes});
  commands.push_back({.name = "crash store-write",
                      .operands = {Integer("N", 1, 1000000)},
                      .needs = Needs::Game,
                      .help = "the process dies at once, as at `crash`, as it is about to make its Nth store write from "
                              "here (a value written, or one event's commit), during whichever command runs then; the "
                              "scenario goes on after that command (a `start` launches the game again)",
                      .run = [](ScenarioContext& s, const Command& c) {
                        // Asked before arming, since a process that dies under a reporter not
                        // prepared for it would take the run with it. The base Reporter answers
                        // false, so a reporter has to opt in. The callback below holds the context
                        // by reference and may run during a later command, so the context must
                        // outlive the armed kill.
                        if (!s.reporter().ArmKill()) {
                          s.Fail("this run cannot be killed at a store write (a window run holds its window): play it headless");
                          return;
                        }
                        // What the process wrote on the error channel is reported before it dies.
                        prefs::PrefStore::KillAtStoreWrite(static_cast<long>(c.operands[0].integer),
                                                           [&s] { s.ReportUnexpectedErrors(); });
                      }});
  commands.push_back({.name = "wait",
                      .operands = {Number("SECONDS", 0, kMaxSeconds)},
                      .needs = Needs::Game,
                      .help = "runs frames until that much unscaled game time has passed",
                      .run = [](ScenarioContext& s, const Command& c) { s.game().RunFor(c.operands[0].number); },
                      .recorded = Recorded::AsFrames});
  // The lower bound of 0 is what makes the cast to an unsigned count sound; a negative number
  // would turn into a huge one.
  commands.push_back({.name = "frames",
                      .operands = {Integer("N", 0, kMaxFrames)},
                      .needs = Needs::Game,
                      .help = "runs that many frames",
                      .run = [](ScenarioContext& s, const Command& c) {
                        s.game().RunFrames(static_cast<uint64_t>(c.operands[0].integer));
                      },
                      .recorded = Recorded::AsFrames});
  // The order of operands is fixed by WaitUntil, which reads the check at 0 and the seconds at 1.
  commands.push_back({.name = "wait-until",
                      .operands = {CheckOperand(), Number("SECONDS", 0, kMaxSeconds).After("within")},
                      .needs = Needs::Game,
                      .help = "runs frames until the check (any check, without the word `expect`) holds; "
                              "fails if it does not hold by then",
                      .run = WaitUntil,
                      .recorded = Recorded::AsFrames});
  commands.push_back({.name = "screenshot",
                      .operands = {Text("NAME")},
                      .needs = Needs::Game,
                      .help = "in a window, writes the picture on screen as NAME.png; a headless run skips it",
                      .run = [](ScenarioContext& s, const Command& c) {
                        const std::string& name = c.operands[0].text();
                        Game& game = s.game();
                        // The callback is empty when the run has no window. That is a note and not
                        // a failure, so one script can be played both ways.
                        if (!game.options().screenshot) engine::Log::Note("screenshot " + name + " skipped: no window");
                        else if (std::string error = game.options().screenshot(game, name); !error.empty())
                          s.Fail("screenshot " + name + ": " + error);
                      },
                      .recorded = Recorded::Not});
  // Sets no need for a game, unlike `wait-until`: Evaluate itself fails a check that needs one and
  // has none.
  commands.push_back({.name = "expect",
                      .operands = {CheckOperand()},
                      .help = "a check (below); a failed one is reported and the run goes on",
                      .run = [](ScenarioContext& s, const Command& c) {
                        Outcome o = s.Evaluate(*c.operands[0].check);
                        if (o.ok) s.Pass();
                        else s.Fail(o.message);
                      },
                      .recorded = Recorded::Not});

  auto& checks = rows.checks;
  checks.push_back({.name = "scene",
                    .operands = {Text("INDEX|NAME")},
                    .help = "the active scene, by build index or name",
                    .evaluate = CheckScene});
  checks.push_back({.name = "quality",
                    .operands = {Number("N", -kAnyNumber, kAnyNumber)},
                    .help = "the quality level",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      return CheckNumber(k, s.game().world().quality().level());
                    }});
  checks.push_back({.name = "timescale",
                    .operands = {Number("X", -kAnyNumber, kAnyNumber)},
                    .help = "the time scale",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      return CheckNumber(k, s.game().world().timeScale());
                    }});
  // Works in both directions: `quit false` passes as long as the game has not asked to quit.
  checks.push_back({.name = "quit",
                    .operands = {Bool()},
                    .help = "whether the game asked to quit",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      bool want = k.operands[0].flag;
                      bool actual = s.game().world().application().quitRequested();
                      if (want == actual) return Pass();
                      return Got(std::string("quit ") + (want ? "true" : "false"), actual ? "true" : "false");
                    }});
  checks.push_back({.name = "url",
                    .operands = {Line("\"ADDRESS\"")},
                    .help = "the game opened that address",
                    .evaluate = [](ScenarioContext& s, const CheckCall& k) {
                      const Token& want = k.operands[0].token;
                      const auto& opened = s.game().world().application().openedAddresses();
                      // Looks through the whole list, so an address opened earlier still passes
                      // after others have followed it.
                      for (const std::string& address : opened)
                        if (s.LineMatches(want, address)) return Pass();
                      std::string list;
                      // Each entry brings its own leading space, so the text after "only" reads as
                      // a list such as: only "a" "b".
                      for (const std::string& address : opened) list += " \"" + address + "\"";
                      return Got("the address " + want.Shown() + " opened", list.empty() ? "none opened" : "only" + list);
                    }});
  return rows;
}

}  // namespace app
