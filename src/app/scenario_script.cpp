/*
 * Turns the text of a scenario into a Script: the commands in file order, each with its line
 * number, and an error text for each line that could not be read. A line is cut by Tokenize into
 * words, quoted texts and regular expressions, and ParseCommand then reads those tokens against
 * the table. The other functions read single tokens or words as numbers, JSON values, tolerances
 * and references. Where a function returns a string as its error, empty means success; the bool
 * ones return false and may already have changed their output arguments.
 */
#include "scenario_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

#include "scenario_table.h"

namespace app {

// Estimates in one pass, without building anything, how large the expression grows once its
// repeats are copied out. For `(ab){3}` the group counts 2 + 1 = 3 and the repeat makes it 9. The
// returned phrase has no subject, because Tokenize puts the expression in front of it.
std::string RegexBoundsError(const std::string& re) {
  constexpr size_t kMaxLength = 4096;
  constexpr long kMaxCount = 1000;
  constexpr double kMaxSize = 20000;
  constexpr size_t kMaxDepth = 32;
  if (re.size() > kMaxLength) return "is longer than " + std::to_string(kMaxLength) + " characters";
  // The size of what the expression expands to: a repeat copies what it repeats, so a count
  // multiplies the size of the atom before it. Each open group has the size of its finished
  // alternatives, of the one being read, and of its last atom.
  struct Group {
    // The size of a group is alternatives + current; last is already contained in current and is
    // kept only so that a repeat knows what to multiply.
    double alternatives = 0, current = 0, last = 0;
  };
  std::vector<Group> open(1);
  auto atom = [&](double size) {
    open.back().last = size;
    open.back().current += size;
  };
  // One copy is already in current, so only times - 1 more are added. Scaling last as well makes
  // stacked repeats multiply: `a{10}{10}` goes from 1 to 10 to 100.
  auto repeat = [&](double times) {
    Group& g = open.back();
    g.current += g.last * (times - 1);
    g.last *= times;
  };
  const size_t n = re.size();
  for (size_t i = 0; i < n; ++i) {
    char c = re[i];
    if (c == '\\') {
      auto digit = [&](size_t k) { return k < n && std::isdigit(static_cast<unsigned char>(re[k])); };
      if (digit(i + 1) && digit(i + 2)) return "has an escape of two digits or more (group references go up to \\9)";
      // Steps over the escaped character, so that `\(` or `\{` does not open a group or a count.
      ++i;
      atom(1);
    } else if (c == '[') {
      // A class is one atom; it ends at the first unescaped ']' after its first character.
      size_t j = i + 1;
      if (j < n && re[j] == '^') ++j;
      if (j < n && re[j] == ']') ++j;
      for (; j < n && re[j] != ']'; ++j) {
        if (re[j] != '\\' || j + 1 >= n) continue;
        if (std::isdigit(static_cast<unsigned char>(re[j + 1])) && j + 2 < n && std::isdigit(static_cast<unsigned char>(re[j + 2])))
          return "has an escape of two digits or more (group references go up to \\9)";
        ++j;
      }
      i = j;
      atom(1);
    } else if (c == '(') {
      // The first entry of open is the whole expression, so 32 nested groups pass and the 33rd is
      // refused.
      if (open.size() > kMaxDepth) return "nests groups deeper than " + std::to_string(kMaxDepth);
      open.emplace_back();
    } else if (c == ')' && open.size() > 1) {
      Group g = open.back();
      open.pop_back();
      // The extra 1 gives even an empty group a size, so repeating `()` still counts. The closed
      // group becomes the last atom of its parent, ready for a repeat that follows.
      atom(g.alternatives + g.current + 1);
    } else if (c == '|') {
      Group& g = open.back();
      g.alternatives += g.current;
      // With last cleared, a repeat straight after `|` multiplies nothing from the alternative
      // before it.
      g.current = g.last = 0;
    } else if (c == '*' || c == '+' || c == '?') {
      // Each of these signs counts as two copies, so nested stars double at every level. A lazy
      // `a*?` counts 4, while the `?` of `(?:` finds last at 0 and adds nothing.
      repeat(2);
    } else if (c == '{') {
      // {n}, {n,} or {n,m}. The library reads the numbers before it looks for the closing brace,
      // so a number too large is refused even where the brace never closes; anything else is
      // left for the library to judge.
      size_t j = i + 1;
      bool tooMany = false;
      auto count = [&](long& value) {
        size_t from = j;
        while (j < n && std::isdigit(static_cast<unsigned char>(re[j]))) ++j;
        if (j == from) return false;
        // More than nine digits are not converted at all, which keeps std::stol from throwing on
        // overflow; the count just past the limit stands in for them.
        value = j - from > 9 ? kMaxCount + 1 : std::stol(re.substr(from, j - from));
        tooMany = tooMany || value > kMaxCount;
        return true;
      };
      long low = 0, high = -1;
      bool counted = count(low);
      if (counted && j < n && re[j] == ',') {
        ++j;
        // An open-ended `{3,}` is counted as 4 copies.
        if (!count(high)) high = low + 1;
      } else {
        high = low;
      }
      if (tooMany) return "repeats more than " + std::to_string(kMaxCount) + " times";
      if (!counted || j >= n || re[j] != '}') {
        // This brace is no count: it is one atom, and i stays on it so that the characters after
        // it are scanned in their own right.
        atom(1);
        continue;
      }
      // `{0}` counts as one copy, since a factor of 0 would take size away from the group.
      repeat(static_cast<double>(std::max<long>(high, 1)));
      i = j;
    } else {
      atom(1);
    }
    // Checked after nearly every step and for the groups still open, so growth is caught where it
    // happens: `(a{1000}){1000}` reaches 1,001,000 and is refused.
    for (const Group& g : open)
      if (g.alternatives + g.current > kMaxSize) return "expands to more than " + std::to_string(static_cast<long>(kMaxSize)) + " copies of its parts";
  }
  return "";
}

// Appends to out, and tokens found before an error stay there. A `#` starts a comment only where a
// token could start, so `a#b` is one word. No space is needed after a closing quote: `"a"b` gives
// two tokens.
std::string Tokenize(const std::string& line, std::vector<Token>& out) {
  size_t i = 0;
  const size_t n = line.size();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < n) {
    if (space(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Token t;
    if (line[i] == '"') {
      t.kind = Token::Kind::Text;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < n) {
          char e = line[i++];
          // Other escaped characters stand for themselves, which is how `\"` and `\\` are written.
          t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          t.text += c;
        }
      }
      if (!closed) return "a text is not closed with \"";
    } else if (line[i] == '/') {
      // A regular expression runs to the next unescaped '/' that ends a word.
      t.kind = Token::Kind::Regex;
      size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        if (line[j] == '\\' && j + 1 < n) {
          // Both characters are kept, as the escape belongs to the expression and not to the
          // scenario's quoting.
          t.text += line[j];
          t.text += line[j + 1];
          j += 2;
          continue;
        }
        // A slash inside a word is part of the expression: `/a/b/` gives `a/b`.
        if (line[j] == '/' && (j + 1 == n || space(line[j + 1]))) {
          closed = true;
          ++j;
          break;
        }
        t.text += line[j++];
      }
      if (!closed) return "a regular expression is not closed with /";
      if (std::string bounds = RegexBoundsError(t.text); !bounds.empty()) return "/" + t.text + "/ " + bounds;
      try {
        // Built only to find syntax errors while the script is read; the token keeps the text. The
        // bounds check has to come first, because this constructor does the expanding.
        std::regex check(t.text, std::regex::ECMAScript);
      } catch (const std::regex_error& e) {
        return "/" + t.text + "/ is not a valid regular expression: " + e.what();
      }
      i = j;
    } else {
      while (i < n && !space(line[i])) t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return "";
}

std::string Token::Shown() const {
  if (kind == Kind::Text) return "\"" + text + "\"";
  if (kind == Kind::Regex) return "/" + text + "/";
  return text;
}

// Without a tolerance, a fractional number is compared as float: a float field holding 0.1 widens
// to a double that differs from 0.1, yet both round to the same float. Whole numbers are compared
// exactly as doubles, and a tolerance includes its ends.
bool Operand::Matches(double actual) const {
  if (tolerance) return std::fabs(actual - number) <= *tolerance;
  if (whole) return actual == number;
  return static_cast<float>(actual) == static_cast<float>(number);
}

namespace {

enum class NumberShape { None, Integer, Real };

// Whether a word is written as a whole number ([-+]digits) or as a number
// ([-+](digits[.digits] | .digits)([eE][-+]digits)); a scan, as a regular expression costs
// more to build than every scenario's numbers cost to read.
NumberShape ShapeOf(std::string_view w) {
  size_t i = 0;
  const size_t n = w.size();
  auto sign = [&] {
    if (i < n && (w[i] == '-' || w[i] == '+')) ++i;
  };
  auto digits = [&] {
    size_t from = i;
    while (i < n && w[i] >= '0' && w[i] <= '9') ++i;
    return i - from;
  };
  sign();
  size_t whole = digits();
  bool point = i < n && w[i] == '.';
  if (point) ++i;
  size_t fraction = point ? digits() : 0;
  // One side of the point is enough, so `5.` and `.5` are numbers and a lone `.` is not.
  if (whole == 0 && fraction == 0) return NumberShape::None;
  bool exponent = i < n && (w[i] == 'e' || w[i] == 'E');
  if (exponent) {
    ++i;
    sign();
    if (digits() == 0) return NumberShape::None;
  }
  if (i != n) return NumberShape::None;
  return point || exponent ? NumberShape::Real : NumberShape::Integer;
}

bool LooksLikeNumber(const std::string& w) { return ShapeOf(w) != NumberShape::None; }
bool LooksLikeInteger(const std::string& w) { return ShapeOf(w) == NumberShape::Integer; }

// from_chars takes no leading '+'.
std::string_view Unsigned(const std::string& w) {
  // The view points into w, so w must outlive it.
  std::string_view v = w;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  return v;
}

}  // namespace

bool ParseNumberWord(const std::string& word, double& value, std::string& error) {
  // The shape is checked first because from_chars would also take words such as `inf` and `nan`.
  if (!LooksLikeNumber(word)) {
    error = "\"" + word + "\" is not a number";
    return false;
  }
  std::string_view v = Unsigned(word);
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(value))) {
    error = word + " is out of the range of numbers";
    return false;
  }
  if (ec != std::errc() || end != v.data() + v.size()) {
    error = "\"" + word + "\" is not a number";
    return false;
  }
  return true;
}

