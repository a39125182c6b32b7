#pragma once
// Scenario files: one command per line, `#` starts a comment. This reads a file into commands
// and rejects unknown commands and malformed lines, naming the line.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct Token {
  enum class Kind { Word, Text, Regex };
  Kind kind = Kind::Word;
  std::string text;
  bool IsWord(const char* w) const { return kind == Kind::Word && text == w; }
};

struct Command {
  int line = 0;
  std::string name;          // "expect", "wait", ...
  std::vector<Token> args;   // everything after the name
  std::string source;        // the line as written
};

struct Script {
  std::string file;
  std::vector<Command> commands;
  std::vector<std::string> errors;  // "FILE:LINE: ..." for each line that cannot be run
};

Script ParseScript(const std::string& file, const std::string& text);
Script LoadScript(const std::string& file);

// Splits one line into tokens; returns an error text, or empty.
std::string Tokenize(const std::string& line, std::vector<Token>& out);

// A scenario value as JSON: "text", true/false, null, numbers, other words as texts (enumeration
// members by name); a text that holds a JSON object or list ("{\"stringKey\": \"k\"}") is that
// record or list.
nlohmann::json ValueOf(const Token& token);

// "39.6~0.01" -> value 39.6, tolerance 0.01. Returns false when the word is not of that form.
bool SplitTolerance(const std::string& word, std::string& value, double& tolerance);

// A number operand with an optional ~TOLERANCE (0 when absent); false for anything else.
bool ParseNumber(const Token& token, double& value, double& tolerance);

}  // namespace app
