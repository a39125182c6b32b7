/*
 * Runs scenario rows against a game and keeps the state they share. Start builds a game from the
 * config, puts the script's values into it and boots it; MarkNow then moves the point from which
 * log lines and events count. Rows name objects and fields as text, which is parsed once and
 * resolved against the current world, with lookups reused while its tree version stays the same.
 * Meanwhile a log watcher collects error lines, rows take the ones they expect, and
 * ReportUnexpectedErrors fails the script for the rest.
 */
#include "scenario_context.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/check.h"
#include "engine/field_traits.h"
#include "scenario_rows.h"

namespace app {

using engine::Component;
using engine::GameObject;
using engine::Log;
using engine::TypeRegistry;

std::string Num(double v) {
  nlohmann::json j = v;
  return j.dump();
}

// Rows without a configure function leave the config as it is, so this can be called for any
// command.
void ApplyToConfig(const Command& c, SessionConfig& config, bool running) {
  if (c.row != nullptr && c.row->configure) c.row->configure(c, config, running);
}

ScenarioContext::ScenarioContext(const Script& script, SessionConfig& config, Reporter& reporter)
    : script_(script), config_(config), reporter_(reporter) {
  RegisterAllTypes();
  // The watcher captures this, so the context must stay at one address until the destructor
  // removes it. The mutex and the atomic line number let errors arrive from a thread other than
  // the one running rows.
  Log::SetErrorWatcher([this](const engine::LogLine& line) {
    std::lock_guard lock(errorsMutex_);
    // Lines past the limit are only counted, so a flood of errors cannot grow the list without
    // end.
    if (errors_.size() < kMaxSeenErrors)
      errors_.push_back(SeenError{line.seq, line.text, errorLine_.load(std::memory_order_relaxed), false});
    else
      ++errorsBeyond_;
  });
}

ScenarioContext::~ScenarioContext() {
  // The game goes while the watcher still counts what it writes as it closes.
  game_.reset();
  // Has to go before the members do, since a later error line would call into a destroyed object.
  Log::SetErrorWatcher({});
}

// Marks an error as expected so that the report skips it. The binary search relies on errors_
// being in order of seq. A number that is not in the list, because it was reported already or fell
// beyond the limit, is ignored.
void ScenarioContext::TakeError(uint64_t seq) {
  std::lock_guard lock(errorsMutex_);
  auto it = std::lower_bound(errors_.begin(), errors_.end(), seq, [](const SeenError& e, uint64_t s) { return e.seq < s; });
  if (it != errors_.end() && it->seq == seq) it->taken = true;
}

void ScenarioContext::ReportUnexpectedErrors() {
  std::vector<SeenError> seen;
  size_t beyond = 0;
  {
    std::lock_guard lock(errorsMutex_);
    // The list is swapped out under the lock and judged without it. Errors that arrive meanwhile
    // go into the emptied list and wait for the next report.
    seen.swap(errors_);
    beyond = std::exchange(errorsBeyond_, 0);
  }
  // The same line at the same command is one report, with its count.
  std::vector<std::pair<const SeenError*, long>> unexpected;
  // unexpected holds pointers into seen, so seen must not change until the reports below are
  // written.
  for (const SeenError& e : seen) {
    if (e.taken) continue;
    bool allowed = false;
    for (const SessionConfig::AllowedError& a : config_.allowedErrors)
      if (a.line <= e.line && LineMatches(a.pattern, e.text)) allowed = true;
    if (allowed) continue;
    auto same = std::find_if(unexpected.begin(), unexpected.end(),
                             [&](const auto& u) { return u.first->line == e.line && u.first->text == e.text; });
    if (same != unexpected.end()) ++same->second;
    else unexpected.emplace_back(&e, 1);
  }
  for (const auto& [e, count] : unexpected)
    reporter_.Fail(e->line, "unexpected error line" + (count > 1 ? " (" + std::to_string(count) + " times)" : std::string()) +
                                ": " + e->text);
  if (beyond > 0)
    reporter_.Fail(errorLine_.load(), std::to_string(beyond) + " more error lines, beyond the first " +
                                          std::to_string(kMaxSeenErrors) + " (run with -v to see them)");
}

// NextSeq is the number the next line will get, so that line is the first one counted. Earlier
// lines and events are dropped, and later checks cannot go back to them. Without a game the event
// mark is 0.
void ScenarioContext::MarkNow() {
  logMark = Log::NextSeq();
  Log::ForgetBefore(logMark);
  eventMark = running() ? game_->services().analytics().nextSeq() : 0;
  if (running()) game_->services().analytics().ForgetBefore(eventMark);
}

// The reference is good only until the next Start, which replaces the game.
Game& ScenarioContext::game() {
  ENGINE_EXPECT(game_ != nullptr, "a scenario row that uses the game declares Needs::Game");
  return *game_;
}

const Command& ScenarioContext::command() const {
  // Gives callers a valid, empty command to refer to when no row is running.
  static const Command none;
  if (!ENGINE_EXPECT(current_ != nullptr, "the running command is known only while a row runs")) return none;
  return *current_;
}

void ScenarioContext::Fail(const std::string& message) {
  ENGINE_EXPECT(current_ != nullptr, "a row reports only while it runs");
  reporter_.Fail(current_ != nullptr ? current_->line : 0, message);
}

void ScenarioContext::Start(int line) {
  errorLine_.store(line, std::memory_order_relaxed);
  logMark = Log::NextSeq();
  Log::ForgetBefore(logMark);
  eventMark = 0;
  // What was found belongs to the previous world, and a tree version does not tell which world it
  // came from. The parsed references stay, as they do not depend on a game.
  state_.clear();
  foundComponents_.clear();
  foundObjects_.clear();
  try {
    game_ = std::make_unique<Game>(config_.game);
  } catch (const std::exception& e) {
    // A constructor that throws leaves game_ untouched, so a game from an earlier start would
    // otherwise remain.
    game_.reset();
    reporter_.Fail(line, std::string("the game cannot start: ") + e.what());
    return;
  }
  WorldRefs refs(game_->world());
  for (const auto& s : config_.statics) {
    try {
      // Static fields belong to no component, hence the null slot argument. They are set before
      // Boot so that the game starts with them.
      s.field->Assign(s.field->slot(nullptr), s.index, s.value, refs);
    } catch (const std::exception&) {
      // Reported when the set command ran.
    }
  }
  // Installed before Boot, so that components configured while booting get their values too.
  game_->world().onConfigured = [this](Component& c) { ApplyConfigured(c); };
  const Command* running = current_;
  for (const Command& c : config_.replayed) {
    // While a replayed command runs it is the current one, so Fail reports its line and command()
    // returns it. The command that caused the start is put back afterwards.
    current_ = &c;
    if (c.row->atStart) c.row->atStart(*this, c);
  }
  current_ = running;
  requestMark.clear();
  game_->Boot();
}

void ScenarioContext::ApplyConfigured(Component& c) {
  if (!game_) return;
  WorldRefs refs(game_->world());
  for (const auto& a : config_.configured) {
    // Values for a base type reach derived components as well. Entries are applied in order, so
    // the last one for a field wins.
    if (!c.Type().IsA(*a.type)) continue;
    try {
      a.field->Assign(a.field->slot(&c), a.index, a.value, refs);
    } catch (const std::exception& e) {
      // Written to the log and not thrown, since this runs inside the game's own callback. The
      // watcher picks it up like any other error line.
      Log::Error(std::string("scenario value for ") + a.type->name + "." + a.field->name + " does not fit: " + e.what());
    }
  }
}

Outcome ScenarioContext::Evaluate(const CheckCall& check) {
  if (check.row->needs == Needs::Game && !game_) return Error("the game is not running: start it first");
  return check.row->evaluate(*this, check);
}

// Lowers explaining_ while the row runs and then sets it to true, whatever it was before.
Outcome ScenarioContext::EvaluateQuietly(const CheckCall& check) {
  explaining_ = false;
  Outcome o = Evaluate(check);
  explaining_ = true;
  return o;
}

// Finds the one component a Type.field reference means. If there are several, the only active one
// is chosen: three with one active give that one, three with two active give an error. Failures
// are remembered along with results until the tree version changes.
Component* ScenarioContext::TheComponent(const engine::TypeInfo& type, std::string& error) {
  const uint64_t tree = game_->world().treeVersion();
  FoundComponent& found = foundComponents_[&type];
  // An entry with neither a living component nor an error is new or has lost its component, so it
  // is looked up again.
  if (found.tree == tree && (found.component || !found.error.empty())) {
    error = found.error;
    return found.component.Get();
  }
  found = FoundComponent{tree, {}, {}};
  std::vector<Component*> all = game_->world().FindComponents(type, true);
  Component* one = nullptr;
  if (all.size() == 1) {
    one = all.front();
  } else if (all.empty()) {
    found.error = "no " + type.name + " in the loaded scenes";
  } else {
    std::vector<Component*> active;
    for (Component* c : all)
      if (c->gameObject().activeInHierarchy()) active.push_back(c);
    if (active.size() == 1) one = active.front();
    else found.error = std::to_string(all.size()) + " components of type " + type.name + " in the loaded scenes";
  }
  if (one != nullptr) found.component = one->Self<Component>();
  error = found.error;
  return one;
}

// Only hits are remembered; a name that was not found is searched for again on each call.
GameObject* ScenarioContext::FindObject(const std::string& name) {
  const uint64_t tree = game_->world().treeVersion();
  auto it = foundObjects_.find(name);
  if (it != foundObjects_.end() && it->second.tree == tree && it->second.object) return it->second.object.Get();
  GameObject* object = game_->world().FindObject(name);
  if (object != nullptr) foundObjects_[name] = FoundObject{tree, object->handle()};
  return object;
}

// Failed parses are kept as well, with their error. Parse stores pointers to these entries, so
// they must keep their addresses and must not be erased. A static field is preferred over an
// instance field of the same name.
const ScenarioContext::ParsedField& ScenarioContext::ParseField(const std::string& ref) {
  if (auto it = parsedFields_.find(ref); it != parsedFields_.end()) return it->second;
  ParsedField p;
  std::string type, field;
  if (!SplitFieldRef(ref, type, field, p.index)) {
    p.error = "\"" + ref + "\" is not Type.field";
  } else if ((p.type = TypeRegistry::Find(type)) == nullptr) {
    p.error = "unknown type " + type;
  } else if ((p.field = p.type->FindStatic(field)) != nullptr) {
    p.isStatic = true;
  } else if ((p.field = p.type->FindField(field)) == nullptr) {
    p.error = type + " has no field " + field;
  }
  return parsedFields_.emplace(ref, std::move(p)).first->second;
}

ScenarioContext::FieldRef ScenarioContext::ResolveField(const std::string& ref) { return ResolveField(ParseField(ref)); }

// A null field in the result means failure, with the reason in error. Static fields resolve
// without a game and leave component null.
ScenarioContext::FieldRef ScenarioContext::ResolveField(const ParsedField& p) {
  FieldRef r;
  r.index = p.index;
  if (!p.error.empty()) {
    r.error = p.error;
    return r;
  }
  r.field = p.field;
  if (p.isStatic) return r;
  if (!game_) {
    r.error = "the game is not running";
    r.field = nullptr;
    return r;
  }
  r.component = TheComponent(*p.type, r.error);
  if (r.component == nullptr) r.field = nullptr;
  return r;
}

const ScenarioContext::ParsedRef& ScenarioContext::Parse(const std::string& ref) {
  if (auto it = parsedRefs_.find(ref); it != parsedRefs_.end()) return it->second;
  ParsedRef p;
  p.error = CheckReferenceSyntax(ref);
  if (p.error.empty()) {
    size_t slash = ref.find('/');
    p.base = ref.substr(0, slash);
    size_t dot = p.base.find('.');
    // The base is tried as a reference row first, then as Type.field if the part before the first
    // dot is a known type. Otherwise it is an object's name, which may therefore contain a dot.
    if ((p.row = Table::Get().FindReference(p.base, p.operand)) == nullptr && dot != std::string::npos &&
        TypeRegistry::Find(p.base.substr(0, dot)) != nullptr)
      p.fieldRef = &ParseField(p.base);
    // For Panel/2/Icon the slashes are at 5 and 7: the first pass takes "2" as a numeric step, the
    // second takes "Icon" and finds no further slash.
    while (slash != std::string::npos) {
      size_t next = ref.find('/', slash + 1);
      ParsedRef::Step step;
      step.name = ref.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
      // The syntax check above keeps a numeric step within 32 bits.
      step.numeric = step.name.find_first_not_of("0123456789") == std::string::npos &&
                     std::from_chars(step.name.data(), step.name.data() + step.name.size(), step.index).ec == std::errc();
      p.steps.push_back(std::move(step));
      slash = next;
    }
  }
  return parsedRefs_.emplace(ref, std::move(p)).first->second;
}

GameObject* ScenarioContext::Resolve(const std::string& ref, std::string& error) {
  if (!game_) {
    error = "the game is not running";
    return nullptr;
  }
  const ParsedRef& p = Parse(ref);
  if (!p.error.empty()) {
    error = p.error;
    return nullptr;
  }
  GameObject* object = nullptr;
  if (p.row != nullptr) {
    object = p.row->resolve(*this, p.operand, error);
    if (object == nullptr) {
      // The resolver's own message is kept; this one only fills an empty error, so callers should
      // pass in an empty string.
      if (error.empty()) error = p.base + " refers to no object";
      return nullptr;
    }
  } else if (p.fieldRef != nullptr) {
    FieldRef f = ResolveField(*p.fieldRef);
    if (f.field == nullptr) {
      error = f.error;
      return nullptr;
    }
    const void* slot = f.field->slot(f.component);
    object = f.index >= 0 ? f.field->ops->objectAt(slot, f.index) : f.field->ops->object(slot);
    if (object == nullptr) {
      error = p.base + " refers to no living object";
      return nullptr;
    }
  } else {
    object = FindObject(p.base);
    if (object == nullptr) {
      error = "no object named \"" + p.base + "\"";
      return nullptr;
    }
  }
  for (const ParsedRef::Step& step : p.steps) {
    // A step made of digits is always a position, so a child named "2" cannot be reached by its
    // name.
    GameObject* child = step.numeric ? object->GetChild(step.index) : object->FindChild(step.name);
    if (child == nullptr) {
      error = "\"" + object->name() + "\" has no child " + step.name;
      return nullptr;
    }
    object = child;
  }
  return object;
}

// Patterns must match the whole line. Compiled ones are kept by their text and used again for each
// error line and allowance.
bool ScenarioContext::LineMatches(const Token& pattern, const std::string& line) {
  if (pattern.kind != Token::Kind::Regex) return line == pattern.text;
  auto it = regexes_.find(pattern.text);
  if (it == regexes_.end()) it = regexes_.emplace(pattern.text, std::regex(pattern.text, std::regex::ECMAScript)).first;
  return std::regex_match(line, it->second);
}

}  // namespace app