// Fails only for a number word out of range. Quoted text stays text, so `"5"` is a string, unless
// it starts with a brace or bracket and parses as JSON.
bool ParseValue(const Token& token, nlohmann::json& value, std::string& error) {
  if (token.kind == Token::Kind::Text && !token.text.empty() && (token.text.front() == '{' || token.text.front() == '[')) {
    // A record or a list, written as JSON in quotes.
    nlohmann::json structured = nlohmann::json::parse(token.text, nullptr, false);
    if (!structured.is_discarded()) {
      value = std::move(structured);
      return true;
    }
  }
  if (token.kind != Token::Kind::Word) {
    value = token.text;
    return true;
  }
  const std::string& w = token.text;
  if (w == "true" || w == "false") {
    value = w == "true";
    return true;
  }
  if (w == "null") {
    value = nullptr;
    return true;
  }
  if (LooksLikeInteger(w)) {
    std::string_view v = Unsigned(w);
    long long whole = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), whole);
    // An integer too large for long long falls through and is read as a double below.
    if (ec == std::errc() && end == v.data() + v.size()) {
      value = whole;
      return true;
    }
  }
  if (LooksLikeNumber(w)) {
    double number = 0;
    if (!ParseNumberWord(w, number, error)) return false;
    value = number;
    return true;
  }
  value = w;
  return true;
}

