// The scenario runner itself: failed checks are reported with their line and the run goes on,
// malformed lines are named, commands of later parts say so, and a crash is survived.
#include "app/scenario_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "test_support.h"
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/scenario_context.h"
#include "app/scenario_rows.h"
#include "app/scenario_script.h"
#include "app/scenario_table.h"

namespace {

namespace fs = std::filesystem;

// Drives app::RunScenarios inside the test process and hands back its printed output as text. The
// options live as long as the test, so a report path, table or data directory set before one Run
// stays set for the next, while the scenario file and the captured output are overwritten each
// time.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dir_.path();
    options.game.assetDir = app::DefaultAssetDir();
  }

  // Runs one scenario text; returns what the runner printed.
  std::string Run(const std::string& text, int* exitCode = nullptr) {
    fs::path file = dir / "case.scenario";
    std::ofstream(file) << text;
    options.files = {file.string()};
    fs::path out = dir / "out.txt";
    // Text still buffered from earlier output must reach the real stdout now, otherwise it would
    // be flushed into the capture file and mixed into the result.
    std::fflush(stdout);
    // The capture swaps descriptor 1 itself rather than a C++ stream, so printf output and
    // whatever a forked process writes to the same descriptor both land in the file. The duplicate
    // keeps the real stdout reachable for the way back.
    int saved = dup(1);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
    int code = app::RunScenarios(options);
    // This flush has to come before descriptor 1 is put back. Whatever the runner left in the
    // buffer would otherwise go to the terminal and be absent from the returned text.
    std::fflush(stdout);
    dup2(saved, 1);
    // Closing the duplicate keeps tests that call Run several times from using up descriptors.
    close(saved);
    if (exitCode) *exitCode = code;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testing_support::TestDir dir_{"runner"};
  fs::path dir;
  // Tests adjust this before calling Run. A table is held by pointer, so a test's own table has to
  // outlive every Run that uses it.
  app::ScenarioOptions options;
};

TEST_F(RunnerTest, AFailedCheckNamesItsLineAndTheRunGoesOn) {
  int code = 0;
  std::string out = Run("start\nexpect scene 1\nexpect scene 0\nexpect pref splash 3\n", &code);
  EXPECT_NE(out.find("case.scenario:2: expected scene 1, got scene 0 \"startup\""), std::string::npos) << out;
  EXPECT_NE(out.find("case.scenario:4: expected \"splash\" = 3, got 0"), std::string::npos) << out;
  EXPECT_NE(out.find("1 passed, 2 failed\n"), std::string::npos) << out;
  EXPECT_NE(code, 0);
}

// Each faulty line breaks a different rule: a check without its operands, an unknown command, a
// word where a number belongs, and a quote left open. All four are collected in one pass and each
// counts as a failure, so an author sees every mistake at once.
TEST_F(RunnerTest, MalformedLinesAreNamedAndNothingRuns) {
  int code = 0;
  std::string out = Run("start\nexpect active\nfly to the moon\nwait soon\nexpect log \"never closed\n", &code);
  for (int line : {2, 3, 4, 5}) EXPECT_NE(out.find("case.scenario:" + std::to_string(line) + ":"), std::string::npos) << out;
  EXPECT_NE(out.find("0 passed, 4 failed"), std::string::npos) << out;
  EXPECT_NE(code, 0);
}

TEST_F(RunnerTest, AdUnitsAreNamedByFormatAndTierAndAnUnknownOneIsAnError) {
  std::string out = Run("ads fill interstitial.Highest nofill\nstart\nexpect requests rewarded.High 1\nad close\n");
  EXPECT_NE(out.find("case.scenario:1: unknown ad unit \"interstitial.Highest\""), std::string::npos) << out;
  EXPECT_NE(out.find("case.scenario:4: no full-screen ad is on screen"), std::string::npos) << out;
  EXPECT_NE(out.find("0 passed, 3 failed"), std::string::npos) << out;
}

