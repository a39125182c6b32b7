#pragma once
// Scenario files: one command per line, `#` starts a comment. This reads a file into commands,
// each checked against its row of the scenario table (scenario_table.h) and carrying typed
// operands; a line that cannot be run is an error naming FILE:LINE, and nothing of that file runs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct Token {
  enum class Kind { Word, Text, Regex };
  Kind kind = Kind::Word;
  std::string text;
  bool IsWord(const char* w) const { return kind == Kind::Word && text == w; }
  // As written: "text" in quotes, /regex/ in slashes, a word as it is.
  std::string Shown() const;
};

struct CheckRow;
struct CommandRow;
struct CheckCall;

// One operand of a command or a check, validated by its row and typed by the operand's kind.
struct Operand {
  bool present = false;  // false for an optional operand that was left out
  Token token;           // as written, a tolerance included
  double number = 0;     // a number or a whole number
  long long integer = 0; // a whole number
  bool whole = false;    // a whole number: compared exactly
  std::optional<double> tolerance;  // a check's `~TOLERANCE`
  bool flag = false;                // true|false, on|off
  nlohmann::json value;             // a value (set, call, expect field)
  std::shared_ptr<const CheckCall> check;  // a check inside a command (expect, wait-until)

  const std::string& text() const { return token.text; }
  bool IsWord(const char* w) const { return token.IsWord(w); }
  // A number against this operand: within its tolerance; without one, a whole number exactly and
  // any other equal at the game's own (single) precision.
  bool Matches(double actual) const;
};
using Operands = std::vector<Operand>;

// A check with its operands, as `expect` and `wait-until` carry it.
struct CheckCall {
  const CheckRow* row = nullptr;
  Operands operands;
  std::string text;  // the check's words as written
};

struct Command {
  int line = 0;
  std::string name;          // the row's name: "expect", "wait", "ads fill", ...
  std::vector<Token> args;   // every token after the command's first word
  std::string source;        // the line as written
  const CommandRow* row = nullptr;
  Operands operands;         // typed by the row; a repeated operand gives one entry per occurrence
};

struct Script {
  std::string file;
  std::vector<Command> commands;
  std::vector<std::string> errors;  // "FILE:LINE: ..." for each line that cannot be run
};

class Table;
// Against the game's table, or a table of one's own (a test's).
Script ParseScript(const std::string& file, const std::string& text);
Script ParseScript(const std::string& file, const std::string& text, const Table& table);
Script LoadScript(const std::string& file);
Script LoadScript(const std::string& file, const Table& table);

// Why a regular expression is refused before it reaches the regex library (which reads group
// references and repeat counts into an int unchecked and expands each repeat into copies), or
// empty: group references \1 to \9 only, repeat counts up to 1000, at most 20000 parts once
// expanded, groups nested 32 deep, 4096 characters.
std::string RegexBoundsError(const std::string& regex);

// Splits one line into tokens; returns an error text, or empty.
std::string Tokenize(const std::string& line, std::vector<Token>& out);

// A scenario value as JSON: "text", true/false, null, numbers, other words as texts (enumeration
// members by name); a text that holds a JSON object or list ("{\"stringKey\": \"k\"}") is that
// record or list. A number that no double holds (1e999) is an error.
bool ParseValue(const Token& token, nlohmann::json& value, std::string& error);
// The same, for values already checked by the parser (a word that is no value is its text).
nlohmann::json ValueOf(const Token& token);

// A finite number written as a word ("12", "-0.5", "1e3"); false, with a reason, for anything
// else, a number out of the double range included.
bool ParseNumberWord(const std::string& word, double& value, std::string& error);

// "39.6~0.01" -> value 39.6, tolerance 0.01. Returns false when the word is not of that form.
bool SplitTolerance(const std::string& word, std::string& value, double& tolerance);

// A reference's syntax: NAME, Type.field[i], a contributed reference (`bus`, `tag:TAG`), each
// followed by /n or /Name steps to children. Empty when fine, else what is wrong.
std::string CheckReferenceSyntax(const std::string& ref);

// "Type.field" or "Type.field[3]", the index fitting an int; -1 when there is none.
bool SplitFieldRef(const std::string& ref, std::string& type, std::string& field, long& index);

}  // namespace app