nlohmann::json ValueOf(const Token& token) {
  nlohmann::json value;
  std::string error;
  // A number out of range such as `1e999` comes back as its text.
  if (!ParseValue(token, value, error)) return token.text;
  return value;
}

// `5~0.1` gives the value `5` and the tolerance 0.1. The value part is not checked here.
bool SplitTolerance(const std::string& word, std::string& value, double& tolerance) {
  size_t tilde = word.find('~');
  if (tilde == std::string::npos) return false;
  value = word.substr(0, tilde);
  std::string error;
  return ParseNumberWord(word.substr(tilde + 1), tolerance, error) && tolerance >= 0;
}

bool SplitFieldRef(const std::string& ref, std::string& type, std::string& field, long& index) {
  size_t dot = ref.find('.');
  if (dot == std::string::npos || dot == 0) return false;
  type = ref.substr(0, dot);
  field = ref.substr(dot + 1);
  // -1 means the reference has no list index.
  index = -1;
  size_t bracket = field.find('[');
  if (bracket != std::string::npos) {
    // The second test refuses empty brackets: in `list[]` the bracket is at 4 and the size is 6.
    if (field.back() != ']' || bracket + 2 >= field.size()) return false;
    std::string_view digits(field.data() + bracket + 1, field.size() - bracket - 2);
    int entry = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), entry);
    // from_chars accepts a minus sign, hence the test for a negative entry.
    if (ec != std::errc() || end != digits.data() + digits.size() || entry < 0) return false;
    index = entry;
    field = field.substr(0, bracket);
  }
  return !field.empty();
}

