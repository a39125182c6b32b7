#pragma once
// Writing a whole text or blob to a file with every step checked: a full disk often shows only
// when the buffered bytes are flushed or the file is closed, so the write, the flush and the close
// all count.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class WriteMode { Replace, Append };

// Writes `bytes` to `file` (replacing it or appending to it); empty when all of it reached the
// file, else the system's reason (strerror).
std::string WriteFileChecked(const std::filesystem::path& file, std::string_view bytes, WriteMode mode);

}  // namespace engine
