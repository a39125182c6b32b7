/*
 * Encodes the pixels as PNG in memory, then hands the finished bytes to the engine's file writer,
 * so a failed encoding never touches the file.
 */
#include "png_writer.h"

#include <stb/stb_image_write.h>

#include <string>

#include "engine/file_write.h"

namespace window {

std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widened before multiplying, so a large picture cannot overflow int; extra bytes are accepted.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return "no picture to write to " + file.string();
  // Not read afterwards: a missing folder shows up when writing.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string png;
  auto append = [](void* into, void* data, int size) { static_cast<std::string*>(into)->append(static_cast<char*>(data), size); };
  if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0)
    return "cannot encode the picture for " + file.string();
  if (std::string reason = engine::WriteFileChecked(file, png, engine::WriteMode::Replace); !reason.empty())
    return "cannot write " + file.string() + ": " + reason;
  return "";
}

}  // namespace window
