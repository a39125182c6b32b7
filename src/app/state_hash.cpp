/*
 * Describes the game as text and condenses that text to a short digest. StateText walks the
 * objects, then the static fields, then the preferences, and StateHash runs over every byte of the
 * result. Any change to the wording, order or rounding here therefore changes the digests that
 * existing recordings expect.
 */
#include "state_hash.h"

#include <cmath>
#include <cstdio>

#include "engine/field_traits.h"
#include "game.h"

namespace app {

namespace {

// A figure rounded to `step`, written without a sign for zero.
std::string Rounded(float v, double step) {
  // The result counts steps rather than units: 1.2344 at a step of 0.001 gives "1234".
  double r = std::round(static_cast<double>(v) / step);
  if (r == 0) r = 0;  // no "-0"
  char text[48];
  std::snprintf(text, sizeof text, "%.0f", r);
  return text;
}

std::string Triple(const engine::Vec3& v, double step) {
  return Rounded(v.x, step) + " " + Rounded(v.y, step) + " " + Rounded(v.z, step);
}

// Field values are dumped without the rounding used for transforms. Statics pass a null component.
void AddFields(std::string& out, const std::vector<engine::FieldInfo>& fields, engine::Component* component) {
  for (const engine::FieldInfo& f : fields) out += "  " + f.name + "=" + f.ops->Write(f.slot(component)).dump() + "\n";
}

}  // namespace

std::string StateText(Game& game) {
  std::string out;
  game.world().ForEachObject([&](engine::GameObject& o) {
    const engine::Transform& t = o.transform();
    engine::Vec3 angles = t.eulerAngles();
    // An angle just under 360 rounds to the same as one just over 0.
    auto wrap = [](float a) { return std::fmod(a + 360.0f + 0.005f, 360.0f) - 0.005f; };
    // For example, 359.997 wraps to about -0.003, which rounds to 0 just as 0.003 does.
    angles = {wrap(angles.x), wrap(angles.y), wrap(angles.z)};
    out += o.Path() + (o.activeSelf() ? " on" : " off") + " at " + Triple(t.position(), 0.001) + " turned " +
           Triple(angles, 0.01) + " scaled " + Triple(t.localScale(), 0.001) + "\n";
    for (const auto& c : o.components()) {
      if (!c->IsAlive()) continue;
      out += " " + c->Type().name + (c->enabled() ? "" : " (disabled)") + "\n";
      // Goes from the component's own type up through its bases, so inherited fields count too.
      for (const engine::TypeInfo* type = &c->Type(); type != nullptr; type = type->base) AddFields(out, type->fields, c.get());
    }
  });
  for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
    if (type->statics.empty()) continue;
    out += "static " + type->name + "\n";
    AddFields(out, type->statics, nullptr);
  }
  for (const auto& [key, value] : game.store().Entries()) out += "pref " + key + "=" + std::to_string(value) + "\n";
  return out;
}

std::string StateHash(Game& game) {
  std::string text = StateText(game);
  uint64_t h = 14695981039346656037ull;
  // The bytes must be unsigned: a negative char would be sign-extended and flip the upper bits of
  // the hash.
  for (unsigned char ch : text) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace app
