/*
 * Writes bytes through C stdio and reports the first failure as text.
 */
#include "file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

std::string WriteFileChecked(const std::filesystem::path& file, std::string_view bytes, WriteMode mode) {
  FILE* f = std::fopen(file.c_str(), mode == WriteMode::Append ? "ab" : "wb");
  if (f == nullptr) return std::strerror(errno);
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  // Saved before fclose, which may overwrite errno; a close error counts only if the earlier steps
  // succeeded.
  int error = errno;
  if (std::fclose(f) != 0 && written) {
    written = false;
    error = errno;
  }
  return written ? std::string() : std::strerror(error);
}

}  // namespace engine
