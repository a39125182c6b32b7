/*
 * Builds the shared asset tables from a JSON catalog or from direct calls, and copies them.
 * Loading goes through textures, sprites, audio and materials in turn, each entry ending in the
 * same Add method that other code can call. Materials come last because they point at textures
 * that must already be in the table. A FieldError thrown while reading an entry drops that entry
 * alone and becomes a line in the problem list, whereas an unreadable file or a root that is not
 * an object throws to the caller.
 */
#include "assets.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "json_reader.h"
#include "log.h"

namespace engine {

using nlohmann::json;

namespace {

// [r, g, b] or [r, g, b, a]; throws FieldError.
Color ReadColor(const json& v) {
  // Three numbers mean an opaque colour: [1, 0.5, 0] becomes red 1, green 0.5, blue 0 and alpha 1.
  if (!v.is_array() || v.size() < 3 || v.size() > 4) throw FieldError("color: expected [r, g, b] or [r, g, b, a]");
  try {
    return {JsonToFloat(v[0]), JsonToFloat(v[1]), JsonToFloat(v[2]), v.size() > 3 ? JsonToFloat(v[3]) : 1.0f};
  } catch (const FieldError& e) {
    // Rethrown with a prefix so that the error line says which part of the entry was wrong.
    throw FieldError(std::string("color: ") + e.what());
  }
}

}  // namespace

Color Assets::ColorForName(const std::string& name) {
  // FNV-1a: stable across runs and platforms, unlike std::hash.
  uint32_t h = 2166136261u;
  // Reading the bytes as unsigned keeps non-ASCII names from sign-extending differently between
  // platforms, and the 32-bit product wraps by definition.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // A hue from the hash at moderate saturation and value, so white labels stay readable on it.
  float hue = static_cast<float>(h % 360u) / 60.0f;
  float s = 0.45f, v = 0.55f;
  // This is the usual HSV to RGB conversion: c is 0.2475 and m is 0.3025, so each channel ends
  // between 0.3025 and 0.55. A hash with remainder 90 gives hue 1.5 and x 0.12375, and case 1 then
  // yields about (0.426, 0.55, 0.3025).
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  // The remainder is at most 359, so the hue stays below 6 and the default branch is exactly the
  // sixth sector.
  switch (static_cast<int>(hue)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, 1};
}

void Assets::AddSprite(std::string name, Vec2 nativeSize) {
  // The colour is worked out first because the next line moves the name away.
  Color color = ColorForName(name);
  AddSprite(std::move(name), nativeSize, color);
}
void Assets::AddSprite(std::string name, Vec2 nativeSize, Color color, std::string text) {
  // The sprite takes a copy of the name, which leaves the original to be moved into the map key
  // afterwards.
  auto s = std::make_shared<Sprite>(Sprite{name, nativeSize, color, std::move(text)});
  // Adding a name again replaces the table entry; holders of the earlier sprite keep that object
  // unchanged.
  sprites_[std::move(name)] = std::move(s);
}
void Assets::AddTexture(std::string name) {
  Color color = ColorForName(name);
  AddTexture(std::move(name), color);
}
void Assets::AddTexture(std::string name, Color color) {
  auto t = std::make_shared<Texture>(Texture{name, color});
  textures_[std::move(name)] = std::move(t);
}
void Assets::AddClip(std::string name, float length) {
  auto c = std::make_shared<AudioClip>(AudioClip{name, length});
  clips_[std::move(name)] = std::move(c);
}
void Assets::AddMaterial(std::string name, Color color, std::string texture) {
  // The texture is resolved here, once: a name not in the table gives a null texture, and adding
  // that texture later does not fill it in.
  auto m = std::make_shared<Material>(Material{name, color, FindTexture(texture)});
  materials_[std::move(name)] = std::move(m);
}

void Assets::LoadCatalog(const std::filesystem::path& file) {
  std::vector<std::string> problems;
  LoadCatalog(file, problems);
  // The lines are logged only after the whole catalog has been read; if the load throws, the
  // exception passes through and this loop does not run.
  for (const std::string& line : problems) Log::Error(line);
}

Assets Assets::Copy() const {
  Assets copy;
  for (const auto& [name, s] : sprites_) copy.sprites_.emplace(name, std::make_shared<Sprite>(*s));
  for (const auto& [name, t] : textures_) copy.textures_.emplace(name, std::make_shared<Texture>(*t));
  for (const auto& [name, c] : clips_) copy.clips_.emplace(name, std::make_shared<AudioClip>(*c));
  for (const auto& [name, m] : materials_) {
    auto material = std::make_shared<Material>(*m);
    // Copying the pointer alone would leave the new material sharing the source's texture, so it
    // is looked up again by name among the textures copied above. A texture whose name is not in
    // the table ends up null in the copy.
    if (m->mainTexture) material->mainTexture = copy.FindTexture(m->mainTexture->name);
    copy.materials_.emplace(name, std::move(material));
  }
  return copy;
}

void Assets::LoadCatalog(const std::filesystem::path& file, std::vector<std::string>& problems) {
  json doc;
  std::string error;
  if (!ReadJsonFile(file, doc, error)) throw std::runtime_error(error + " (the asset catalog)");
  const std::string f = file.string();
  if (!doc.is_object()) throw std::runtime_error(f + ": expected {\"textures\": [...], \"sprites\": {...}, ...}");
  // A broken entry is left out with an error line; scenes that use it then fail to load, naming it.
  auto section = [&](const char* key, bool list) -> const json* {
    // A missing section is fine and passes silently, while one of the wrong kind is reported and
    // skipped. The returned pointer refers into doc, which outlives its use.
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (list ? !it->is_array() : !it->is_object()) {
      problems.push_back(f + ": field \"" + key + "\": expected " +
                         (list ? "a list of names" : "an object of name to entry") + "; none is loaded");
      return nullptr;
    }
    return &*it;
  };
  auto skip = [&](const std::string& where, const std::string& what) {
    problems.push_back(f + ": " + where + ": " + what + "; it is left out");
  };
  // A texture is its name, or {"name": NAME, "color": [r, g, b]}, the colour a window draws it in.
  if (const json* textures = section("textures", true)) {
    for (size_t i = 0; i < textures->size(); ++i) {
      const json& t = (*textures)[i];
      std::string where = "textures[" + std::to_string(i) + "]";
      try {
        if (t.is_string()) {
          AddTexture(t.get<std::string>());
          continue;
        }
        if (!t.is_object()) throw FieldError("expected the name of a texture");
        auto name = t.find("name");
        if (name == t.end() || !name->is_string()) throw FieldError("expected {\"name\": NAME, \"color\": [r, g, b]}");
        // A malformed colour throws before the texture is added, so the entry is left out rather
        // than given the colour picked from its name.
        if (auto color = t.find("color"); color != t.end()) AddTexture(name->get<std::string>(), ReadColor(*color));
        else AddTexture(name->get<std::string>());
      } catch (const FieldError& e) {
        skip(where, e.what());
      }
    }
  }
  // A sprite is [width, height], or {"size": [width, height], "color": [r, g, b, a], "text": T}.
  if (const json* sprites = section("sprites", false)) {
    for (const auto& [name, entry] : sprites->items()) {
      std::string where = "sprite \"" + name + "\"";
      try {
        // In the short form the entry itself is the size array; in the object form the pointer
        // moves to its "size" member.
        const json* size = &entry;
        if (entry.is_object()) {
          auto s = entry.find("size");
          if (s == entry.end()) throw FieldError("expected {\"size\": [width, height], \"color\": [r, g, b, a]}");
          size = &*s;
        }
        if (!size->is_array() || size->size() != 2) throw FieldError("expected [width, height]");
        Vec2 native{JsonToFloat((*size)[0]), JsonToFloat((*size)[1])};
        // For the short form both iterators are set to end, so the tests below treat colour and
        // text as absent.
        auto color = entry.is_object() ? entry.find("color") : entry.end();
        auto text = entry.is_object() ? entry.find("text") : entry.end();
        if (text != entry.end() && !text->is_string()) throw FieldError("text: expected a text");
        AddSprite(name, native, color != entry.end() ? ReadColor(*color) : ColorForName(name),
                  text != entry.end() ? text->get<std::string>() : std::string());
      } catch (const FieldError& e) {
        skip(where, e.what());
      }
    }
  }
  if (const json* audio = section("audio", false)) {
    for (const auto& [name, length] : audio->items()) {
      try {
        AddClip(name, JsonToFloat(length));
      } catch (const FieldError& e) {
        skip("audio clip \"" + name + "\"", std::string(e.what()) + " (its length in seconds)");
      }
    }
  }
  if (const json* materials = section("materials", false)) {
    for (const auto& [name, m] : materials->items()) {
      std::string where = "material \"" + name + "\"";
      try {
        if (!m.is_object()) throw FieldError("expected {\"color\": [r, g, b, a], \"texture\": NAME}");
        Color c;
        if (auto color = m.find("color"); color != m.end()) c = ReadColor(*color);
        std::string texture;
        if (auto t = m.find("texture"); t != m.end()) {
          if (!t->is_string()) throw FieldError("texture: expected the name of a texture");
          texture = t->get<std::string>();
        }
        // An absent or empty texture name means a material without one, but an unknown name
        // rejects the material. A texture left out earlier for a bad entry therefore takes its
        // materials with it, unless the table already held that name.
        if (!texture.empty() && !FindTexture(texture)) throw FieldError("unknown texture \"" + texture + "\"");
        AddMaterial(name, c, texture);
      } catch (const FieldError& e) {
        skip(where, e.what());
      }
    }
  }
}

}  // namespace engine
