// The scenario runner itself: failed checks are reported with their line and the run goes on,
// malformed lines are named, commands of later parts say so, and a crash is survived.
#include "app/scenario_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "test_support.h"
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/scenario_script.h"

namespace {

namespace fs = std::filesystem;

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
    std::fflush(stdout);
    int saved = dup(1);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
    int code = app::RunScenarios(options);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    if (exitCode) *exitCode = code;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testing_support::TestDir dir_{"runner"};
  fs::path dir;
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
  std::ifstream report(options.junitFile);
  std::stringstream xml;
  xml << report.rdbuf();
  EXPECT_NE(xml.str().find("<failure message=\""), std::string::npos);
}

TEST_F(RunnerTest, ValuesAndLinesAreReadAsWritten) {
  std::vector<app::Token> tokens;
  EXPECT_EQ(app::Tokenize(R"(expect log /Zelk >> Admob:.* High/ 2 "a \"b\"" # note)", tokens), "");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[2].kind, app::Token::Kind::Regex);
  EXPECT_EQ(tokens[2].text, "Zelk >> Admob:.* High");
  EXPECT_EQ(tokens[4].text, "a \"b\"");
  EXPECT_EQ(app::ValueOf(tokens[3]), 2);
  EXPECT_EQ(app::ValueOf(app::Token{app::Token::Kind::Word, "Standered"}), "Standered");
  std::string value;
  double tolerance = 0;
  EXPECT_TRUE(app::SplitTolerance("39.6~0.01", value, tolerance));
  EXPECT_EQ(value, "39.6");
  EXPECT_DOUBLE_EQ(tolerance, 0.01);
}

TEST_F(RunnerTest, WordsReadAsNumbersOnlyWhenWrittenAsNumbers) {
  struct Case {
    const char* word;
    nlohmann::json value;
  };
  const Case cases[] = {
      {"0", 0},           {"-12", -12},       {"+7", 7},          {"2.5", 2.5},     {"-.5", -0.5},
      {"5.", 5.0},        {"1e3", 1000.0},    {"2.5E-1", 0.25},   {"5.e1", 50.0},   {"99999999999999999999", 1e20},
      {".", "."},         {"-", "-"},         {"1e", "1e"},       {"e5", "e5"},     {".e5", ".e5"},
      {"1.2.3", "1.2.3"}, {"0x10", "0x10"},   {"12ab", "12ab"},   {"+-1", "+-1"},   {"1e+", "1e+"},
  };
  for (const Case& c : cases) {
    nlohmann::json got = app::ValueOf(app::Token{app::Token::Kind::Word, c.word});
    EXPECT_EQ(got, c.value) << c.word;
    EXPECT_EQ(got.is_number_integer(), c.value.is_number_integer()) << c.word;
  }
}

}  // namespace
