#pragma once
// Reading the JSON documents of the asset folder and of configuration. Every reader goes
// through here, so that a directory, a damaged file, a document nested too deep or a number out
// of range is an error naming the file (and where in it), never an exception that escapes or a
// stack overflow. Code that looks inside documents includes this header, which brings the whole
// JSON library; everything else sees the document type only as declared (type_registry.h).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "type_registry.h"

namespace engine {

// Documents nested deeper than this are refused. Every file the game reads is far shallower,
// and the walks over a document, and over the objects made from it, recurse once per level.
inline constexpr int kMaxJsonNesting = 128;

// Parses `text` (`source` names it in the error). False, with `error` naming the source and, for
// a document nested too deep, the object (by its "name" path) and the field where it happened.
bool ParseJson(std::string_view text, const std::string& source, Json& out, std::string& error);
// Reads and parses a file; false, with `error` naming it, when it is not a regular file, cannot
// be read or does not parse.
bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error);

// A path named by a file of the asset folder (a scene of the build list, a template): relative,
// and staying inside the folder once "." and ".." are resolved. An error text, or empty.
std::string CheckAssetPath(const std::string& path);

// A JSON number as a float; FieldError when it is not a number or is beyond a float's range.
float JsonToFloat(const Json& v);

// A JSON whole number (a number with no fraction counts) that fits T; FieldError otherwise.
template <class T>
T JsonToWhole(const Json& v) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  auto outOfRange = [] {
    return FieldError("whole number out of range (" + std::to_string(std::numeric_limits<T>::min()) + " to " +
                      std::to_string(std::numeric_limits<T>::max()) + ")");
  };
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (!std::in_range<T>(u)) throw outOfRange();
    return static_cast<T>(u);
  }
  if (v.is_number_integer()) {
    int64_t n = v.get<int64_t>();
    if (!std::in_range<T>(n)) throw outOfRange();
    return static_cast<T>(n);
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d) {
      if (std::isfinite(d)) throw FieldError("expected a whole number");
      throw outOfRange();
    }
    // Within int64_t before the conversion, which is undefined beyond it.
    if (!(d >= -9.0e18 && d <= 9.0e18)) throw outOfRange();
    int64_t n = static_cast<int64_t>(d);
    if (!std::in_range<T>(n)) throw outOfRange();
    return static_cast<T>(n);
  }
  throw FieldError("expected a whole number");
}

}  // namespace engine
