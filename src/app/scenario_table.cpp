/*
 * Turns the tokens of a scenario line into a command with typed operands, by matching them against
 * rows that declare a name, operand shapes and a function to run. ParseCommand picks candidate
 * rows by their leading words, and ParseOperands walks a row's shapes over the remaining tokens,
 * handing single tokens to ParseOne and nested checks to ParseCheck, which goes through
 * ParseOperands again. Parsers return an error text, empty on success, and a failed candidate only
 * gives way to the next one. The same shapes produce the usages in error messages and the printed
 * listing. Results keep raw pointers to rows, so the Table must outlive the commands parsed with
 * it.
 */
#include "scenario_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/check.h"
#include "scenario_rows.h"

namespace app {

namespace {

// The order here is the table order: it settles which of two rows with the same name is tried
// first, and the order of the listing.
std::vector<Rows> AllRows() { return {CoreRows(), ObjectRows(), AdRows(), LogRows(), DrivingRows(), LevelRows(), InputRows()}; }

// A bound of a range as people write it: 4294967295, 0.5, 1e+06.
std::string Bound(double v) {
  char buffer[32];
  // %g keeps six significant digits, so 4294967295 would come out as 4.29497e+09; whole values
  // below 1e15 are therefore printed in full, at most 15 digits and a sign, which fits the buffer.
  if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buffer, sizeof buffer, "%.0f", v);
  else std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// A blank name gives an empty list. NoRow and CheckList call front() on the result, which holds
// because the Table constructor refuses rows without a name.
std::vector<std::string> NameWords(const std::string& name) {
  std::vector<std::string> words;
  std::istringstream in(name);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string UsageOf(const std::string& name, const std::vector<OperandShape>& operands) {
  std::string usage = name;
  for (const OperandShape& o : operands) {
    usage += ' ';
    usage += o.Usage();
  }
  return usage;
}

// Rows whose name the tokens from `from` start with, the longest names first and rows of one
// name in table order.
template <class Row>
std::vector<std::pair<const Row*, size_t>> Candidates(const std::vector<Row>& rows, const std::vector<std::vector<std::string>>& names,
                                                       const std::vector<Token>& tokens, size_t from, size_t to) {
  // `names[r]` must hold the words of `rows[r]`. Each result pairs a row with its count of name
  // words, which is how many tokens the caller skips to reach the operands.
  std::vector<std::pair<const Row*, size_t>> found;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& words = names[r];
    // Keeps the loop below from reading past `to`. The subtraction is unsigned, so callers must
    // pass `from` no greater than `to`.
    if (words.size() > to - from) continue;
    bool fits = true;
    for (size_t k = 0; k < words.size() && fits; ++k) fits = tokens[from + k].kind == Token::Kind::Word && tokens[from + k].text == words[k];
    if (fits) found.push_back({&rows[r], words.size()});
  }
  // With "ads fill" and "ads" both fitting, the two-word row is tried first; otherwise "fill"
  // could be taken as an operand of the shorter one.
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  return found;
}

// When no row fits: the usages of the rows that begin with the same word.
template <class Row>
std::string NoRow(const std::vector<Row>& rows, const std::string& word, const std::string& what, const char* prefix) {
  // A known first word means the rest of the name or line was wrong, so the message lists what
  // that word accepts; only a first word that no row has is called unknown.
  std::string usages;
  for (const Row& row : rows)
    if (NameWords(row.name).front() == word) usages += (usages.empty() ? "" : ", ") + row.Usage();
  if (usages.empty()) return "unknown " + what + " \"" + word + "\"";
  return prefix + word + " takes: " + usages;
}

std::string ParseCheck(const Table& table, const std::vector<Token>& tokens, size_t from, size_t to, CheckCall& into);

// The kinds of check, for an unknown one.
std::string CheckList(const Table& table) {
  std::string names;
  for (const CheckRow& row : table.checks()) {
    std::string first = NameWords(row.name).front();
    // Searching with the leading space and trailing comma compares whole names: "log" is not found
    // inside " logs,". Rows sharing a first word are thus listed once.
    if (names.find(" " + first + ",") != std::string::npos) continue;
    names += " " + first + ",";
  }
  if (!names.empty()) names.pop_back();
  return "checks:" + names;
}

// A long word shortened for a message.
std::string Brief(const std::string& word) {
  if (word.size() <= 40) return word;
  return word.substr(0, 24) + "... (" + std::to_string(word.size()) + " characters)";
}

// An operand in a message: its name, or the words of a choice.
std::string Named(const OperandShape& shape) {
  // A choice's own name is just "WORD", so its alternatives are shown instead, as in on|off,
  // without the brackets and opening word that Usage would add.
  if (shape.kind != OperandShape::Kind::Choice) return shape.name;
  OperandShape plain = shape;
  plain.optional = false;
  plain.after.clear();
  return plain.Usage();
}

// Fills `op` step by step, so after an error it may hold a tolerance or number already; callers
// must drop it then. In a check, "39.6~0.01" gives number 39.6 and tolerance 0.01.
std::string ParseNumeric(const OperandShape& shape, const Token& token, bool inCheck, Operand& op) {
  const bool whole = shape.kind == OperandShape::Kind::Integer;
  if (token.kind != Token::Kind::Word) return shape.name + " takes a number, got " + token.Shown();
  std::string number = token.text;
  // The split is at the first tilde, so "1~2~3" leaves "2~3" as the tolerance, which is no number
  // and is refused.
  size_t tilde = number.find('~');
  if (tilde != std::string::npos) {
    if (!inCheck || shape.exact) return shape.name + " takes no ~TOLERANCE, got " + Brief(token.text);
    std::string error;
    double tolerance = 0;
    if (!ParseNumberWord(number.substr(tilde + 1), tolerance, error) || tolerance < 0)
      return "the tolerance of " + Brief(token.text) + " is not a number from 0 up";
    op.tolerance = tolerance;
    number = number.substr(0, tilde);
  }
  std::string error;
  if (!ParseNumberWord(number, op.number, error)) return shape.name + " " + Brief(number) + " is not a finite number";
  // Both bounds are allowed values. This test must come before the cast to an integer below, which
  // is undefined for a double outside the target's range.
  if (op.number < shape.min || op.number > shape.max)
    return shape.name + " " + Brief(number) + " is out of range (" + Bound(shape.min) + " to " + Bound(shape.max) + ")";
  if (whole) {
    // The test is on the value, not the spelling: "1e3" passes as 1000, while "2.5" is refused.
    if (op.number != std::floor(op.number)) return shape.name + " takes a whole number, got " + Brief(number);
    op.integer = static_cast<long long>(op.number);  // within the range, which a double holds exactly
    op.whole = true;
  }
  return "";
}

// Judges exactly one token. `inCheck` tells whether the operand belongs to a check, the one place
// where a ~TOLERANCE is accepted.
std::string ParseOne(const OperandShape& shape, const Token& token, bool inCheck, Operand& op) {
  using Kind = OperandShape::Kind;
  op.present = true;
  op.token = token;
  const bool word = token.kind == Token::Kind::Word;
  switch (shape.kind) {
    case Kind::Number:
    case Kind::Integer:
      return ParseNumeric(shape, token, inCheck, op);
    case Kind::Word:
      return word ? "" : shape.name + " takes a word, got " + token.Shown();
    case Kind::Choice: {
      std::string usage = shape.Usage();
      if (!word || std::find(shape.choices.begin(), shape.choices.end(), token.text) == shape.choices.end())
        return "expected " + usage + ", got " + token.Shown();
      // Set for every choice, so "false", "off" and the words of other choices all leave it false;
      // those others are told apart by the token's text.
      op.flag = token.text == "true" || token.text == "on";
      return "";
    }
    case Kind::Ref:
      if (!word) return shape.name + " takes a reference, got " + token.Shown();
      // Only the syntax is judged here; whether the reference leads to an object is not known
      // while parsing.
      return CheckReferenceSyntax(token.text);
    case Kind::Field: {
      std::string type, field;
      long index;
      // The split parts are discarded: the call only proves that the form is right, and the
      // operand keeps the token as written.
      if (!word || !SplitFieldRef(token.text, type, field, index))
        return shape.name + " takes Type.field or Type.field[i] (i from 0 to 2147483647), got " + token.Shown();
      return "";
    }
    case Kind::Line:
      if (word) return shape.name + " takes a line in quotes or a /REGEX/, got " + token.text;
      return "";
    case Kind::Text:
      return "";
    case Kind::Value: {
      if (inCheck && word && token.text.find('~') != std::string::npos) {
        // NUMBER~TOLERANCE; any other word with a ~ is a plain text.
        OperandShape any = Number(shape.name, -kAnyNumber, kAnyNumber);
        // Works on a copy because ParseNumeric stores the tolerance before it reads the number:
        // "x~5" would otherwise end up as a plain text that still carries tolerance 5.
        Operand number = op;
        if (ParseNumeric(any, token, true, number).empty()) {
          op = number;
          op.value = op.number;
          return "";
        }
      }
      std::string error;
      if (!ParseValue(token, op.value, error)) return shape.name + " " + Brief(token.text) + " is not a finite number";
      return "";
    }
    case Kind::Check:
      break;
  }
  ENGINE_EXPECT(false, "a check operand is parsed by ParseOperands");
  return "an operand of an unknown kind";
}

// `inner` is set when the error is a check's own, which names its usage already.
std::string ParseOperands(const Table& table, const std::vector<OperandShape>& shapes, const std::vector<Token>& tokens,
                          size_t pos, size_t end, bool inCheck, Operands& ops, bool& inner) {
  // On success each shape adds at least one entry, an empty one for an optional operand left out,
  // so `ops[k]` belongs to `shapes[k]`; entries beyond that are repeats of the last shape. Row
  // functions can therefore index operands by position.
  for (size_t k = 0; k < shapes.size(); ++k) {
    const OperandShape& shape = shapes[k];
    if (shape.kind == OperandShape::Kind::Check) {
      // Up to the last word that opens the next operand (`within`), else to the end.
      size_t stop = end;
      // Scans backwards because the check's own words may include the opening word: with two
      // `within` tokens, the later one ends the check. A quoted "within" is a text and does not
      // count. If none is found, the check takes everything and the next shape reports or skips
      // its absence.
      if (k + 1 < shapes.size() && !shapes[k + 1].after.empty())
        for (size_t j = end; j > pos; --j)
          if (tokens[j - 1].IsWord(shapes[k + 1].after.c_str())) {
            stop = j - 1;
            break;
          }
      // Held by shared pointer, so copies of the operand share one parsed check, read-only from
      // then on.
      auto call = std::make_shared<CheckCall>();
      if (std::string e = ParseCheck(table, tokens, pos, stop, *call); !e.empty()) {
        inner = true;
        return e;
      }
      Operand op;
      op.present = true;
      op.check = std::move(call);
      ops.push_back(std::move(op));
      pos = stop;
      continue;
    }
    if (!shape.after.empty()) {
      if (pos < end && tokens[pos].IsWord(shape.after.c_str())) {
        ++pos;
        // Once the opening word is there its value is required, even for an optional operand.
        if (pos >= end) return "missing " + Named(shape) + " after " + shape.after;
      } else if (shape.optional) {
        // `pos` stays put, so the token is offered to the next shape; if no shape takes it, it is
        // reported as one too many.
        ops.emplace_back();
        continue;
      } else {
        return "expected " + shape.after + " " + Named(shape);
      }
    }
    if (pos >= end) {
      if (!shape.optional) return "missing " + Named(shape);
      ops.emplace_back();
      continue;
    }
    // Runs once for an ordinary operand. A repeated one takes all remaining tokens, at least one,
    // and a single bad token fails the whole row.
    do {
      Operand op;
      if (std::string e = ParseOne(shape, tokens[pos], inCheck, op); !e.empty()) return e;
      ops.push_back(std::move(op));
      ++pos;
    } while (shape.repeated && pos < end);
  }
  // Without this, surplus words would be silently ignored, and a longer line meant for another
  // candidate row would be accepted here.
  if (pos < end) return "one operand too many: " + tokens[pos].Shown();
  return "";
}

// `to` keeps the check away from words that belong to the enclosing command. On failure `into.row`
// is not set, though `into.text` may already be filled.
std::string ParseCheck(const Table& table, const std::vector<Token>& tokens, size_t from, size_t to, CheckCall& into) {
  if (from >= to) return "a check needs a kind (pref, scene, active, log, ...)";
  if (tokens[from].kind != Token::Kind::Word) return "a check starts with its kind, got " + tokens[from].Shown();
  auto candidates = Candidates(table.checks(), table.checkNames(), tokens, from, to);
  if (candidates.empty()) {
    std::string e = NoRow(table.checks(), tokens[from].text, "check", "expect ");
    return e.rfind("unknown", 0) == 0 ? e + " (" + CheckList(table) + ")" : e;
  }
  // Rebuilt from tokens, so quotes and slashes return but the spacing between words becomes a
  // single space.
  for (size_t k = from; k < to; ++k) {
    if (k > from) into.text += ' ';
    into.text += tokens[k].Shown();
  }
  std::string first;
  for (const auto& [row, words] : candidates) {
    Operands ops;
    bool inner = false;
    std::string e = ParseOperands(table, row->operands, tokens, from + words, to, true, ops, inner);
    // `validate` is optional and runs only once every operand has parsed, so it can rely on their
    // types and positions.
    if (e.empty() && row->validate) e = row->validate(ops);
    if (e.empty()) {
      into.row = row;
      into.operands = std::move(ops);
      return "";
    }
    // Candidates come longest name first, so the error kept is that of the most specific row.
    if (first.empty()) first = e + " (" + row->Usage() + ")";
  }
  return first;
}

}  // namespace

// ---- operands

std::string OperandShape::Usage() const {
  // The wrapping order matters: the dots follow the operand, the opening word goes before both,
  // and the brackets enclose it all, as in [within SECONDS].
  std::string usage;
  if (kind == Kind::Choice) {
    for (const std::string& c : choices) usage += (usage.empty() ? "" : "|") + c;
  } else {
    usage = name;
  }
  if (repeated) usage += " ...";
  if (!after.empty()) usage = after + " " + usage;
  if (optional) usage = "[" + usage + "]";
  return usage;
}

OperandShape Number(std::string name, double min, double max) {
  // Infinity and NaN fail these comparisons too, so ParseNumeric compares against real bounds.
  ENGINE_EXPECT(min <= max && std::fabs(min) <= 1.7976931348623157e308 && std::fabs(max) <= 1.7976931348623157e308,
                "a number operand needs a finite range, min <= max");
  return {.kind = OperandShape::Kind::Number, .name = std::move(name), .min = min, .max = max};
}
OperandShape Integer(std::string name, double min, double max) {
  // Beyond 2^53 a double skips some whole numbers, so a value could be rounded to its neighbour
  // before ParseNumeric casts it.
  ENGINE_EXPECT(min <= max && std::fabs(min) <= 9007199254740992.0 && std::fabs(max) <= 9007199254740992.0,
                "a whole-number operand's range must be one that a double holds exactly (within 2^53)");
  return {.kind = OperandShape::Kind::Integer, .name = std::move(name), .min = min, .max = max};
}
OperandShape Word(std::string name) { return {.kind = OperandShape::Kind::Word, .name = std::move(name)}; }
OperandShape Choice(std::vector<std::string> choices) {
  return {.kind = OperandShape::Kind::Choice, .name = "WORD", .choices = std::move(choices)};
}
OperandShape Bool() { return Choice({"true", "false"}); }
OperandShape OnOff() { return Choice({"on", "off"}); }
OperandShape Ref(std::string name) { return {.kind = OperandShape::Kind::Ref, .name = std::move(name)}; }
OperandShape Field(std::string name) { return {.kind = OperandShape::Kind::Field, .name = std::move(name)}; }
OperandShape Line(std::string name) { return {.kind = OperandShape::Kind::Line, .name = std::move(name)}; }
OperandShape Text(std::string name) { return {.kind = OperandShape::Kind::Text, .name = std::move(name)}; }
OperandShape Value(std::string name) { return {.kind = OperandShape::Kind::Value, .name = std::move(name)}; }
OperandShape CheckOperand() { return {.kind = OperandShape::Kind::Check, .name = "CHECK"}; }

// ---- rows

std::string CommandRow::Usage() const { return UsageOf(name, operands); }
// The "expect " prefix appears even when the check stands inside another command such as
// `wait-until`.
std::string CheckRow::Usage() const { return UsageOf("expect " + name, operands); }
std::string ReferenceRow::Usage() const { return operand.empty() ? name : name + ":" + operand; }

namespace {

// Guards what ParseOperands assumes. A repeated operand consumes the rest of the line, so nothing
// could follow it; an optional one in the middle needs an opening word, or its absence could not
// be told from the next operand.
void CheckSpecs(const std::string& usage, const std::vector<OperandShape>& shapes) {
  for (size_t k = 0; k < shapes.size(); ++k) {
    const OperandShape& s = shapes[k];
    bool last = k + 1 == shapes.size();
    ENGINE_EXPECT(!s.repeated || last, ("only the last operand may repeat: " + usage).c_str());
    ENGINE_EXPECT(!s.optional || last || !s.after.empty(),
                  ("an optional operand is the last one or opened by a word: " + usage).c_str());
    ENGINE_EXPECT(s.kind != OperandShape::Kind::Choice || !s.choices.empty(), ("a choice needs its words: " + usage).c_str());
  }
}

}  // namespace

Table::Table(std::vector<Rows> topics) {
  for (Rows& t : topics) {
    for (CommandRow& row : t.commands) {
      // Parsing and running use these without testing again: Session::Perform calls `run`
      // directly. A refused row is skipped before either vector grows, which keeps names and rows
      // at matching indexes.
      if (!ENGINE_EXPECT(!NameWords(row.name).empty() && row.run != nullptr,
                         ("a command row needs a name and a run function: " + row.name).c_str()))
        continue;
      CheckSpecs(row.Usage(), row.operands);
      // The name must be split before the next statement moves the row away.
      commandNames_.push_back(NameWords(row.name));
      commands_.push_back(std::move(row));
    }
    for (CheckRow& row : t.checks) {
      if (!ENGINE_EXPECT(!NameWords(row.name).empty() && row.evaluate != nullptr,
                         ("a check row needs a name and an evaluate function: " + row.name).c_str()))
        continue;
      CheckSpecs(row.Usage(), row.operands);
      checkNames_.push_back(NameWords(row.name));
      checks_.push_back(std::move(row));
    }
    for (ReferenceRow& row : t.references) {
      if (!ENGINE_EXPECT(!row.name.empty() && row.resolve != nullptr,
                         ("a reference row needs a name and a resolve function: " + row.name).c_str()))
        continue;
      references_.push_back(std::move(row));
    }
  }
}

// Built on the first call and kept until the program ends, so row pointers in commands parsed
// against it stay valid.
const Table& Table::Get() {
  static const Table table(AllRows());
  return table;
}

// The first matching row in table order wins. `operand` is written only on a match; when null is
// returned it keeps its old content.
const ReferenceRow* Table::FindReference(const std::string& base, std::string& operand) const {
  for (const ReferenceRow& row : references_) {
    if (row.operand.empty() && base == row.name) {
      operand.clear();
      return &row;
    }
    // The size test makes reading the character after the name valid. For a row named `tag`,
    // "tag:coin" gives operand "coin", "tag:" gives an empty one, and "tags" does not match.
    if (!row.operand.empty() && base.size() > row.name.size() && base.compare(0, row.name.size(), row.name) == 0 &&
        base[row.name.size()] == ':') {
      operand = base.substr(row.name.size() + 1);
      return &row;
    }
  }
  return nullptr;
}

namespace {

// The ranges of a row's numbers that are narrower than any number: "; SECONDS 0 to 1000000".
std::string Ranges(const std::vector<OperandShape>& operands) {
  std::string out;
  for (const OperandShape& o : operands) {
    bool numeric = o.kind == OperandShape::Kind::Number || o.kind == OperandShape::Kind::Integer;
    if (!numeric || (o.min <= -kAnyNumber && o.max >= kAnyNumber)) continue;
    // A range open at the top reads "0 or more"; one open only at the bottom still shows both
    // ends.
    std::string range = o.max >= kAnyNumber ? Bound(o.min) + " or more" : Bound(o.min) + " to " + Bound(o.max);
    out += std::string(out.empty() ? " (" : "; ") + o.name + " " + range;
  }
  return out.empty() ? out : out + ")";
}

}  // namespace

// Written from the rows the parser uses, so a changed operand or range appears here without a
// separate edit.
std::string Table::Listing() const {
  std::string out = "Commands:\n";
  for (const CommandRow& row : commands_) out += "- `" + row.Usage() + "`: " + row.help + Ranges(row.operands) + "\n";
  out += "\nChecks, after `expect` or as the condition of `wait-until`:\n";
  for (const CheckRow& row : checks_) out += "- `" + row.Usage() + "`: " + row.help + Ranges(row.operands) + "\n";
  if (references_.empty()) return out;
  out += "\nReferences besides an object's name, `Type.field` and `Type.field[i]`, each followed by any `/n` and `/Name` steps:\n";
  for (const ReferenceRow& row : references_) out += "- `" + row.Usage() + "`: " + row.help + "\n";
  return out;
}

// `name` and `args` are set even when parsing fails, but `row` and `operands` only on success, so
// an error return must be checked before the command is run.
std::string ParseCommand(const Table& table, const std::vector<Token>& tokens, Command& into) {
  ENGINE_EXPECT(!tokens.empty() && tokens.front().kind == Token::Kind::Word, "a command line starts with a word");
  into.args.assign(tokens.begin() + 1, tokens.end());
  into.name = tokens.front().text;
  auto candidates = Candidates(table.commands(), table.commandNames(), tokens, 0, tokens.size());
  if (candidates.empty()) return NoRow(table.commands(), tokens.front().text, "command", "");
  std::string first;
  for (const auto& [row, words] : candidates) {
    Operands ops;
    bool inner = false;
    std::string e = ParseOperands(table, row->operands, tokens, words, tokens.size(), false, ops, inner);
    if (e.empty() && row->validate) e = row->validate(ops);
    if (e.empty()) {
      // Replaces the first word by the full name: "ads" becomes "ads fill", while `args` still
      // begins with "fill".
      into.name = row->name;
      into.row = row;
      into.operands = std::move(ops);
      return "";
    }
    // An error from a nested check already ends with that check's usage; adding the command's
    // would bury it.
    if (first.empty()) first = inner ? e : e + " (" + row->Usage() + ")";
  }
  return first;
}

}  // namespace app