TEST_F(RunnerTest, ACrashKillsTheProcessAndTheNextStartFindsWhatWasWritten) {
  int code = 1;
  options.junitFile = (dir / "report.xml").string();
  std::string out = Run(
      "start\npress SplashScreen.Accept\ncrash\nexpect scene 0\nstart\nexpect pref splash 1\n"
      "expect active SplashScreen.Splash_Screen true\nwait-until scene 1 within 3.1\n"
      "set LevelSelection.currentlevel 4\nexpect field LevelSelection.currentlevel 4\nrestart\n"
      "expect field LevelSelection.currentlevel 0\n",
      &code);
  EXPECT_NE(out.find("case.scenario:4: the game is not running"), std::string::npos) << out;
  EXPECT_NE(out.find("6 passed, 1 failed"), std::string::npos) << out;
  // Only the presence of a failure element is checked here; the exact text of a report has a test
  // of its own further down.
  std::ifstream report(options.junitFile);
  std::stringstream xml;
  xml << report.rdbuf();
  EXPECT_NE(xml.str().find("<failure message=\""), std::string::npos);
}

TEST_F(RunnerTest, ValuesAndLinesAreReadAsWritten) {
  std::vector<app::Token> tokens;
  // The line splits into five tokens: two words, a regular expression, a number and a quoted
  // string. Spaces inside the slashes do not split, the slashes themselves are dropped, an escaped
  // quote becomes a plain one, and everything from the # on is ignored.
  EXPECT_EQ(app::Tokenize(R"(expect log /Zelk >> Admob:.* High/ 2 "a \"b\"" # note)", tokens), "");
  // The checks below index into the tokens, so a wrong count has to end the test here.
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[2].kind, app::Token::Kind::Regex);
  EXPECT_EQ(tokens[2].text, "Zelk >> Admob:.* High");
  EXPECT_EQ(tokens[4].text, "a \"b\"");
  EXPECT_EQ(app::ValueOf(tokens[3]), 2);
  // A word that does not read as a number is kept as a string value rather than refused.
  EXPECT_EQ(app::ValueOf(app::Token{app::Token::Kind::Word, "Standered"}), "Standered");
  std::string value;
  double tolerance = 0;
  // The text before the ~ comes back unparsed and only the tolerance is converted, so the caller
  // still decides what kind of number the first part must be.
  EXPECT_TRUE(app::SplitTolerance("39.6~0.01", value, tolerance));
  EXPECT_EQ(value, "39.6");
  EXPECT_DOUBLE_EQ(tolerance, 0.01);
}

// Each line is read on its own; a line that cannot be run is one error naming FILE:LINE and
// what is wrong with it, never an exception, a wrapped number or a silently dropped operand.
TEST(ScenarioParse, FaultyOperandsAreErrorsNamingTheLine) {
  // Each line must be wrong in exactly one way, because the loop accepts a single error. Several
  // numbers are chosen to expose wrapping: 4294967297 would become 1 in 32 bits, and the index
  // 4294967296 would become 0. Very long input is described by its length, so 1 followed by 330
  // zeros is reported as 331 characters. Nested repeats multiply, so the counts 100, 100 and 2
  // break the limit on total copies although each alone is under 1000.
  struct Case {
    std::string line;
    std::string says;
  } cases[] = {
      {"wait 1~0.1", "SECONDS takes no ~TOLERANCE"},
      {"pref cash 1~0.5", "INT takes no ~TOLERANCE"},
      {"wait-until scene 1 within 3~1", "SECONDS takes no ~TOLERANCE"},
      {"wait 1e999", "SECONDS 1e999 is not a finite number"},
      {"wait 1" + std::string(330, '0'), "(331 characters) is not a finite number"},
      {"tap Canvas/99999999999999999999999", "child index 99999999999999999999999"},
      {"pref cash 4294967297", "INT 4294967297 is out of range (-2147483648 to 2147483647)"},
      {"pref cash 1e300", "INT 1e300 is out of range"},
      {"pref cash 1.5", "INT takes a whole number, got 1.5"},
      {"seed -1", "N -1 is out of range (0 to 4294967295)"},
      {"frames 1e30", "N 1e30 is out of range"},
      {"wait 1e300", "SECONDS 1e300 is out of range"},
      {"wait -1", "SECONDS -1 is out of range"},
      {"frame-time 0", "SECONDS 0 is out of range"},
      {"set LevelSelection.currentlevel 1e999", "VALUE 1e999 is not a finite number"},
      {"call LevelSelection.Selected_level 1e400", "ARG 1e400 is not a finite number"},
      {"expect pref cash 1e999~1", "INT 1e999 is not a finite number"},
      {"expect log \"x\" 1~-1", "the tolerance of 1~-1 is not a number from 0 up"},
      {"expect field LevelSelection.LevelButtonss_ParkingMode[4294967296] 1", "Type.field or Type.field[i]"},
      {"expect near Crate 0 1 0~1 0.05", "Z takes no ~TOLERANCE"},
      {"expect active Canvas//Panel true", "has an empty step"},
      {"expect active Canvas maybe", "expected true|false, got maybe"},
      {"expect pref cash", "missing INT (expect pref KEY INT)"},
      {"expect scene 1 2", "one operand too many: 2"},
      {"expect teleport bus", "unknown check \"teleport\""},
      {"wait-until scene 1", "expected within SECONDS"},
      {"ads fill interstitial.High maybe", "expected fill|nofill|error, got maybe"},
      {"ads", "ads takes: ads fill UNIT"},
      {"ads adapters X=maybe", "CLASS=ready or CLASS=notready"},
      {"services deps Sometimes", "services deps takes a status"},
      {"device memory=lots", "\"lots\" is not a whole number"},
      {"network up", "expected online|offline, got up"},
      {"print", "missing REF"},
      {"fly to the moon", "unknown command \"fly\""},
      // Regular expressions within bounds the regex library can take without undefined behaviour.
      {"expect log /\\99999999999999999999/", "an escape of two digits or more (group references go up to \\9)"},
      {"expect log /a{99999999999999999999}/", "repeats more than 1000 times"},
      {"expect log /a{2,1001}/", "repeats more than 1000 times"},
      {"expect log /a{999999999999999999999999999999/", "repeats more than 1000 times"},
      {"expect log /a{3,99999999999999999999/", "repeats more than 1000 times"},
      {"expect error /[\\123]/", "an escape of two digits"},
      {"allow error /((a{100}){100}){2}/", "expands to more than 20000 copies"},
      {"expect no-log /" + std::string(40, '(') + "a" + std::string(40, ')') + "/", "nests groups deeper than 32"},
      {"expect log /" + std::string(5000, 'a') + "/", "is longer than 4096 characters"},
  };
  for (const Case& c : cases) {
    app::Script script = app::ParseScript("case.scenario", "start\n" + c.line + "\n");
    ASSERT_EQ(script.errors.size(), 1u) << c.line;
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // message begins with the file and line.
    EXPECT_EQ(script.errors[0].rfind("case.scenario:2: ", 0), 0u) << script.errors[0];
    EXPECT_NE(script.errors[0].find(c.says), std::string::npos) << c.line << "\n  gave: " << script.errors[0];
  }
}

// Within the bounds, what a player of the language expects still reads.
TEST(ScenarioParse, RegularExpressionsWithinTheirBoundsRead) {
  // These sit at or near the limits: a{1000} is the largest repeat allowed, x{2,} has no upper
  // end, and \1 is a one-digit group reference. In the last pattern the backslash is itself
  // escaped, so the 12 after it is plain text and not a two-digit escape. In the bracket pattern
  // the escaped ] does not close the set.
  for (const char* re : {"(a)\\1", "a{1000}", "(ab|cd){10,20}x?", "[\\]\\d]+", "Zelk >> Admob:.* High", "x{2,}y*", "\\\\12"})
    EXPECT_EQ(app::RegexBoundsError(re), "") << re;
}

TEST(ScenarioParse, OperandsArriveTyped) {
  app::Script script = app::ParseScript(
      "case.scenario",
      "wait 2.5\npref cash -250\nexpect pref cash 1800~200\nwait-until log /a within b/ 4 within 3\nexpect log \"x\"\n"
      "push token\nset LevelSelection.currentlevel 4\nads dwell rewarded 2\n");
  // The message is evaluated only when the assertion fails, which is when there is a first error
  // to show.
  ASSERT_TRUE(script.errors.empty()) << script.errors[0];
  const auto& c = script.commands;
  EXPECT_DOUBLE_EQ(c[0].operands[0].number, 2.5);
  EXPECT_EQ(c[1].operands[1].integer, -250);
  // expect has a single operand, the check, and the check carries its own operand list. For pref,
  // index 0 is the key and index 1 the number.
  const app::CheckCall& pref = *c[2].operands[0].check;
  EXPECT_EQ(pref.row->name, "pref");
  EXPECT_EQ(pref.operands[1].integer, 1800);
  EXPECT_EQ(pref.operands[1].tolerance, 200);
  // 1800~200 spans 1600 to 2000, so 1650 is inside and 2001 is just outside.
  EXPECT_TRUE(pref.operands[1].Matches(1650));
  EXPECT_FALSE(pref.operands[1].Matches(2001));
  // The check runs to the last `within`: the one inside the regular expression belongs to it.
  const app::CheckCall& until = *c[3].operands[0].check;
  EXPECT_EQ(until.operands[0].token.text, "a within b");
  EXPECT_EQ(until.operands[1].integer, 4);
  EXPECT_DOUBLE_EQ(c[3].operands[1].number, 3);
  // An optional operand that was left out keeps its place in the list and is marked as not
  // present, so code that reads operands by position never has to shift its indexes.
  EXPECT_FALSE(c[4].operands[0].check->operands[1].present);
  EXPECT_FALSE(c[5].operands[0].present);
  EXPECT_EQ(c[6].operands[1].value, 4);
  // The two words form one command name, so the operands start after "dwell".
  EXPECT_EQ(c[7].name, "ads dwell");
}

TEST_F(RunnerTest, EveryNumericCheckTakesATolerance) {
  std::string out = Run(
      "pref cash 1700\nexpect pref cash 1800~200\nexpect pref cash 1800~50\nstart\nexpect requests appOpen 0~5\n"
      "expect log /.*/ 2~1000\nexpect quality 1~5\nexpect timescale 1~0\nexpect field LevelSelection.currentlevel 1~1\n");
  EXPECT_NE(out.find("case.scenario:3: expected \"cash\" = 1800~50, got 1700"), std::string::npos) << out;
  EXPECT_NE(out.find("6 passed, 1 failed"), std::string::npos) << out;
}

// A topic contributes rows of its own: commands, checks and references, all through one table.
TEST(ScenarioTable, ContributedRowsParseAndResolve) {
  app::Rows topic;
  topic.commands.push_back({.name = "bus throttle",
                            .operands = {app::Number("X", -1, 1)},
                            .needs = app::Needs::Game,
                            .help = "throttle input",
                            .run = [](app::ScenarioContext&, const app::Command&) {}});
  // This row and the next share a name and differ in the fixed word at the second operand, which
  // is what lets the parser tell them apart.
  topic.checks.push_back({.name = "material",
                          .operands = {app::Word("NAME"), app::Choice({"color"}), app::Number("R", 0, 1)},
                          .help = "a material's colour",
                          .evaluate = [](app::ScenarioContext&, const app::CheckCall&) { return app::Pass(); }});
  topic.checks.push_back({.name = "material",
                          .operands = {app::Word("NAME"), app::Choice({"texture"}), app::Word("TEXTURE")},
                          .help = "a material's texture",
                          .evaluate = [](app::ScenarioContext&, const app::CheckCall&) { return app::Pass(); }});
  topic.references.push_back({.name = "tag",
                              .operand = "TAG",
                              .help = "the first active object with that tag",
                              .resolve = [](app::ScenarioContext&, const std::string&, std::string&) -> engine::GameObject* {
                                return nullptr;
                              }});
  // This table holds the topic's rows alone, without the core ones, so it knows no expect command.
  // That is enough for the command and reference lookups that follow.
  app::Table table({topic});
  // Returns the parser's error text, where an empty string means the command was read into c.
  auto parse = [&](const std::string& line, app::Command& c) {
    std::vector<app::Token> tokens;
    EXPECT_EQ(app::Tokenize(line, tokens), "");
    return app::ParseCommand(table, tokens, c);
  };
  app::Command c;
  EXPECT_EQ(parse("bus throttle 0.5", c), "");
  EXPECT_EQ(c.name, "bus throttle");
  EXPECT_DOUBLE_EQ(c.operands[0].number, 0.5);
  EXPECT_NE(parse("bus throttle 2", c).find("X 2 is out of range (-1 to 1)"), std::string::npos);
  std::string operand;
  // The part before the colon selects the row, and the part after it is stored in operand. Without
  // a known prefix the lookup returns null, as the bare name below shows.
  ASSERT_NE(table.FindReference("tag:Finish", operand), nullptr);
  EXPECT_EQ(operand, "Finish");
  EXPECT_EQ(table.FindReference("Finish", operand), nullptr);
  EXPECT_NE(table.Listing().find("- `tag:TAG`: the first active object with that tag"), std::string::npos);
  // Rows of one name are tried in order: the first whose operands fit.
  app::Table withExpect({app::CoreRows(), topic});
  std::vector<app::Token> tokens;
  app::Tokenize("expect material Glass texture Dirt", tokens);
  // The first material row wants "color" in second place and is turned down by "texture"; the
  // second row then fits, and its third operand is the texture name.
  EXPECT_EQ(app::ParseCommand(withExpect, tokens, c), "");
  EXPECT_EQ(c.operands[0].check->operands[2].text(), "Dirt");
}

// A game process that dies unannounced is reported at the command it was running.
TEST_F(RunnerTest, AProcessThatDiesIsReportedAtItsCommand) {
  app::Rows dying;
  // The abort ends only the process the game runs in. The runner is outside it and lives to report
  // the death, which is why this test can go on to read its output.
  dying.commands.push_back({.name = "die",
                            .needs = app::Needs::Game,
                            .help = "the process aborts",
                            .run = [](app::ScenarioContext&, const app::Command&) { std::abort(); }});
  // A table given in the options is used in place of the default one, so the core rows must be
  // added for start, wait and restart to be known.
  app::Table table({app::CoreRows(), dying});
  options.table = &table;
  std::string out = Run("start\nwait 0.5\nrestart\nwait 0.5\ndie\nwait 1\n");
  EXPECT_NE(out.find("case.scenario:5: the game process was killed by signal 6 before the scenario ended"), std::string::npos)
      << out;
}

// The report stays well-formed XML whatever a message holds: control characters and bytes that
// are no UTF-8 character.
TEST_F(RunnerTest, TheJUnitReportIsWellFormedWhateverAMessageHolds) {
  options.junitFile = (dir / "report.xml").string();
  // The failing check quotes its operand in the message, which is how these bytes get into the
  // report. A hex escape takes in all hex digits that follow it, so the space after \xfe is needed
  // to keep the e of "end" out of it.
  Run("start\nexpect log \"bell\x07 <&> \xff\xfe end\"\n");
  std::ifstream report(options.junitFile);
  std::stringstream xml;
  xml << report.rdbuf();
  const std::string text = xml.str();
  // The loop variable is unsigned because bytes above 0x7F would be negative in a signed char and
  // fail the comparison.
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 || c == '\n') << "byte " << int(c) << " in\n" << text;
  // The control character is written out as the visible text \x07, the markup characters become
  // entities, and each of the two invalid bytes is replaced by its own U+FFFD, which is EF BF BD
  // in UTF-8.
  EXPECT_NE(text.find("bell\\x07 &lt;&amp;&gt; \xEF\xBF\xBD\xEF\xBF\xBD end"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xff"), std::string::npos);
}

// The README's list of the scenario language is the table's own listing.
TEST(ScenarioTable, TheReadmeListsEveryRow) {
  std::ifstream in(std::string(BUSGAME_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  // The begin marker includes its line break, so the compared text starts with the first line of
  // the listing.
  const std::string begin = "<!-- busgame commands: begin -->\n", end = "<!-- busgame commands: end -->";
  size_t from = readme.find(begin), to = readme.find(end);
  // Both markers must exist before any arithmetic on their positions; npos plus a length would
  // give a meaningless start.
  ASSERT_NE(from, std::string::npos) << "the README has no list of scenario commands";
  ASSERT_NE(to, std::string::npos);
  from += begin.size();
  // The comparison is exact to the byte, so adding a row or changing its help text also means
  // updating the README.
  EXPECT_EQ(readme.substr(from, to - from), app::Table::Get().Listing())
      << "the README's list differs from the table: paste the output of `busgame commands` between the markers";
}


TEST_F(RunnerTest, WordsReadAsNumbersOnlyWhenWrittenAsNumbers) {
  struct Case {
    const char* word;
    nlohmann::json value;
  };
  // The first ten words read as numbers. 99999999999999999999 does not fit in 64 bits and becomes
  // the floating-point value 1e20. The other ten look like numbers but lack a digit where one is
  // needed or carry extra characters, and stay strings.
  const Case cases[] = {
      {"0", 0},           {"-12", -12},       {"+7", 7},          {"2.5", 2.5},     {"-.5", -0.5},
      {"5.", 5.0},        {"1e3", 1000.0},    {"2.5E-1", 0.25},   {"5.e1", 50.0},   {"99999999999999999999", 1e20},
      {".", "."},         {"-", "-"},         {"1e", "1e"},       {"e5", "e5"},     {".e5", ".e5"},
      {"1.2.3", "1.2.3"}, {"0x10", "0x10"},   {"12ab", "12ab"},   {"+-1", "+-1"},   {"1e+", "1e+"},
  };
  for (const Case& c : cases) {
    nlohmann::json got = app::ValueOf(app::Token{app::Token::Kind::Word, c.word});
    EXPECT_EQ(got, c.value) << c.word;
    // JSON equality treats 5 and 5.0 as the same, so the type is compared separately: "5." must
    // give a floating-point value and "0" an integer.
    EXPECT_EQ(got.is_number_integer(), c.value.is_number_integer()) << c.word;
  }
}

}  // namespace

// An error line the game writes fails the scenario, printed at the command that was running and
// without -v, unless an `expect error` check takes it or an `allow error` row before that command
// allows it. A damaged scene file is the case in point: its load fails with an error line.
TEST_F(RunnerTest, AnErrorLineNobodyExpectedFailsTheScenario) {
  testing_support::AssetFolder assets;
  assets.Write("config/ad_units.json", R"({"enableTestAds": false, "production": {}, "test": {}})");
  // Scene 0 loads, so the game can start; scene 1 has text where its layer number belongs and
  // fails only when load-scene asks for it.
  assets.Scenes({R"({"objects": [{"name": "Start"}]})", R"({"objects": [{"name": "Broken", "layer": "high"}]})"});
  options.game.assetDir = assets.root();
  const std::string load = "start\nload-scene 1\nwait 0.1\n";
  // This pattern serves twice, in the matcher here and between slashes in the scenario below, so
  // it must not contain a bare slash. The .* stands for the folder path, which differs from run to
  // run.
  const std::string line = R"(Scene 1 failed to load: .*s1\.json: object "Broken": field "layer": expected a whole number from 0 to 31)";

  int code = 0;
  std::string out = Run(load, &code);
  EXPECT_THAT(out, testing::ContainsRegex("case.scenario:2: unexpected error line: " + line)) << out;
  EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << out;
  EXPECT_NE(code, 0);

  out = Run(load + "expect error /" + line + "/ 1\n", &code);
  EXPECT_NE(out.find("1 passed, 0 failed"), std::string::npos) << out;
  EXPECT_EQ(code, 0);

  // Allowed from its line on: the same error written before the row still fails, after it not.
  out = Run("start\nload-scene 1\nallow error /Scene 1 failed to load: .*/\nload-scene 1\nrestart\nload-scene 1\n", &code);
  EXPECT_NE(out.find("case.scenario:2: unexpected error line"), std::string::npos) << out;
  EXPECT_EQ(out.find("case.scenario:4:"), std::string::npos) << out;
  EXPECT_EQ(out.find("case.scenario:6:"), std::string::npos) << out;
  EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << out;
}

// A dead handle used by the game's code is an error line the runner reports at its command; the
// game process lives on and the checks after it run.
TEST_F(RunnerTest, ADeadHandleIsReportedAndTheGameGoesOn) {
#ifndef NDEBUG
  GTEST_SKIP() << "a debug build stops at a dead handle, as at every programmer's mistake";
#endif
  app::Rows dead;
  dead.commands.push_back({.name = "use-removed",
                           .needs = app::Needs::Game,
                           .help = "a task on the main thread uses a handle to a removed object",
                           .run = [](app::ScenarioContext& s, const app::Command&) {
                             engine::EngineWorld& world = s.game().world();
                             engine::GameObject* gone = world.CreateObject("Gone");
                             // The handle has to be taken while the object still exists; the task
                             // then captures it by value and carries it past the removal.
                             engine::Handle<engine::GameObject> handle = gone->handle();
                             world.Destroy(gone);
                             world.mainThread().Post([handle] { handle->SetActive(false); });
                           }});
  app::Table table({app::CoreRows(), app::LogRows(), dead});
  options.table = &table;
  int code = 0;
  std::string out = Run("start\nuse-removed\nwait 0.5\nexpect scene 0\n", &code);
  EXPECT_NE(out.find("case.scenario:3: unexpected error line: A task handed to the main thread used a handle to a removed "
                     "GameObject; that task ended"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("1 passed, 1 failed"), std::string::npos) << out;
}

// The log keeps a bounded tail: a check that would read further back than what was kept says so
// instead of passing or failing on a guess; one within the tail reads as ever.
TEST_F(RunnerTest, ALogCheckPastWhatWasKeptSaysSo) {
  app::Rows lines;
  // The row asks for no running game, so the scenario can do without a start.
  lines.commands.push_back({.name = "write-lines",
                            .help = "the game writes 9000 numbered lines",
                            .run = [](app::ScenarioContext&, const app::Command&) {
                              for (int i = 0; i < 9000; ++i) engine::Log::Info("line " + std::to_string(i));
                            }});
  app::Table table({app::CoreRows(), app::LogRows(), lines});
  options.table = &table;
  std::string out = Run("mark\nwrite-lines\nexpect log \"line 8999\"\nexpect log \"line 0\"\nexpect no-log \"line 9000\"\n");
  EXPECT_NE(out.find("case.scenario:4: expected the log line \"line 0\", got none (the log keeps only the last 8192; 808 "
                     "since the mark are gone: mark closer to the check)"),
            std::string::npos)
      << out;
  // No such line was ever written, but with 808 lines gone the check cannot prove that, so finding
  // none still counts as a failure.
  EXPECT_NE(out.find("case.scenario:5: expected no line \"line 9000\", got 0 (the log keeps only the last 8192"), std::string::npos)
      << out;
  EXPECT_NE(out.find("1 passed, 2 failed"), std::string::npos) << out;
}

// Analytics on a full disk: the event is not sent (the game's own line says so, as for any
// failure of the service), and one error line names the file, which fails a scenario that did
// not expect it.
TEST_F(RunnerTest, AnalyticsOnAFullDiskIsOneErrorLine) {
  fs::path data = dir / "data";
  fs::create_directories(data);
  // On Linux, /dev/full opens normally and fails every write with "No space left on device", so
  // the link imitates a full disk without filling one.
  fs::create_symlink("/dev/full", data / "analytics.jsonl");
  options.dataDir = data;
  const std::string play =
      "pref splash 1\nstart\nwait-until scene menu within 3.2\npress MainMenuHandler.RateUs\npress MainMenuHandler.MoreGames\n"
      "expect no-event \"RateUs\"\nexpect log /Analytics: Error in Analytics: AnalyticsStorageError: cannot append to .*/ 2\n";
  int code = 0;
  std::string out = Run(play, &code);
  EXPECT_THAT(out, testing::ContainsRegex("case.scenario:4: unexpected error line: Analytics: cannot write \"[^\"]*analytics.jsonl\" "
                                          "\\(No space left on device\\); events are not recorded until it can be written again"))
      << out;
  EXPECT_NE(out.find("5 passed, 1 failed"), std::string::npos) << out;
  EXPECT_NE(code, 0);
  // The count of 1 confirms that the second failed write adds no further error line. With that
  // line claimed by the check, the total becomes six passes.
  out = Run(play + "expect error /Analytics: cannot write .*/ 1\n", &code);
  EXPECT_NE(out.find("6 passed, 0 failed"), std::string::npos) << out;
}
