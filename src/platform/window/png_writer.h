#pragma once
// Writes RGBA pixels as a PNG file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace window {

// `rgba` holds width*height pixels, top row first. Returns an error text, or empty.
std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace window
