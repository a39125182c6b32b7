#pragma once
// The scenario language as one table: one row per command, per check and per kind of reference.
// A row says the name, the typed operands, whether a running game is needed, a line of help and
// the function that runs it. The parser checks each line against its row and hands that function
// typed operands; the supervisor follows the machine settings through the same rows; and
// `busgame commands` prints the list that the README carries.
//
// How to add a row
//   1. Find the topic file: scenario_core_rows.cpp (process, time, machine settings, expect),
//      scenario_object_rows.cpp (objects, fields, UI), scenario_ad_rows.cpp (the ad network),
//      scenario_log_rows.cpp (log, events, preferences, online services),
//      scenario_driving_rows.cpp (scene loading, the player vehicle, the autopilot). A new topic is a new
//      file scenario_TOPIC_rows.cpp with a `Rows TopicRows()` declared in scenario_rows.h and
//      added to the list in AllRows() (scenario_table.cpp).
//   2. Append to that function's lists, e.g.
//        rows.commands.push_back({.name = "wait",
//                                 .operands = {Number("SECONDS", 0, kMaxSeconds)},
//                                 .needs = Needs::Game,
//                                 .help = "run the game for that much game time",
//                                 .run = [](ScenarioContext& s, const Command& c) {
//                                   s.game().RunFor(c.operands[0].number);
//                                 }});
//      A check row's `evaluate` returns Pass() or Got("expected ...", "actual"); a reference row
//      turns `bus` or `tag:TAG` into an object (children steps `/n`, `/Name` are walked after).
//   3. A name may have several words ("ads fill"); the longest name that the line starts with
//      wins, and rows of one name are tried in table order, the first whose operands fit.
//   4. `busgame commands` prints the list of every row; paste it into the README's list of
//      scenario commands (a unit test compares the two).
//
// Operands: numbers are range-checked when the file is read (a number out of its range, or no
// finite number at all, is an error naming FILE:LINE); in a check every number may carry
// `~TOLERANCE` unless the operand says Exact(); in a command a tolerance is an error.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario_script.h"

namespace engine {
class GameObject;
}

namespace app {

class ScenarioContext;
struct SessionConfig;

struct Outcome {
  bool ok = false;
  std::string message;  // "expected ..., got ..."
};
inline Outcome Pass() { return {true, ""}; }
// Built in one piece: a check waited on fails at every frame until it holds.
inline Outcome Got(std::string_view expected, std::string_view got) {
  Outcome o;
  o.message.reserve(expected.size() + got.size() + 15);
  o.message.append("expected ").append(expected).append(", got ").append(got);
  return o;
}
inline Outcome Error(const std::string& message) { return {false, message}; }

// Ranges that several rows share.
inline constexpr double kMaxSeconds = 1e6;          // game seconds a single command may run
inline constexpr double kMaxFrames = 1e8;           // frames a single command may run
inline constexpr double kMaxCount = 2147483647.0;   // a count of lines, events or requests
inline constexpr double kAnyNumber = 1.7976931348623157e308;  // the largest finite double

struct OperandShape {
  enum class Kind {
    Number,   // a finite number within [min, max]
    Integer,  // a whole number within [min, max]
    Word,     // any word
    Choice,   // one word of `choices`
    Ref,      // a reference to an object (checked for its syntax; resolved when it runs)
    Field,    // Type.field or Type.field[i]
    Line,     // "TEXT" or /REGEX/
    Text,     // one token of any kind, taken as its text
    Value,    // a scenario value (number, true/false, enumeration member, "text", JSON in quotes)
    Check,    // a check, as after `expect` (up to the `after` word of the next operand)
  };
  Kind kind = Kind::Word;
  std::string name{};             // in the usage line: SECONDS, REF, "LINE", ...
  double min = 0, max = 0;        // Number, Integer
  std::vector<std::string> choices{};
  bool optional = false;          // may be left out (only at the end, or with an `after` word)
  bool repeated = false;          // one or more (the last operand only)
  bool exact = false;             // a number of a check that takes no tolerance
  std::string after{};            // a word written before the operand: `within` SECONDS

