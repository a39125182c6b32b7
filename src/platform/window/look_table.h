#pragma once
// How the window draws the catalog's materials and sprites, from resources/look.json of the asset
// folder: for a material of the catalog, the picture on it and how it is shaded; for one that
// only the meshes' parts use (a cone's stripes, a car's glass), its colour too; for a sprite, the
// symbol drawn in place of its plain colour. Headless runs never read the file: nothing the game
// does depends on it.
//
//   {"materials": {"Asphalt": {"texture": "asphalt", "tile": 5},
//                  "ConeStripe": {"color": [0.95, 0.95, 0.95, 1], "gloss": 0.5}, ...},
//    "sprites": {"coin": {"icon": "coin"}, ...}}
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace window {

struct Surface {
  float tile = 0;          // metres per repeat of the texture; 0: the texture once over the shape
  float gloss = 0;         // 0 matt .. 1 polished: the sun's highlight
  float emission = 0;      // 0 lit by the scene .. 1 glowing in its own colour
  bool glass = false;      // mirrors the sky, more so at a glancing angle
  bool wallsOnly = false;  // the texture on the sides only; the top keeps the plain colour (roofs)
  float fog = 0;           // a sky's: metres of view before the distance hides everything; 0: clear
};

struct LookMaterial {
  bool hasColor = false;
  engine::Color color;   // a material the catalog does not have
  std::string texture;   // textures/NAME.png, when the catalog's material has no texture of its own
  Surface surface;
};

class LookTable {
 public:
  // Reads the file; a broken entry is left out with an error line naming the file, the entry and
  // the field. A missing file leaves the table empty (everything drawn plain).
  void Load(const std::filesystem::path& file);
  const LookMaterial* Material(std::string_view name) const;
  // The symbol a sprite shows (ui_icons.h), or empty.
  const std::string& Icon(std::string_view sprite) const;
  size_t size() const { return materials_.size() + icons_.size(); }

 private:
  std::map<std::string, LookMaterial, std::less<>> materials_;
  std::map<std::string, std::string, std::less<>> icons_;
};

}  // namespace window
