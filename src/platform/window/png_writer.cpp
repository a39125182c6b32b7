#include "png_writer.h"

#include <stb/stb_image_write.h>

namespace window {

std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return "no picture to write to " + file.string();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0)
    return "cannot write " + file.string();
  return "";
}

}  // namespace window