  OperandShape Optional() const { OperandShape s = *this; s.optional = true; return s; }
  OperandShape Repeated() const { OperandShape s = *this; s.repeated = true; return s; }
  OperandShape Exact() const { OperandShape s = *this; s.exact = true; return s; }
  OperandShape After(std::string word) const { OperandShape s = *this; s.after = std::move(word); return s; }
  std::string Usage() const;
};

OperandShape Number(std::string name, double min, double max);
OperandShape Integer(std::string name, double min, double max);
OperandShape Word(std::string name);
OperandShape Choice(std::vector<std::string> choices);
OperandShape Bool();  // true|false, in Operand::flag
OperandShape OnOff(); // on|off, in Operand::flag
OperandShape Ref(std::string name = "REF");
OperandShape Field(std::string name = "Type.field");
OperandShape Line(std::string name = "\"LINE\"");
OperandShape Text(std::string name);
OperandShape Value(std::string name = "VALUE");
OperandShape CheckOperand();

enum class Needs { Nothing, Game };

// What a command does to the game process, as the supervisor follows it.
enum class ProcessChange { None, Starts, Restarts, Crashes };

// What a session recorder (session_recorder.h) writes of a command that ran.
enum class Recorded {
  AsWritten,  // the line as written; the frames it runs belong to it
  AsFrames,   // only the frames it ran (a wait)
  AsInput,    // only the pointer, key and focus events it made, and the frames it ran
  Not,        // nothing: a replay needs nothing of it (checks, prints, marks)
};

struct CommandRow {
  std::string name{};
  std::vector<OperandShape> operands{};
  Needs needs = Needs::Nothing;
  std::string help{};
  std::function<void(ScenarioContext&, const Command&)> run{};
  // Its effect on the settings that outlive a process (device, network, ...), followed by the
  // session and by the supervisor alike; `running` tells whether a game process was running.
  std::function<void(const Command&, SessionConfig&, bool running)> configure = nullptr;
  // Run again at every later process start, after the process's services exist (the ad
  // network's settings); the row's configure keeps the command in SessionConfig::replayed.
  std::function<void(ScenarioContext&, const Command&)> atStart = nullptr;
  // Checks beyond the operands' own, when the file is read; an error text or empty.
  std::function<std::string(const Operands&)> validate = nullptr;
  ProcessChange process = ProcessChange::None;
  Recorded recorded = Recorded::AsWritten;
  std::string Usage() const;
};

struct CheckRow {
  std::string name{};
  std::vector<OperandShape> operands{};
  Needs needs = Needs::Game;
  std::string help{};
  std::function<Outcome(ScenarioContext&, const CheckCall&)> evaluate{};
  std::function<std::string(const Operands&)> validate = nullptr;
  std::string Usage() const;
};

// A reference that is not an object's name: `bus` (no operand) or `tag:TAG` (operand "TAG").
struct ReferenceRow {
  std::string name{};
  std::string operand{};  // empty: the word alone; else the reference is NAME:OPERAND
  std::string help{};
  std::function<engine::GameObject*(ScenarioContext&, const std::string& operand, std::string& error)> resolve{};
  std::string Usage() const;
};

// The rows one topic file contributes.
struct Rows {
  std::vector<CommandRow> commands;
  std::vector<CheckRow> checks;
  std::vector<ReferenceRow> references;
};

class Table {
 public:
  // The table of the game: every topic's rows, concatenated in a fixed order.
  static const Table& Get();
  explicit Table(std::vector<Rows> topics);

  const std::vector<CommandRow>& commands() const { return commands_; }
  const std::vector<CheckRow>& checks() const { return checks_; }
  const std::vector<ReferenceRow>& references() const { return references_; }
  // The words of each row's name, beside the rows.
  const std::vector<std::vector<std::string>>& commandNames() const { return commandNames_; }
  const std::vector<std::vector<std::string>>& checkNames() const { return checkNames_; }
  const ReferenceRow* FindReference(const std::string& base, std::string& operand) const;

  // The list of commands, checks and references with their help, one Markdown item a line.
  std::string Listing() const;

 private:
  std::vector<CommandRow> commands_;
  std::vector<CheckRow> checks_;
  std::vector<std::vector<std::string>> commandNames_, checkNames_;
  std::vector<ReferenceRow> references_;
};

// Reads one command from its tokens (the first is the command's word); an error text or empty.
std::string ParseCommand(const Table& table, const std::vector<Token>& tokens, Command& into);

}  // namespace app
