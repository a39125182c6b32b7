#include "scenario_script.h"

#include "driving_commands.h"
#include "level_checks.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

namespace app {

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
          t.text += line[j];
          t.text += line[j + 1];
          j += 2;
          continue;
        }
        if (line[j] == '/' && (j + 1 == n || space(line[j + 1]))) {
          closed = true;
          ++j;
          break;
        }
        t.text += line[j++];
      }
      if (!closed) return "a regular expression is not closed with /";
      try {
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

}  // namespace

nlohmann::json ValueOf(const Token& token) {
  if (token.kind == Token::Kind::Text && !token.text.empty() && (token.text.front() == '{' || token.text.front() == '[')) {
    // A record or a list, written as JSON in quotes.
    nlohmann::json structured = nlohmann::json::parse(token.text, nullptr, false);
    if (!structured.is_discarded()) return structured;
  }
  if (token.kind != Token::Kind::Word) return token.text;
  const std::string& w = token.text;
  if (w == "true") return true;
  if (w == "false") return false;
  if (w == "null") return nullptr;
  NumberShape shape = ShapeOf(w);
  if (shape == NumberShape::Integer) {
    try {
      return std::stoll(w);
    } catch (...) {
      return std::stod(w);
    }
  }
  if (shape == NumberShape::Real) return std::stod(w);
  return w;
}

bool SplitTolerance(const std::string& word, std::string& value, double& tolerance) {
  size_t tilde = word.find('~');
  if (tilde == std::string::npos) return false;
  value = word.substr(0, tilde);
  try {
    size_t used = 0;
    tolerance = std::stod(word.substr(tilde + 1), &used);
    return used == word.size() - tilde - 1 && tolerance >= 0;
  } catch (...) {
    return false;
  }
}

bool ParseNumber(const Token& t, double& value, double& tolerance) {
  if (t.kind != Token::Kind::Word) return false;
  std::string v;
  tolerance = 0;
  if (!SplitTolerance(t.text, v, tolerance)) v = t.text;
  nlohmann::json j = ValueOf(Token{Token::Kind::Word, v});
  if (!j.is_number()) return false;
  value = j.get<double>();
  return true;
}

