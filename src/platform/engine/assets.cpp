#include "assets.h"

#include <cmath>
#include <cstdint>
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

Color ReadColor(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) throw std::runtime_error(where + ": colour must be [r, g, b] or [r, g, b, a]");
  return {Num(v[0], where), Num(v[1], where), Num(v[2], where), v.size() > 3 ? Num(v[3], where) : 1.0f};
}
}  // namespace

Color Assets::ColorForName(const std::string& name) {
  // FNV-1a: stable across runs and platforms, unlike std::hash.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // A hue from the hash at moderate saturation and value, so white labels stay readable on it.
  float hue = static_cast<float>(h % 360u) / 60.0f;
  float s = 0.45f, v = 0.55f;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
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
  Color color = ColorForName(name);
  AddSprite(std::move(name), nativeSize, color);
}
void Assets::AddSprite(std::string name, Vec2 nativeSize, Color color) {
  auto s = std::make_shared<Sprite>(Sprite{name, nativeSize, color});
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
  // A texture is its name, or {"name": ..., "color": [r, g, b]}.
  for (const auto& t : textures) {
    if (t.is_string()) {
      AddTexture(t.get<std::string>());
      continue;
    }
    if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
      throw std::runtime_error(f + ": a texture is a name or {\"name\": ..., \"color\": [r, g, b]}");
    std::string name = t["name"].get<std::string>();
    if (t.contains("color")) AddTexture(name, ReadColor(t["color"], f + ": texture \"" + name + "\""));
    else AddTexture(name);
  }
  // A sprite is [width, height], or {"size": [width, height], "color": [r, g, b, a]}.
  for (const auto& [name, entry] : sprites.items()) {
    std::string where = f + ": sprite \"" + name + "\"";
    const json& size = entry.is_object() ? entry.value("size", json()) : entry;
    if (!size.is_array() || size.size() != 2) throw std::runtime_error(where + ": expected [width, height]");
    Vec2 native{Num(size[0], where), Num(size[1], where)};
    if (entry.is_object() && entry.contains("color")) AddSprite(name, native, ReadColor(entry["color"], where));
    else AddSprite(name, native);
  }
  for (const auto& [name, length] : audio.items()) {
    AddClip(name, Num(length, f + ": audio clip \"" + name + "\""));
  }
  for (const auto& [name, m] : materials.items()) {
    std::string where = f + ": material \"" + name + "\"";
    Color c;
    if (m.contains("color")) c = ReadColor(m["color"], where);
    std::string texture = m.value("texture", "");
    if (!texture.empty() && !FindTexture(texture)) throw std::runtime_error(where + ": unknown texture \"" + texture + "\"");
    AddMaterial(name, c, texture);
  }
}

}  // namespace engine
