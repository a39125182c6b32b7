#include "png_writer.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace window {

std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return "no picture to write to " + file.string();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string png;
  auto append = [](void* into, void* data, int size) { static_cast<std::string*>(into)->append(static_cast<char*>(data), size); };
  if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0)
    return "cannot encode the picture for " + file.string();
  // Written and closed with every step checked: a full disk shows only at the flush or the close.
  FILE* f = std::fopen(file.string().c_str(), "wb");
  bool written = f != nullptr && std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
  int error = errno;
  if (f != nullptr && std::fclose(f) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) return "cannot write " + file.string() + ": " + std::strerror(error);
  return "";
}

}  // namespace window
