#include "assets.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "json_reader.h"
#include "log.h"

namespace engine {

using nlohmann::json;

void Assets::AddSprite(std::string name, Vec2 nativeSize) {
  auto s = std::make_shared<Sprite>(Sprite{name, nativeSize});
  sprites_[std::move(name)] = std::move(s);
}
void Assets::AddTexture(std::string name) {
  auto t = std::make_shared<Texture>(Texture{name});
  textures_[std::move(name)] = std::move(t);
}
void Assets::AddClip(std::string name, float length) {
  auto c = std::make_shared<AudioClip>(AudioClip{name, length});
  clips_[std::move(name)] = std::move(c);
}
void Assets::AddMaterial(std::string name, Color color, std::string texture) {
  auto m = std::make_shared<Material>(Material{name, color, FindTexture(texture)});
  materials_[std::move(name)] = std::move(m);
}

void Assets::LoadCatalog(const std::filesystem::path& file) {
  json doc;
  std::string error;
  if (!ReadJsonFile(file, doc, error)) throw std::runtime_error(error + " (the asset catalog)");
  const std::string f = file.string();
  if (!doc.is_object()) throw std::runtime_error(f + ": expected {\"textures\": [...], \"sprites\": {...}, ...}");
  // A broken entry is left out with an error line; scenes that use it then fail to load, naming it.
  auto section = [&](const char* key, bool list) -> const json* {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (list ? !it->is_array() : !it->is_object()) {
      Log::Error(f + ": field \"" + key + "\": expected " + (list ? "a list of names" : "an object of name to entry") +
                 "; none is loaded");
      return nullptr;
    }
    return &*it;
  };
  auto skip = [&](const std::string& where, const std::string& what) {
    Log::Error(f + ": " + where + ": " + what + "; it is left out");
  };
  if (const json* textures = section("textures", true)) {
    for (size_t i = 0; i < textures->size(); ++i) {
      const json& t = (*textures)[i];
      if (!t.is_string()) skip("textures[" + std::to_string(i) + "]", "expected the name of a texture");
      else AddTexture(t.get<std::string>());
    }
  }
  if (const json* sprites = section("sprites", false)) {
    for (const auto& [name, size] : sprites->items()) {
      std::string where = "sprite \"" + name + "\"";
      try {
        if (!size.is_array() || size.size() != 2) throw FieldError("expected [width, height]");
        AddSprite(name, {JsonToFloat(size[0]), JsonToFloat(size[1])});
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
        if (auto color = m.find("color"); color != m.end()) {
          const json& v = *color;
          if (!v.is_array() || v.size() < 3 || v.size() > 4) throw FieldError("color: expected [r, g, b] or [r, g, b, a]");
          try {
            c = {JsonToFloat(v[0]), JsonToFloat(v[1]), JsonToFloat(v[2]), v.size() > 3 ? JsonToFloat(v[3]) : 1.0f};
          } catch (const FieldError& e) {
            throw FieldError(std::string("color: ") + e.what());
          }
        }
        std::string texture;
        if (auto t = m.find("texture"); t != m.end()) {
          if (!t->is_string()) throw FieldError("texture: expected the name of a texture");
          texture = t->get<std::string>();
        }
        if (!texture.empty() && !FindTexture(texture)) throw FieldError("unknown texture \"" + texture + "\"");
        AddMaterial(name, c, texture);
      } catch (const FieldError& e) {
        skip(where, e.what());
      }
    }
  }
}

}  // namespace engine
