#pragma once
// Command-line mistakes: a usage error is one message and exit code 2, with the nearest known
// command or option suggested for a mistyped word.
#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace app {

inline constexpr int kUsageExitCode = 2;

// The candidate nearest to `word` by edits (a swap of two neighbours counts as one), or one that
// `word` begins; empty when none is near enough to be what was meant.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);

// Prints what went wrong with the command line, and returns the process's exit code: 0 for
// --help and --version (which print what was asked), kUsageExitCode otherwise.
int ReportParseError(const CLI::App& cli, const CLI::ParseError& error);

}  // namespace app
