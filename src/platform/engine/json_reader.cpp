#include "json_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// Follows the parse to refuse nesting beyond the limit, and remembers where it was: the "name"s
// of the enclosing objects and the key being read. The parser itself does not recurse; what
// comes after it does.
class NestingGuard {
 public:
  bool Step(Json::parse_event_t event, const Json& parsed) {
    using E = Json::parse_event_t;
    if (tooDeep_) return false;
    switch (event) {
      case E::object_start:
      case E::array_start:
        if (open_.size() >= static_cast<size_t>(kMaxJsonNesting)) {
          tooDeep_ = true;
          where_ = Where();
          return false;
        }
        open_.push_back(Level{event == E::object_start, {}, {}});
        return true;
      case E::key:
        if (!open_.empty() && parsed.is_string()) open_.back().key = parsed.get<std::string>();
        return true;
      case E::value:
        if (!open_.empty() && open_.back().object && open_.back().key == "name" && parsed.is_string() &&
            open_.back().name.empty())
          open_.back().name = parsed.get<std::string>();
        return true;
      case E::object_end:
      case E::array_end:
        if (!open_.empty()) open_.pop_back();
        return true;
    }
    return true;
  }
  bool tooDeep() const { return tooDeep_; }
  const std::string& where() const { return where_; }

 private:
  struct Level {
    bool object;
    std::string key;   // the key being read, in an object
    std::string name;  // its "name", when it has one and it came first
  };
  std::string Where() const {
    std::string path, field;
    // The document's own "name" (a scene's) is not an object's.
    for (size_t i = 0; i < open_.size(); ++i) {
      const Level& l = open_[i];
      if (i > 0 && !l.name.empty()) path += (path.empty() ? "" : "/") + l.name;
      if (l.object && !l.key.empty()) field = l.key;
    }
    std::string out;
    if (!path.empty()) out += "object \"" + path + "\": ";
    if (!field.empty()) out += "field \"" + field + "\": ";
    return out;
  }
  std::vector<Level> open_;
  bool tooDeep_ = false;
  std::string where_;
};

// The deepest nesting of arrays and objects in a text, brackets inside strings left out. The
// parser can never go deeper than this on any prefix of the text, so a text within the limit
// parses without the guard, which costs more than the parse itself.
size_t DeepestNesting(std::string_view text) {
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// The library's own id ("[json.exception.parse_error.101] ") says nothing to the reader.
std::string ParseErrorText(const Json::exception& e) {
  std::string what = e.what();
  if (size_t close = what.find("] "); what.starts_with("[json.exception.") && close != std::string::npos)
    what = what.substr(close + 2);
  return what;
}

}  // namespace

bool ParseJson(std::string_view text, const std::string& source, Json& out, std::string& error) {
  if (DeepestNesting(text) <= static_cast<size_t>(kMaxJsonNesting)) {
    try {
      out = Json::parse(text.begin(), text.end());
      return true;
    } catch (const Json::exception& e) {
      error = source + ": not valid JSON: " + ParseErrorText(e);
      return false;
    }
  }
  NestingGuard guard;
  try {
    Json doc = Json::parse(
        text.begin(), text.end(),
        [&guard](int, Json::parse_event_t event, Json& parsed) { return guard.Step(event, parsed); }, true);
    if (guard.tooDeep()) {
      error = source + ": " + guard.where() + "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
      return false;
    }
    out = std::move(doc);
    return true;
  } catch (const Json::exception& e) {
    if (guard.tooDeep()) {
      error = source + ": " + guard.where() + "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
      return false;
    }
    error = source + ": not valid JSON: " + ParseErrorText(e);
    return false;
  }
}

bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = file.string() + ": cannot open the file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = file.string() + ": not a file" + (std::filesystem::is_directory(status) ? " (a directory)" : "");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot open the file";
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = file.string() + ": cannot read the file";
    return false;
  }
  return ParseJson(text, file.string(), out, error);
}

std::string CheckAssetPath(const std::string& path) {
  if (path.empty()) return "an empty path";
  if (path.find('\0') != std::string::npos) return "a path with a NUL character";
  std::filesystem::path p(path);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
    return "\"" + path + "\" is an absolute path; paths are relative to the asset folder";
  std::filesystem::path normal = p.lexically_normal();
  if (normal.empty() || normal == ".") return "\"" + path + "\" names no file";
  if (*normal.begin() == "..") return "\"" + path + "\" leaves the asset folder";
  return "";
}

float JsonToFloat(const Json& v) {
  if (!v.is_number()) throw FieldError("expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
    throw FieldError("number out of range for a float");
  return static_cast<float>(d);
}

}  // namespace engine
