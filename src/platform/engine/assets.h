#pragma once
// Shared assets: sprites, textures, audio clips and materials, named in the asset catalog and
// shared by every scene that uses them. A change to a material lasts across scene loads.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "math.h"

namespace engine {

// A window draws a sprite or a texture as a flat colour: the catalog's, or one picked from the
// name when the catalog gives none.
struct Sprite {
  std::string name;
  Vec2 nativeSize;
  Color color;
  std::string text;  // what the picture says ("3", "GO"), drawn over its colour; may be empty
};

// A texture's colour is what its picture (textures/NAME.png, the window's alone) averages to.
struct Texture {
  std::string name;
  Color color;
};

struct AudioClip {
  std::string name;
  float length = 0;  // seconds
};

struct Material {
  std::string name;
  Color color;
  std::shared_ptr<Texture> mainTexture;
};

class Assets {
 public:
  // Reads the catalog. Throws std::runtime_error naming the file when it cannot be read at all;
  // a malformed entry is left out with an error line naming the file and the entry.
  void LoadCatalog(const std::filesystem::path& file);
  // As LoadCatalog, but the error lines go into `problems`, unwritten.
  void LoadCatalog(const std::filesystem::path& file, std::vector<std::string>& problems);

  // A copy with assets of its own (a change to one of its materials stays in the copy), each
  // material's texture the copy's texture of that name.
  Assets Copy() const;

  std::shared_ptr<Sprite> FindSprite(const std::string& name) const { return Find(sprites_, name); }
  std::shared_ptr<Texture> FindTexture(const std::string& name) const { return Find(textures_, name); }
  std::shared_ptr<AudioClip> FindClip(const std::string& name) const { return Find(clips_, name); }
  std::shared_ptr<Material> FindMaterial(const std::string& name) const { return Find(materials_, name); }

  void AddSprite(std::string name, Vec2 nativeSize);
  void AddSprite(std::string name, Vec2 nativeSize, Color color, std::string text = {});
  void AddTexture(std::string name);
  void AddTexture(std::string name, Color color);

  // A muted colour of its own for a name, the same on every run.
  static Color ColorForName(const std::string& name);
  void AddClip(std::string name, float length);
  void AddMaterial(std::string name, Color color, std::string texture);

 private:
  template <class T>
  static std::shared_ptr<T> Find(const std::map<std::string, std::shared_ptr<T>, std::less<>>& in,
                                 const std::string& name) {
    auto it = in.find(name);
    return it == in.end() ? nullptr : it->second;
  }
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

}  // namespace engine
