/*
 * Evaluates scenario checks on objects, render settings, UI sizes and materials against the
 * running world. A check goes through three functions in order: IsLevelCheck claims it,
 * LevelCheckShape tests its operands and returns a usage text or an empty one, and CheckLevel does
 * the comparison. CheckLevel indexes the operands and ignores what ParseNumber returns, so it must
 * be given operands whose shape has passed. No state is kept between calls.
 */
#include "level_checks.h"

#include <cmath>

#include "engine/engine.h"

namespace app {

namespace {

LevelOutcome Pass() { return {true, ""}; }
LevelOutcome Fail(const std::string& message) { return {false, message}; }
LevelOutcome Got(const std::string& expected, const std::string& got) { return {false, "expected " + expected + ", got " + got}; }

std::string Num(double v) {
  engine::Json j = v;
  return j.dump();
}

// Without a tolerance both sides are narrowed to float first: a stored 0.1f widened to double
// differs from a parsed 0.1, yet the two are equal as floats. With one, the bound is inclusive, so
// 10.5 passes for 10 with a tolerance of 0.5.
bool Near(double actual, double expected, double tolerance) {
  return tolerance > 0 ? std::fabs(actual - expected) <= tolerance
                       : static_cast<float>(actual) == static_cast<float>(expected);
}

// "Type.field" with a described type: the name of the asset it holds.
bool IsFieldRef(const Token& t) {
  // The part before the first dot must be a registered type, so an asset name with a dot in it,
  // such as `sky.2`, stays a plain name unless `sky` is a type.
  size_t dot = t.text.find('.');
  return t.kind == Token::Kind::Word && dot != std::string::npos && engine::TypeRegistry::Find(t.text.substr(0, dot)) != nullptr;
}

// The asset name a check names: itself, or what the configured field holds.
bool AssetName(LevelCheckContext& ctx, const Token& t, std::string& name, std::string& error) {
  if (!IsFieldRef(t)) {
    name = t.text;
    return true;
  }
  engine::Json held = ctx.fieldValue(t.text, error);
  // `error` must come in empty, since its being empty afterwards is what tells success from
  // failure. CheckLevel can pass the same string for both names of a material check because it
  // returns as soon as the first fails.
  if (!error.empty()) return false;
  if (!held.is_string()) {
    error = t.text + " holds no asset";
    return false;
  }
  name = held.get<std::string>();
  return true;
}

bool Numbers(const std::vector<Token>& a, size_t from, size_t count) {
  double v, tolerance;
  for (size_t k = from; k < from + count; ++k)
    if (k >= a.size() || !ParseNumber(a[k], v, tolerance)) return false;
  return true;
}

// Needs four numeric operands starting at `from`, each with its own tolerance. The first component
// outside its tolerance ends the loop, and the message then shows all four.
LevelOutcome Colour(const engine::Color& actual, const std::vector<Token>& a, size_t from, const std::string& what) {
  const float got[4] = {actual.r, actual.g, actual.b, actual.a};
  for (int k = 0; k < 4; ++k) {
    double want, tolerance;
    ParseNumber(a[from + k], want, tolerance);
    if (!Near(got[k], want, tolerance))
      return Got(what + " " + a[from].text + " " + a[from + 1].text + " " + a[from + 2].text + " " + a[from + 3].text,
                 Num(got[0]) + " " + Num(got[1]) + " " + Num(got[2]) + " " + Num(got[3]));
  }
  return Pass();
}

}  // namespace

bool IsLevelCheck(const std::string& kind, const std::vector<Token>& a) {
  // Claimed whatever the operands are, so a malformed one gets its usage text from
  // LevelCheckShape.
  if (kind == "exists" || kind == "render" || kind == "size") return true;
  // The colour check of a catalog material by name belongs to the driving checks.
  return kind == "material" && a.size() >= 2 && (a[1].IsWord("texture") || IsFieldRef(a[0]));
}

std::string LevelCheckShape(const std::string& kind, const std::vector<Token>& a) {
  size_t n = a.size();
  if (kind == "exists") return n == 2 && (a[1].IsWord("true") || a[1].IsWord("false")) ? "" : "expect exists REF true|false";
  if (kind == "render") {
    if (n == 2 && a[0].IsWord("skybox")) return "";
    if (n == 5 && a[0].IsWord("ambient") && Numbers(a, 1, 4)) return "";
    return "expect render skybox NAME | render ambient R G B A";
  }
  if (kind == "size") return n == 3 && Numbers(a, 1, 2) ? "" : "expect size REF W H";
  if (n == 3 && a[1].IsWord("texture")) return "";
  if (n == 6 && a[1].IsWord("color") && Numbers(a, 2, 4)) return "";
  return "expect material NAME texture NAME | material NAME color R G B A";
}

LevelOutcome CheckLevel(LevelCheckContext& ctx, const std::string& kind, const std::vector<Token>& a) {
  engine::World& world = ctx.game.world();
  std::string error;
  if (kind == "exists") {
    engine::GameObject* o = ctx.resolve(a[0].text, error);
    // A reference that finds nothing counts as gone and its error text is dropped, so `exists REF
    // false` passes on it.
    bool alive = o != nullptr && o->IsAlive();
    bool want = a[1].IsWord("true");
    if (alive == want) return Pass();
    return Got(a[0].text + (want ? " alive" : " gone"), alive ? "alive" : "gone");
  }
  if (kind == "render") {
    engine::RenderSettings& render = world.renderSettings();
    if (a[0].IsWord("ambient")) return Colour(render.ambientLight, a, 1, "ambient colour");
    std::string name;
    if (!AssetName(ctx, a[1], name, error)) return Fail(error);
    std::string actual = render.skybox ? render.skybox->name : "";
    if (actual == name) return Pass();
    return Got("the sky \"" + name + "\"", actual.empty() ? "no sky" : "\"" + actual + "\"");
  }
  if (kind == "size") {
    engine::GameObject* o = ctx.resolve(a[0].text, error);
    if (o == nullptr) return Fail(error);
    double w, tw, h, th;
    ParseNumber(a[1], w, tw);
    ParseNumber(a[2], h, th);
    engine::Vec2 s = o->transform().sizeDelta();
    if (Near(s.x, w, tw) && Near(s.y, h, th)) return Pass();
    return Got("\"" + o->name() + "\" sized " + a[1].text + " " + a[2].text, Num(s.x) + " " + Num(s.y));
  }
  // material
  std::string name;
  if (!AssetName(ctx, a[0], name, error)) return Fail(error);
  std::shared_ptr<engine::Material> m = world.assets().FindMaterial(name);
  if (!m) return Fail("no material \"" + name + "\" in the catalog");
  if (a[1].IsWord("color")) return Colour(m->color, a, 2, "material \"" + name + "\" colour");
  std::string texture;
  if (!AssetName(ctx, a[2], texture, error)) return Fail(error);
  // A material without a main texture compares as an empty name, just as a missing skybox does
  // above.
  std::string actual = m->mainTexture ? m->mainTexture->name : "";
  if (actual == texture) return Pass();
  return Got("material \"" + name + "\" with the texture \"" + texture + "\"", actual.empty() ? "no texture" : "\"" + actual + "\"");
}

}  // namespace app
