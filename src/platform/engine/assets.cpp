#include "assets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

using nlohmann::json;

namespace {
float Num(const json& v, const std::string& where) {
  if (!v.is_number()) throw std::runtime_error(where + ": expected a number");
  return v.get<float>();
}
}  // namespace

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
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the asset catalog");
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  const std::string f = file.string();
  // Kept in locals: items() refers to its json, which must outlive the loop.
  const json textures = doc.value("textures", json::array());
  const json sprites = doc.value("sprites", json::object());
  const json audio = doc.value("audio", json::object());
  const json materials = doc.value("materials", json::object());
  for (const auto& t : textures) AddTexture(t.get<std::string>());
  for (const auto& [name, size] : sprites.items()) {
    std::string where = f + ": sprite \"" + name + "\"";
    if (!size.is_array() || size.size() != 2) throw std::runtime_error(where + ": expected [width, height]");
    AddSprite(name, {Num(size[0], where), Num(size[1], where)});
  }
  for (const auto& [name, length] : audio.items()) {
    AddClip(name, Num(length, f + ": audio clip \"" + name + "\""));
  }
  for (const auto& [name, m] : materials.items()) {
    std::string where = f + ": material \"" + name + "\"";
    Color c;
    if (m.contains("color")) {
      const json& v = m["color"];
      if (!v.is_array() || v.size() < 3) throw std::runtime_error(where + ": colour must be [r, g, b] or [r, g, b, a]");
      c = {Num(v[0], where), Num(v[1], where), Num(v[2], where), v.size() > 3 ? Num(v[3], where) : 1.0f};
    }
    std::string texture = m.value("texture", "");
    if (!texture.empty() && !FindTexture(texture)) throw std::runtime_error(where + ": unknown texture \"" + texture + "\"");
    AddMaterial(name, c, texture);
  }
}

}  // namespace engine
