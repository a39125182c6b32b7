/*
 * Reads the look file into two maps, materials by name and sprite icons by name, which the lookups
 * then search. Load checks each entry on its own: Read and its helpers throw a FieldError that
 * names the field, and Load adds file and entry, logs it and goes on with the next. The pointers
 * and references handed out point into the maps, so they hold only until the next Load.
 */
#include "look_table.h"

#include <nlohmann/json.hpp>

#include "engine/json_reader.h"
#include "engine/log.h"

namespace window {

namespace {

using nlohmann::json;
using engine::FieldError;

// A missing key gives `otherwise`; a value of the wrong kind or out of range throws, with the key
// put in front of the message.
float Number(const json& entry, const char* key, float lo, float hi, float otherwise) {
  auto it = entry.find(key);
  if (it == entry.end()) return otherwise;
  float v = 0;
  try {
    v = engine::JsonToFloat(*it);
  } catch (const FieldError& e) {
    throw FieldError(std::string(key) + ": " + e.what());
  }
  // Written as a negated test so that a NaN, for which both comparisons are false, is rejected
  // too.
  if (!(v >= lo && v <= hi))
    throw FieldError(std::string(key) + ": expected a number from " + std::to_string(static_cast<int>(lo)) + " to " +
                     std::to_string(static_cast<int>(hi)));
  return v;
}

bool Flag(const json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end()) return false;
  if (!it->is_boolean()) throw FieldError(std::string(key) + ": expected true or false");
  return it->get<bool>();
}

LookMaterial Read(const json& entry) {
  if (!entry.is_object()) throw FieldError("expected {\"texture\": NAME, \"tile\": METRES, ...}");
  LookMaterial m;
  if (auto c = entry.find("color"); c != entry.end()) {
    if (!c->is_array() || c->size() < 3 || c->size() > 4) throw FieldError("color: expected [r, g, b] or [r, g, b, a]");
    try {
      // Three channels get an alpha of 1, so [0.95, 0.95, 0.95] becomes opaque. Unlike the numbers
      // below, channels are not held to a range.
      m.color = {engine::JsonToFloat((*c)[0]), engine::JsonToFloat((*c)[1]), engine::JsonToFloat((*c)[2]),
                 c->size() > 3 ? engine::JsonToFloat((*c)[3]) : 1.0f};
    } catch (const FieldError& e) {
      throw FieldError(std::string("color: ") + e.what());
    }
    m.hasColor = true;
  }
  if (auto t = entry.find("texture"); t != entry.end()) {
    if (!t->is_string()) throw FieldError("texture: expected the name of a picture");
    m.texture = t->get<std::string>();
  }
  m.surface.tile = Number(entry, "tile", 0, 10000, 0);
  m.surface.gloss = Number(entry, "gloss", 0, 1, 0);
  m.surface.emission = Number(entry, "emission", 0, 1, 0);
  m.surface.fog = Number(entry, "fog", 0, 100000, 0);
  m.surface.glass = Flag(entry, "glass");
  m.surface.wallsOnly = Flag(entry, "wallsOnly");
  return m;
}

}  // namespace

void LookTable::Load(const std::filesystem::path& file) {
  // Emptied before anything can fail, so a reload that goes wrong leaves no old entries behind.
  materials_.clear();
  icons_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  json doc;
  std::string error;
  const std::string f = file.string();
  if (!engine::ReadJsonFile(file, doc, error)) {
    engine::Log::Error(error + "; the window draws every material plain");
    return;
  }
  if (!doc.is_object()) {
    engine::Log::Error(f + ": expected {\"materials\": {...}, \"sprites\": {...}}; the window draws everything plain");
    return;
  }
  // Null both for a section that is absent, which is allowed silently, and for one of the wrong
  // type, which is logged; the other section is still read.
  auto section = [&](const char* key) -> const json* {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (it->is_object()) return &*it;
    engine::Log::Error(f + ": field \"" + key + "\": expected an object of name to entry; none is read");
    return nullptr;
  };
  if (const json* materials = section("materials"))
    for (const auto& [name, entry] : materials->items()) {
      try {
        // The right side of an assignment is evaluated first, so when Read throws, no empty entry
        // is left under the name.
        materials_[name] = Read(entry);
      } catch (const FieldError& e) {
        engine::Log::Error(f + ": material \"" + name + "\": " + e.what() + "; it is drawn plain");
      }
    }
  if (const json* sprites = section("sprites"))
    for (const auto& [name, entry] : sprites->items()) {
      // An entry that is not an object gets the end iterator, so the one test below rejects it as
      // well as a missing icon.
      auto icon = entry.is_object() ? entry.find("icon") : entry.end();
      if (icon == entry.end() || !icon->is_string()) {
        engine::Log::Error(f + ": sprite \"" + name + "\": expected {\"icon\": NAME}; it is drawn plain");
        continue;
      }
      icons_[name] = icon->get<std::string>();
    }
}

const std::string& LookTable::Icon(std::string_view sprite) const {
  // Static, so that the reference returned for an unknown sprite outlives the call.
  static const std::string none;
  auto it = icons_.find(sprite);
  return it == icons_.end() ? none : it->second;
}

const LookMaterial* LookTable::Material(std::string_view name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : &it->second;
}

}  // namespace window