namespace {

bool IsNumber(const Token& t) {
  double value, tolerance;
  return ParseNumber(t, value, tolerance);
}

bool IsBool(const Token& t) { return t.IsWord("true") || t.IsWord("false"); }
bool IsLine(const Token& t) { return t.kind == Token::Kind::Text || t.kind == Token::Kind::Regex; }

// Checks the shape of a check (the words after `expect`, or before `within`); empty when fine.
std::string CheckShape(const std::vector<Token>& a, size_t from, size_t to) {
  if (from >= to) return "a check needs a kind (pref, scene, active, log, ...)";
  const std::string kind = a[from].text;
  size_t n = to - from - 1;  // operands
  if (std::vector<Token> operands(a.begin() + from + 1, a.begin() + to); IsLevelCheck(kind, operands))
    return LevelCheckShape(kind, operands);
  if (IsDrivingCheck(kind, n)) return DrivingCheckShape(kind, std::vector<Token>(a.begin() + from + 1, a.begin() + to));
  auto at = [&](size_t k) -> const Token& { return a[from + 1 + k]; };
  auto need = [&](size_t count) -> std::string {
    return n == count ? "" : "expect " + kind + " takes " + std::to_string(count) + " operand" + (count == 1 ? "" : "s");
  };
  if (kind == "pref") {
    if (n != 2 || !IsNumber(at(1))) return "expect pref KEY INT";
  } else if (kind == "scene" || kind == "quality" || kind == "timescale") {
    if (auto e = need(1); !e.empty()) return e;
    if (kind != "scene" && !IsNumber(at(0))) return "expect " + kind + " takes a number";
  } else if (kind == "active" || kind == "interactable" || kind == "playing") {
    if (n != 2 || !IsBool(at(1))) return "expect " + kind + " REF true|false";
  } else if (kind == "text" || kind == "anim") {
    if (n != 2 || at(1).kind == Token::Kind::Word) return "expect " + kind + " REF \"TEXT\"";
  } else if (kind == "sprite" || kind == "field") {
    if (auto e = need(2); !e.empty()) return e;
  } else if (kind == "scroll") {
    if (n != 3 || !IsNumber(at(1)) || !IsNumber(at(2))) return "expect scroll REF X Y";
  } else if (kind == "quit") {
    if (n != 1 || !IsBool(at(0))) return "expect quit true|false";
  } else if (kind == "log" || kind == "error" || kind == "event") {
    if (n < 1 || n > 2 || !IsLine(at(0)) || (n == 2 && !IsNumber(at(1))))
      return "expect " + kind + " \"TEXT\" [COUNT]";
  } else if (kind == "no-log" || kind == "no-event" || kind == "url") {
    if (n != 1 || !IsLine(at(0))) return "expect " + kind + " \"TEXT\"";
  } else if (kind == "log-order") {
    if (n < 1) return "expect log-order \"LINE\" \"LINE\" ...";
    for (size_t k = 0; k < n; ++k)
      if (!IsLine(at(k))) return "expect log-order takes lines in quotes or /REGEX/";
  } else if (kind == "requests") {
    if (n != 2 || !IsNumber(at(1))) return "expect requests UNIT COUNT";
  } else if (kind == "showing") {
    if (n != 2 || !IsBool(at(1))) return "expect showing UNIT true|false";
  } else if (kind == "near") {
    if (n != 5) return "expect near REF X Y Z TOLERANCE";
  } else if (kind == "touching") {
    if (n != 2) return "expect touching REF REF";
  } else {
    return "unknown check \"" + kind + "\"";
  }
  return "";
}

// Minimum and maximum operand counts of the plain commands (-1: any number).
const std::map<std::string, std::pair<int, int>>& Arity() {
  static const std::map<std::string, std::pair<int, int>> arity{
      {"device", {1, -1}},    {"network", {1, 1}},    {"pref", {2, 2}},     {"set", {2, 2}},
      {"frame-time", {1, 1}}, {"seed", {1, 1}},       {"start", {0, 0}},    {"restart", {0, 0}},
      {"wait", {1, 1}},       {"frames", {1, 1}},     {"call", {1, 2}},     {"tap", {1, 1}},
      {"press", {1, 2}},      {"activate", {1, 1}},   {"deactivate", {1, 1}}, {"crash", {0, 0}},
      {"mark", {0, 0}},       {"print", {1, 1}},      {"ads", {1, -1}},     {"remote", {1, -1}},
      {"services", {1, -1}},  {"analytics", {1, -1}}, {"ad", {1, 1}},       {"banner", {2, 2}},
      {"app", {1, 1}},        {"push", {1, 2}}};
  return arity;
}

std::string CommandShape(const Command& c) {
  const auto& a = c.args;
  if (c.name == "expect") return CheckShape(a, 0, a.size());
  if (c.name == "wait-until") {
    size_t within = a.size();
    for (size_t k = 0; k < a.size(); ++k)
      if (a[k].IsWord("within")) within = k;
    if (within + 2 != a.size() || !IsNumber(a.back())) return "wait-until CHECK within SECONDS";
    return CheckShape(a, 0, within);
  }
  if (IsDrivingCommand(c.name)) return DrivingCommandShape(c.name, a);
  auto it = Arity().find(c.name);
  if (it == Arity().end()) return "unknown command \"" + c.name + "\"";
  int n = static_cast<int>(a.size());
  auto [least, most] = it->second;
  if (n < least || (most >= 0 && n > most)) return "wrong number of operands for " + c.name;
  if ((c.name == "wait" || c.name == "frames" || c.name == "frame-time" || c.name == "seed") && !IsNumber(a[0]))
    return c.name + " takes a number";
  if (c.name == "network" && !a[0].IsWord("online") && !a[0].IsWord("offline")) return "network online|offline";
  if (c.name == "pref" && !IsNumber(a[1])) return "pref KEY INT";
  if (c.name == "print" && a[0].kind != Token::Kind::Word) return "print log|events|REF";
  if (c.name == "remote" && !((a[0].IsWord("value") && n == 3) || ((a[0].IsWord("offline") || a[0].IsWord("online")) && n == 1)))
    return "remote value KEY TEXT, or remote offline|online";
  if (c.name == "services" && !(a[0].IsWord("deps") && n == 2)) return "services deps STATUS";
  if (c.name == "ads") {
    const std::string& what = a[0].text;
    bool ok = (what == "fill" && n == 3 && (a[2].IsWord("fill") || a[2].IsWord("nofill") || a[2].IsWord("error"))) ||
              (what == "show" && n == 3 && (a[2].IsWord("ok") || a[2].IsWord("fail"))) ||
              (what == "adapters" && n >= 2) || (what == "latency" && n == 2 && IsNumber(a[1])) ||
              (what == "dwell" && n == 3 && IsNumber(a[2]) &&
               (a[1].IsWord("interstitial") || a[1].IsWord("rewarded") || a[1].IsWord("appOpen"))) ||
              (what == "reward-order" && n == 2 && (a[1].IsWord("before-close") || a[1].IsWord("after-close")));
    if (!ok)
      return "ads fill UNIT fill|nofill|error, ads show UNIT ok|fail, ads adapters CLASS=ready|notready ..., "
             "ads latency SECONDS, ads dwell interstitial|rewarded|appOpen SECONDS, ads reward-order before-close|after-close";
  }
  if (c.name == "ad" && !(a[0].IsWord("close") || a[0].IsWord("reward") || a[0].IsWord("click") || a[0].IsWord("fail")))
    return "ad close|reward|click|fail";
  if (c.name == "banner" && !((a[0].IsWord("small") || a[0].IsWord("medium")) && (a[1].IsWord("click") || a[1].IsWord("close"))))
    return "banner small|medium click|close";
  if (c.name == "app" && !(a[0].IsWord("background") || a[0].IsWord("foreground"))) return "app background|foreground";
  if (c.name == "analytics" && !(a[0].IsWord("fail") && n == 2 && (a[1].IsWord("on") || a[1].IsWord("off"))))
    return "analytics fail on|off";
  if (c.name == "push" && !((a[0].IsWord("token") && n <= 2) || (a[0].IsWord("message") && n == 2)))
    return "push token [TEXT], or push message SENDER";
  return "";
}

}  // namespace

Script ParseScript(const std::string& file, const std::string& text) {
  Script script;
  script.file = file;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::vector<Token> tokens;
    std::string error = Tokenize(line, tokens);
    if (error.empty() && tokens.empty()) continue;
    if (error.empty() && tokens.front().kind != Token::Kind::Word) error = "a line starts with a command";
    Command c;
    c.line = number;
    c.source = line;
    if (error.empty()) {
      c.name = tokens.front().text;
      c.args.assign(tokens.begin() + 1, tokens.end());
      error = CommandShape(c);
    }
    if (!error.empty()) {
      script.errors.push_back(file + ":" + std::to_string(number) + ": " + error);
      continue;
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}

Script LoadScript(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    Script s;
    s.file = file;
    s.errors.push_back(file + ": cannot open the scenario file");
    return s;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseScript(file, text.str());
}

}  // namespace app
