#include "usage.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace app {

namespace {

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of
// neighbouring letters, each one edit.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The parsed subcommand, if any, then the top level: where an option may belong.
std::vector<const CLI::App*> ActiveApps(const CLI::App& cli) {
  std::vector<const CLI::App*> apps;
  for (const CLI::App* sub : cli.get_subcommands()) apps.push_back(sub);
  apps.push_back(&cli);
  return apps;
}

// "did you mean" for the first unexpected word that resembles a command or an option.
std::string Suggestion(const CLI::App& cli, const std::vector<std::string>& extras) {
  for (const std::string& word : extras) {
    if (word.starts_with("-")) {
      std::string name = word.substr(word.find_first_not_of('-'));
      name = name.substr(0, name.find('='));
      std::vector<std::string> options;
      for (const CLI::App* app : ActiveApps(cli)) {
        for (const CLI::Option* o : app->get_options()) {
          for (const std::string& l : o->get_lnames()) options.push_back(l);
        }
      }
      if (std::string near = NearestWord(name, options); !near.empty())
        return "unknown option \"" + word + "\": did you mean \"--" + near + "\"?";
    } else if (cli.get_subcommands().empty()) {
      std::vector<std::string> commands;
      for (const CLI::App* sub : cli.get_subcommands([](const CLI::App*) { return true; })) commands.push_back(sub->get_name());
      if (std::string near = NearestWord(word, commands); !near.empty())
        return "unknown command \"" + word + "\": did you mean \"" + near + "\"?";
    }
  }
  return {};
}

}  // namespace

std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates) {
  if (word.empty()) return {};
  std::string best;
  size_t bestDistance = SIZE_MAX;
  for (const std::string& c : candidates) {
    // A beginning of two letters or more stands for the whole word; otherwise up to one edit in
    // three letters, and at most two.
    size_t allowed = std::clamp<size_t>(c.size() / 3, 1, 2);
    size_t d = word.size() >= 2 && c.starts_with(word) ? 0 : EditDistance(word, c);
    if (d <= allowed && d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

int ReportParseError(const CLI::App& cli, const CLI::ParseError& error) {
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(error);
  std::string hint;
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) hint = Suggestion(cli, cli.remaining(true));
  std::fprintf(stderr, "busgame: %s\n", hint.empty() ? error.what() : hint.c_str());
  std::fprintf(stderr, "Run with --help for more information.\n");
  return kUsageExitCode;
}

}  // namespace app
