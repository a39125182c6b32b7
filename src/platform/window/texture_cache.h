#pragma once
// The pictures of the catalog's textures on the GPU: textures/NAME.png of the asset folder, read
// the first time a material shows the texture, with mipmaps. A texture without a picture
// is the catalog's flat colour: the window draws its material with that colour and no picture.
#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <string>

namespace window {

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // The texture's picture, or 0 when it has none (or it cannot be read, which is reported once).
  GLuint Find(const std::string& name);
  // A 1 x 1 white picture, for what has none.
  GLuint White();

 private:
  std::filesystem::path folder_;
  std::map<std::string, GLuint, std::less<>> textures_;
  GLuint white_ = 0;
};

}  // namespace window
