// The scenario checks: `expect KIND ...` and the condition of `wait-until`.
#include <cmath>

#include "ad_units.h"
#include "level_checks.h"
#include "driving_commands.h"
#include "engine/field_traits.h"
#include "physics/physics.h"
#include "scenario_session.h"

namespace app {

using engine::GameObject;
using engine::Json;
using engine::Log;

namespace {

Outcome Pass() { return {true, ""}; }
Outcome Got(const std::string& expected, const std::string& got) { return {false, "expected " + expected + ", got " + got}; }
Outcome Error(const std::string& message) { return {false, message}; }

std::string Shown(const Token& t) {
  if (t.kind == Token::Kind::Text) return "\"" + t.text + "\"";
  if (t.kind == Token::Kind::Regex) return "/" + t.text + "/";
  return t.text;
}


// Without a tolerance, equal at the game's own (single) precision.
bool Near(double actual, double expected, double tolerance) {
  // A positive tolerance is an inclusive absolute bound: 1.5 against 1 with tolerance 0.5 passes.
  // With tolerance 0 both sides are narrowed to float first, because a float field holding 0.1
  // widens to about 0.10000000149 and would not equal the double 0.1 read from the script.
  return tolerance > 0 ? std::fabs(actual - expected) <= tolerance
                       : static_cast<float>(actual) == static_cast<float>(expected);
}

std::string Num(double v) {
  Json j = v;
  return j.dump();
}


}  // namespace

// A regex has to cover the whole line, so /error/ does not match "an error" but /.*error/ does.
// Compiled patterns are kept by their text, since compiling is slow and a wait-until condition can
// be tested many times. A token of another kind is compared as plain text.
bool Session::LineMatches(const Token& pattern, const std::string& line) {
  if (pattern.kind != Token::Kind::Regex) return line == pattern.text;
  auto it = regexes_.find(pattern.text);
  if (it == regexes_.end()) it = regexes_.emplace(pattern.text, std::regex(pattern.text, std::regex::ECMAScript)).first;
  return std::regex_match(line, it->second);
}

// The check's kind is a[from] and its operands run from there up to, but not including, a[to].
// Operands are read by position without counting them, so the tokens must already have the right
// number for their kind. The order of the branches matters: checks that work without a game come
// before the guard, and the kinds nothing else claims fall through to CheckObject.
Outcome Session::Evaluate(const std::vector<Token>& a, size_t from, size_t to) {
  const std::string kind = a[from].text;
  if (kind == "requests" || kind == "showing") {
    if (!game_) return Error("the game is not running: start it first");
    return CheckAds(a, from);
  }
  // These read the static Log and not the game, so they can also be used before a start.
  if (kind == "log" || kind == "error" || kind == "no-log" || kind == "log-order") return CheckLog(a, from, to);
  if (kind == "pref") {
    int expected = static_cast<int>(ValueOf(a[from + 2]).get<long long>());
    int actual;
    // A running game is asked through its own store, so the check sees what the game sees at this
    // moment.
    if (game_) {
      actual = game_->store().GetInt(a[from + 1].text, 0);
    } else {
      // With no game the saved file is opened directly, which lets a script check what an earlier
      // run left behind. The store lives only for this block, so the file is not held open when a
      // game starts later.
      prefs::PrefStore store(config_.game.dataDir / "prefs.db");
      actual = store.GetInt(a[from + 1].text, 0);
    }
    if (actual == expected) return Pass();
    return Got("\"" + a[from + 1].text + "\" = " + std::to_string(expected), std::to_string(actual));
  }
  // The branches below, and CheckEvents, CheckField and CheckObject, use game_ without testing it
  // again. A new check that needs the game belongs after this line.
  if (!game_) return Error("the game is not running: start it first");
  if (kind == "event" || kind == "no-event") return CheckEvents(a, from, to);
  // The level checks are asked before the kinds below, so a kind they claim does not reach those
  // branches. The decision takes the operands as well as the kind, hence the copy of the slice
  // here.
  if (std::vector<Token> operands(a.begin() + from + 1, a.begin() + to); IsLevelCheck(kind, operands)) {
    // The level checks know nothing of the session; they get the game and two callbacks that
    // resolve references the way the other checks do. The second one returns a field's value as
    // JSON, one entry if the reference has an index and the whole value otherwise. A reference
    // that cannot be resolved gives null with the reason in error.
    LevelCheckContext context{*game_, [this](const std::string& ref, std::string& error) { return ResolveObject(ref, error); },
                              [this](const std::string& ref, std::string& error) -> Json {
                                FieldRef f = ResolveField(ref);
                                if (f.field == nullptr) {
                                  error = f.error;
                                  return nullptr;
                                }
                                const void* slot = f.field->slot(f.component);
                                return f.index >= 0 ? f.field->ops->writeAt(slot, f.index) : f.field->ops->write(slot);
                              }};
    LevelOutcome o = CheckLevel(context, kind, operands);
    return {o.ok, o.message};
  }
  // The count passed is that of the operands alone: from 1 and to 4 leave two of them after the
  // kind.
  if (IsDrivingCheck(kind, to - from - 1)) {
    DrivingContext context{*game_, [this](const std::string& ref, std::string& error) { return ResolveObject(ref, error); }};
    DrivingOutcome o = CheckDriving(context, kind, std::vector<Token>(a.begin() + from + 1, a.begin() + to));
    return {o.ok, o.message};
  }
  engine::World& world = game_->world();
  const Token& first = a[from + 1];
  if (kind == "scene") {
    engine::SceneInfo scene = world.activeScene();
    Json want = ValueOf(first);
    // An operand whose value is a number is compared with the build index, and anything else with
    // the scene's name. The failure message gives both, whichever was asked for.
    bool ok = want.is_number() ? scene.buildIndex == want.get<int>() : scene.name == first.text;
    if (ok) return Pass();
    return Got("scene " + Shown(first), "scene " + std::to_string(scene.buildIndex) + " \"" + scene.name + "\"");
  }
  if (kind == "quality" || kind == "timescale") {
    double want, tolerance;
    ParseNumber(first, want, tolerance);
    // Both values become doubles here so that one call to Near can judge them, with or without a
    // tolerance.
    double actual = kind == "quality" ? world.quality().level() : world.timeScale();
    if (Near(actual, want, tolerance)) return Pass();
    return Got(kind + " " + first.text, Num(actual));
  }
  if (kind == "quit") {
    // Words other than "true" count as false.
    bool want = first.IsWord("true");
    bool actual = world.application().quitRequested();
    if (want == actual) return Pass();
    return Got(std::string("quit ") + (want ? "true" : "false"), actual ? "true" : "false");
  }
  if (kind == "url") {
    // A match with any address opened so far is enough, not just with the latest one.
    for (const std::string& address : world.application().openedAddresses())
      if (LineMatches(first, address)) return Pass();
    std::string opened;
    // Each address brings its own leading space, so the message reads: only "a" "b".
    for (const std::string& address : world.application().openedAddresses()) opened += " \"" + address + "\"";
    return Got("the address " + Shown(first) + " opened", opened.empty() ? "none opened" : "only" + opened);
  }
  if (kind == "field") return CheckField(first, a[from + 2]);
  if (kind == "near") {
    std::string error;
    GameObject* o = ResolveObject(first.text, error);
    if (o == nullptr) return Error(error);
    // v[0] to v[2] are the point and v[3] is the allowed distance. The distance is an operand of
    // its own, so the tolerance that ParseNumber reports for each number is dropped.
    double v[4], unused;
    for (int k = 0; k < 4; ++k)
      if (!ParseNumber(a[from + 2 + k], v[k], unused)) return Error("expect near REF X Y Z TOLERANCE takes numbers");
    engine::Vec3 p = o->transform().position();
    engine::Vec3 d = p - engine::Vec3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    // The straight-line distance is compared, limit included: an object at 3 4 0 is 5 away from 0
    // 0 0, so it passes with 5 and fails with 4.9.
    if (d.Length() <= v[3]) return Pass();
    return Got("\"" + o->name() + "\" within " + a[from + 5].text + " of " + a[from + 2].text + " " + a[from + 3].text + " " +
                   a[from + 4].text,
               Num(p.x) + " " + Num(p.y) + " " + Num(p.z));
  }
  if (kind == "touching") {
    std::string error;
    GameObject* x = ResolveObject(first.text, error);
    // The second reference is resolved only if the first was found, so error still explains the
    // first failure.
    GameObject* y = x ? ResolveObject(a[from + 2].text, error) : nullptr;
    if (x == nullptr || y == nullptr) return Error(error);
    // The world hands out its physics through a more general type. If it is not a PhysicsWorld,
    // the check fails as "not touching" and not as an error.
    auto* physicsWorld = dynamic_cast<physics::PhysicsWorld*>(world.physics());
    if (physicsWorld != nullptr && physicsWorld->Touching(*x, *y)) return Pass();
    return Got("\"" + x->name() + "\" touching \"" + y->name() + "\"", "not touching");
  }
  return CheckObject(kind, a, from);
}

// Looks only at lines written since logMark_, so output from before the mark cannot satisfy or
// break a check.
Outcome Session::CheckLog(const std::vector<Token>& a, size_t from, size_t to) {
  const std::string kind = a[from].text;
  std::vector<engine::LogLine> lines = Log::Since(logMark_);
  if (kind == "log-order") {
    // next is the pattern now waited for, and one line can satisfy at most one pattern. Unrelated
    // lines in between are skipped: patterns A B pass on the lines A, x, B. On B, A the first line
    // is passed over, A is found, and the check fails while waiting for B. The test against to
    // stops reading patterns once all are found.
    size_t next = from + 1;
    for (const auto& line : lines) {
      if (next < to && LineMatches(a[next], line.text)) ++next;
    }
    if (next == to) return Pass();
    return Error("expected the lines in order, but found none for " + Shown(a[next]) + " after the ones before it");
  }
  const Token& pattern = a[from + 1];
  long count = 0;
  for (const auto& line : lines) {
    // "no-log" looks at every channel. For "log" only Info lines fit, and for "error" the lines of
    // any channel other than Info.
    bool channelFits = kind == "no-log" || (kind == "log") == (line.channel == engine::LogChannel::Info);
    if (channelFits && LineMatches(pattern, line.text)) ++count;
  }
  std::string channel = kind == "error" ? "error" : "log";
  if (kind == "no-log") {
    if (count == 0) return Pass();
    return Got("no line " + Shown(pattern), std::to_string(count));
  }
  // The kind and the pattern make two tokens, so a third one is an exact count. Without it, one
  // matching line is enough.
  if (to - from > 2) {
    long want = ValueOf(a[from + 2]).get<long>();
    if (count == want) return Pass();
    return Got(std::to_string(want) + " " + channel + " lines " + Shown(pattern), std::to_string(count));
  }
  if (count > 0) return Pass();
  return Got("the " + channel + " line " + Shown(pattern), "none");
}

// Follows the same counting rules as CheckLog, but over the analytics events. The mark is
// inclusive: an event whose number equals eventMark_ is counted.
Outcome Session::CheckEvents(const std::vector<Token>& a, size_t from, size_t to) {
  const Token& pattern = a[from + 1];
  long count = 0;
  for (const auto& e : game_->services().analytics().sent())
    if (e.seq >= eventMark_ && LineMatches(pattern, e.name)) ++count;
  if (a[from].text == "no-event") {
    if (count == 0) return Pass();
    return Got("no event " + Shown(pattern), std::to_string(count));
  }
  if (to - from > 2) {
    long want = ValueOf(a[from + 2]).get<long>();
    if (count == want) return Pass();
    return Got(std::to_string(want) + " events " + Shown(pattern), std::to_string(count));
  }
  if (count > 0) return Pass();
  return Got("the event " + Shown(pattern), "none");
}

Outcome Session::CheckAds(const std::vector<Token>& a, size_t from) {
  std::string error;
  // One name can stand for several unit ids, and the check then covers them together. An empty
  // list means the name could not be resolved.
  std::vector<std::string> ids = UnitIds(game_->adUnits(), a[from + 1].text, error);
  if (ids.empty()) return Error(error);
  ads_sdk::AdNetwork& network = game_->adNetwork();
  if (a[from].text == "requests") {
    uint64_t count = 0;
    for (const std::string& id : ids) {
      // The network's counter is compared with its value at the mark: 7 requests now and 5 at the
      // mark count as 2. An id without a mark counts from zero.
      auto mark = requestMark_.find(id);
      count += network.RequestsFor(id) - (mark == requestMark_.end() ? 0 : mark->second);
    }
    long want = ValueOf(a[from + 2]).get<long>();
    if (static_cast<long>(count) == want) return Pass();
    return Got(std::to_string(want) + " requests for " + a[from + 1].text, std::to_string(count));
  }
  // One id on screen is enough, either as the network's current ad or as a visible banner.
  // Expecting false therefore requires that none of the ids is shown.
  bool showing = false;
  for (const std::string& id : ids) {
    if (auto ad = network.OnScreen(); ad && ad->unitId() == id) showing = true;
    for (const auto& v : network.Banners())
      if (v->visible() && v->unitId() == id) showing = true;
  }
  bool want = a[from + 2].IsWord("true");
  if (showing == want) return Pass();
  return Got(a[from + 1].text + (want ? " on screen" : " not on screen"), showing ? "on screen" : "not on screen");
}

Outcome Session::CheckField(const Token& ref, const Token& expected) {
  FieldRef f = ResolveField(ref.text);
  if (f.field == nullptr) return Error(f.error);
  const void* slot = f.field->slot(f.component);
  Json actual = f.index >= 0 ? f.field->ops->writeAt(slot, f.index) : f.field->ops->write(slot);
  if (f.index >= 0 && f.field->ops->count(slot) <= f.index)
    return Got(ref.text, "no entry " + std::to_string(f.index) + " (the list has " + std::to_string(f.field->ops->count(slot)) + ")");
  double want, tolerance;
  // Only an unquoted word with a '~' that parses as a number is compared with a tolerance.
  // Everything else goes on to the exact comparison below.
  if (expected.kind == Token::Kind::Word && expected.text.find('~') != std::string::npos && ParseNumber(expected, want, tolerance)) {
    if (actual.is_number() && Near(actual.get<double>(), want, tolerance)) return Pass();
    return Got(ref.text + " = " + expected.text, actual.dump());
  }
  Json value = ValueOf(expected);
  WorldRefs refs(game_->world());
  try {
    // The expected value is converted by the field's own type, so both sides have the form the
    // field itself writes and can be compared as JSON. An indexed reference converts a single
    // entry. A value the type rejects throws, and the catch turns that into a failed check.
    value = f.index >= 0 ? f.field->ops->normalizeEntry(value, refs) : f.field->ops->normalize(value, refs);
  } catch (const std::exception& e) {
    return Error(ref.text + ": " + Shown(expected) + " does not fit the field: " + e.what());
  }
  if (value == actual) return Pass();
  return Got(ref.text + " = " + value.dump(), actual.dump());
}

// The object is resolved before the kind is looked at, so a bad reference is reported first. A
// missing component is an error of its own, apart from a component with the wrong value.
Outcome Session::CheckObject(const std::string& kind, const std::vector<Token>& a, size_t from) {
  std::string error;
  GameObject* o = ResolveObject(a[from + 1].text, error);
  if (o == nullptr) return Error(error);
  const Token& want = a[from + 2];
  const std::string name = "\"" + o->name() + "\"";
  auto boolean = [&](bool actual) {
    bool w = want.IsWord("true");
    if (w == actual) return Pass();
    return Got(name + " " + kind + " " + want.text, actual ? "true" : "false");
  };
  if (kind == "active") return boolean(o->activeSelf());
  if (kind == "interactable") {
    auto* b = o->GetComponent<engine::Button>();
    if (b == nullptr) return Error(name + " is not a button");
    return boolean(b->interactable);
  }
  if (kind == "playing") {
    auto* s = o->GetComponent<engine::AudioSource>();
    if (s == nullptr) return Error(name + " has no audio source");
    return boolean(s->isPlaying());
  }
  if (kind == "text") {
    engine::Text* t = o->GetComponent<engine::Text>();
    if (t == nullptr) {
      // An object without its own label is judged by the first one found among its children, so a
      // button can be named instead of the label inside it.
      std::vector<engine::Text*> inside;
      o->GetComponentsInChildren(inside, true);
      if (!inside.empty()) t = inside.front();
    }
    if (t == nullptr) return Error(name + " has no text label");
    if (LineMatches(want, t->text)) return Pass();
    return Got(name + " showing " + Shown(want), "\"" + t->text + "\"");
  }
  if (kind == "anim") {
    auto* anim = o->GetComponent<engine::Animator>();
    if (anim == nullptr) return Error(name + " has no animator");
    if (LineMatches(want, anim->lastState())) return Pass();
    return Got(name + " playing " + Shown(want), anim->lastState().empty() ? "no state played" : "\"" + anim->lastState() + "\"");
  }
  if (kind == "sprite") {
    auto* image = o->GetComponent<engine::Image>();
    if (image == nullptr) return Error(name + " has no image");
    std::string expected = want.text;
    size_t dot = want.text.find('.');
    // An unquoted Type.field whose type is registered names a field, and the sprite name held
    // there becomes the expected one. If no type has the name before the first dot, as may be with
    // hero.idle, the word stays a literal sprite name. Quoted text is always literal.
    if (want.kind == Token::Kind::Word && dot != std::string::npos && engine::TypeRegistry::Find(want.text.substr(0, dot))) {
      FieldRef f = ResolveField(want.text);
      if (f.field == nullptr) return Error(f.error);
      const void* slot = f.field->slot(f.component);
      Json held = f.index >= 0 ? f.field->ops->writeAt(slot, f.index) : f.field->ops->write(slot);
      if (!held.is_string()) return Error(want.text + " holds no sprite");
      expected = held.get<std::string>();
    }
    std::string actual = image->sprite ? image->sprite->name : "";
    if (actual == expected) return Pass();
    return Got(name + " showing sprite \"" + expected + "\"", actual.empty() ? "no sprite" : "\"" + actual + "\"");
  }
  if (kind == "scroll") {
    auto* scroll = o->GetComponent<engine::ScrollRect>();
    if (scroll == nullptr) return Error(name + " is not a scroll view");
    // Each axis has its own tolerance and must fit by itself, unlike "near", which measures one
    // distance.
    double x, tx, y, ty;
    ParseNumber(a[from + 2], x, tx);
    ParseNumber(a[from + 3], y, ty);
    engine::Vec2 p = scroll->normalizedPosition;
    if (Near(p.x, x, tx) && Near(p.y, y, ty)) return Pass();
    return Got(name + " scrolled to " + a[from + 2].text + " " + a[from + 3].text, Num(p.x) + " " + Num(p.y));
  }
  return Error("unknown check " + kind);
}

}  // namespace app
