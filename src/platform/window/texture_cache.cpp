#include "texture_cache.h"

#include <stb/stb_image.h>

#include "engine/log.h"

namespace window {

namespace {

GLuint Upload(int width, int height, const unsigned char* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Stored as they are encoded; the shader squares a texel into linear light (see shaders.h).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  // Trilinear, never anisotropic: on a software renderer the latter costs more than all the rest.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return id;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [name, id] : textures_)
    if (id != 0) glDeleteTextures(1, &id);
  if (white_ != 0) glDeleteTextures(1, &white_);
}

GLuint TextureCache::White() {
  if (white_ == 0) {
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = Upload(1, 1, white);
  }
  return white_;
}

GLuint TextureCache::Find(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  GLuint& slot = textures_[name];
  // Only plain names inside the folder; a texture without a picture is its flat colour.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.') return 0;
  std::filesystem::path file = folder_ / (name + ".png");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    engine::Log::Error(file.string() + ": cannot read the picture (" + stbi_failure_reason() +
                       "); the texture's colour is drawn instead");
    return 0;
  }
  slot = Upload(width, height, pixels);
  stbi_image_free(pixels);
  return slot;
}

}  // namespace window