// Checks the form only and looks nothing up. `Bus/Wheels/2` is the base `Bus` with the steps
// `Wheels` and `2`; a trailing slash leaves an empty step and is refused.
std::string CheckReferenceSyntax(const std::string& ref) {
  if (ref.empty()) return "an empty reference";
  size_t slash = ref.find('/');
  std::string base = ref.substr(0, slash);
  if (base.empty()) return "the reference \"" + ref + "\" names no object before its first /";
  if (base.find('[') != std::string::npos) {
    std::string type, field;
    long index;
    if (!SplitFieldRef(base, type, field, index))
      return "\"" + base + "\" is not Type.field[i] with a list index from 0 to 2147483647";
  }
  while (slash != std::string::npos) {
    size_t next = ref.find('/', slash + 1);
    std::string step = ref.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    if (step.empty()) return "the reference \"" + ref + "\" has an empty step";
    // Only a step made wholly of digits is held to the range of a child index; other steps pass as
    // they are.
    if (step.find_first_not_of("0123456789") == std::string::npos) {
      uint32_t child = 0;
      auto [end, ec] = std::from_chars(step.data(), step.data() + step.size(), child);
      if (ec != std::errc() || end != step.data() + step.size())
        return "the child index " + step + " in \"" + ref + "\" is out of range (0 to 4294967295)";
    }
    slash = next;
  }
  return "";
}

Script ParseScript(const std::string& file, const std::string& text) { return ParseScript(file, text, Table::Get()); }

Script ParseScript(const std::string& file, const std::string& text, const Table& table) {
  Script script;
  script.file = file;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines are counted too, so the numbers match the file.
    ++number;
    std::vector<Token> tokens;
    std::string error = Tokenize(line, tokens);
    if (error.empty() && tokens.empty()) continue;
    if (error.empty() && tokens.front().kind != Token::Kind::Word) error = "a line starts with a command";
    Command c;
    c.line = number;
    c.source = line;
    if (error.empty()) error = ParseCommand(table, tokens, c);
    if (!error.empty()) {
      script.errors.push_back(file + ":" + std::to_string(number) + ": " + error);
      // Reading goes on after an error, so one pass reports every bad line; RunFile plays nothing
      // when there are errors.
      continue;
    }
    // The runner counts by position in this list, which differs from the line number kept in the
    // command.
    script.commands.push_back(std::move(c));
  }
  return script;
}

Script LoadScript(const std::string& file) { return LoadScript(file, Table::Get()); }

Script LoadScript(const std::string& file, const Table& table) {
  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(file, ec)) in.open(file);
  if (!in) {
    Script s;
    s.file = file;
    s.errors.push_back(file + ": cannot open the scenario file");
    return s;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseScript(file, text.str(), table);
}

}  // namespace app
