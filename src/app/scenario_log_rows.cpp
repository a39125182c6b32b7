// Scenario rows of what the game records and what reaches it from outside: the log, analytics
// events, preferences, the online services' settings and push messages.
#include <climits>
#include <cstdio>

#include "scenario_rows.h"

namespace app {

using engine::Log;

namespace {

// The store of the running game, or the data directory's store while none runs.
template <class Use>
auto WithStore(ScenarioContext& s, Use use) {
  // Both branches call `use` with a PrefStore reference, so one callable serves both cases and the
  // two results have the same type.
  if (s.running()) return use(s.game().store());
  // This store lives only until the return below. `use` must therefore return a plain value and
  // must not keep a pointer or reference to the store.
  prefs::PrefStore store(s.config().game.dataDir / "prefs.db");
  return use(store);
}

Outcome CheckPref(ScenarioContext& s, const CheckCall& k) {
  const std::string& key = k.operands[0].text();
  const Operand& want = k.operands[1];
  // The fallback of 0 makes an absent key equal to a stored 0: `pref KEY 0` passes in both cases.
  int actual = WithStore(s, [&](prefs::PrefStore& store) { return store.GetInt(key, 0); });
  if (want.Matches(actual)) return Pass();
  return Got("\"" + key + "\" = " + want.text(), std::to_string(actual));
}

// What a check over the log or the events since the mark must add when some of them are gone:
// the log keeps a bounded tail (engine/log.h), so a check reaching further back cannot be sure.
std::string Gone(const char* what, uint64_t mark, uint64_t firstKept, size_t kept) {
  // Nothing is lost while the oldest kept entry is at or before the mark. With a mark of 100 and a
  // first kept entry of 140, the entries 100 to 139 are gone and the text reports 40. Callers use
  // an empty result as the sign that their count is complete.
  if (firstKept <= mark) return "";
  return " (the " + std::string(what) + " keeps only the last " + std::to_string(kept) + "; " +
         std::to_string(firstKept - mark) + " since the mark are gone: mark closer to the check)";
}

// `log`, `error` and `no-log`: lines of the log since the mark. Error lines an `error` check
// matches are expected lines (ScenarioContext::TakeError).
Outcome CheckLines(ScenarioContext& s, const CheckCall& k) {
  // Three rows share this function, and the row's name selects the channel, the rule for passing
  // and the wording. Renaming a row means changing the comparisons here too.
  const std::string& kind = k.row->name;
  const Token& pattern = k.operands[0].token;
  const std::string gone = Gone("log", s.logMark, Log::FirstKept(), Log::kKeptLines);
  long count = 0;
  for (const auto& line : Log::Since(s.logMark)) {
    // For `no-log` both channels count. For `log` the left side is true, so the line must be on
    // the Info channel; for `error` it is false, so the line must be on a channel other than Info.
    bool channelFits = kind == "no-log" || (kind == "log") == (line.channel == engine::LogChannel::Info);
    if (!channelFits || !s.LineMatches(pattern, line.text)) continue;
    ++count;
    // Matching lines are taken while counting, before the verdict is known, so they count as
    // expected even if the check then fails on its COUNT.
    if (kind == "error") s.TakeError(line.seq);
  }
  // A count of zero proves absence only if no line since the mark was dropped, as a dropped one
  // might have matched. The branch also has to return before operand 1 is read, because `no-log`
  // declares a single operand.
  if (kind == "no-log") {
    if (count == 0 && gone.empty()) return Pass();
    return Got("no line " + pattern.Shown(), std::to_string(count) + gone);
  }
  std::string channel = kind == "error" ? "error" : "log";
  // A wanted number needs the complete log as well: with 2 matches kept and some lines gone, the
  // true count could be higher, so `gone` must be empty even when the count fits.
  if (const Operand& want = k.operands[1]; want.present) {
    if (want.Matches(static_cast<double>(count)) && gone.empty()) return Pass();
    return Got(want.text() + " " + channel + " lines " + pattern.Shown(), std::to_string(count) + gone);
  }
  // Without COUNT one match is proof enough, whatever was dropped, so `gone` is left out of the
  // test and only explains a failure.
  if (count > 0) return Pass();
  return Got("the " + channel + " line " + pattern.Shown(), "none" + gone);
}

// Walks the log once and looks for one pattern at a time. For the patterns A, B and the lines B,
// A, C, B, the first B is passed over, A moves on to the second pattern, C is skipped and the last
// B completes the check.
Outcome CheckOrder(ScenarioContext& s, const CheckCall& k) {
  size_t next = 0;
  const Operands& lines = k.operands;
  // A line can satisfy at most one pattern, so giving the same pattern twice asks for two separate
  // lines. Taking the earliest match for each pattern leaves the most lines for those that follow.
  for (const auto& line : Log::Since(s.logMark))
    if (next < lines.size() && s.LineMatches(lines[next].token, line.text)) {
      ++next;
      // The channel plays no part in matching, so an error line may be one of the ordered lines.
      // It is then taken as expected, just as an `error` check would do.
      if (line.channel == engine::LogChannel::Error) s.TakeError(line.seq);
    }
  if (next == lines.size()) return Pass();
  // `next` is below the number of patterns here and names the first one not found. Dropped lines
  // are mentioned because the missing line may have been among them.
  return Error("expected the lines in order, but found none for " + lines[next].token.Shown() + " after the ones before it" +
               Gone("log", s.logMark, Log::FirstKept(), Log::kKeptLines));
}

// Serves `event` and `no-event` with the same rules as CheckLines: absence and exact counts need
// the full list since the mark, while a plain `event` is content with one match.
Outcome CheckEvents(ScenarioContext& s, const CheckCall& k) {
  const Token& pattern = k.operands[0].token;
  const online::AnalyticsClient& analytics = s.game().services().analytics();
  const std::string gone = Gone("list of events", s.eventMark, analytics.firstKept(), online::AnalyticsClient::kKeptEvents);
  long count = 0;
  // sent() also holds events from before the mark, so they are filtered out here by sequence
  // number. The mark itself is included: with a mark of 7, event 7 counts and event 6 does not.
  for (const auto& e : analytics.sent())
    if (e.seq >= s.eventMark && s.LineMatches(pattern, e.name)) ++count;
  // This branch must return before operand 1 is looked at, since `no-event` has no COUNT operand.
  if (k.row->name == "no-event") {
    if (count == 0 && gone.empty()) return Pass();
    return Got("no event " + pattern.Shown(), std::to_string(count) + gone);
  }
  if (const Operand& want = k.operands[1]; want.present) {
    if (want.Matches(static_cast<double>(count)) && gone.empty()) return Pass();
    return Got(want.text() + " events " + pattern.Shown(), std::to_string(count) + gone);
  }
  if (count > 0) return Pass();
  return Got("the event " + pattern.Shown(), "none" + gone);
}

// A setting of the online services: kept across restarts, and told to the running services.
CommandRow OnlineSetting(CommandRow row, void (*tell)(online::OnlineServices&, const SessionConfig&, const Command&)) {
  // Fills in `run`, so the rows passed in leave it out and give only `configure` and the function
  // that tells the services. `tell` is a plain function pointer, so the lambdas given for it
  // cannot capture anything.
  row.run = [tell](ScenarioContext& s, const Command& c) {
    // The configuration is changed before the services are told, because some `tell` functions
    // read the new value back from it. With no game running this step is all that happens, and the
    // next start works from the changed configuration.
    ApplyToConfig(c, s.config(), s.running());
    if (s.running()) tell(s.game().services(), s.config(), c);
  };
  return row;
}

}  // namespace

Rows LogRows() {
  Rows rows;
  auto& commands = rows.commands;
  commands.push_back({.name = "pref",
                      .operands = {Word("KEY"), Integer("INT", INT_MIN, INT_MAX)},
                      .help = "stores a whole-number preference (in the data directory's store while no game runs)",
                      .run = [](ScenarioContext& s, const Command& c) {
                        int value = static_cast<int>(c.operands[1].integer);  // within int by its range
                        WithStore(s, [&](prefs::PrefStore& store) { store.SetInt(c.operands[0].text(), value); });
                      }});
  commands.push_back({.name = "mark",
                      .help = "later log, event and ad-request checks look only at what came after it, and "
                              "`expect moved` measures from where the objects are now",
                      .run = [](ScenarioContext& s, const Command&) {
                        // The marks are taken together, so that later log, event, request and
                        // movement checks all measure from the same moment.
                        s.MarkNow();
                        // Both maps are cleared before the test for a running game. A mark set
                        // while no game runs thus leaves no old positions or request counts
                        // behind.
                        s.requestMark.clear();
                        s.positionMark.clear();
                        if (!s.running()) return;
                        Game& game = s.game();
                        game.world().ForEachObject([&](engine::GameObject& o) {
                          // The map is keyed by address, which a later object could reuse once
                          // this one is gone. The handle stored beside the position lets
                          // CheckMoved tell the two apart.
                          s.positionMark[&o] = {o.handle(), o.transform().position()};
                        });
                        // Stores how many requests each ad unit has had so far, keyed by its id
                        // and not its name, as the baseline for later checks. An id found in both
                        // records is simply written twice with the same count.
                        for (const char* record : {"production", "test"})
                          for (const auto& [name, id] : game.adUnits()[record].items())
                            s.requestMark[id.get<std::string>()] = game.adNetwork().RequestsFor(id.get<std::string>());
                      },
                      .recorded = Recorded::Not});
  // Each use appends one pattern, so several `allow error` lines add up and none replaces another.
  // The scenario line is stored with the pattern.
  commands.push_back({.name = "allow error",
                      .operands = {Line()},
                      .help = "error lines that match are expected from here on (any other error line the game writes "
                              "fails the scenario, unless an `expect error` check takes it)",
                      .run = [](ScenarioContext& s, const Command& c) { ApplyToConfig(c, s.config(), s.running()); },
                      .configure = [](const Command& c, SessionConfig& config,
                                      bool) { config.allowedErrors.push_back({c.operands[0].token, c.line}); },
                      .recorded = Recorded::Not});
  commands.push_back({.name = "print log",
                      .help = "prints the log since the last mark",
                      .run = [](ScenarioContext& s, const Command&) {
                        // Prints both channels in log order, with prefixes padded to the same
                        // width so that the texts line up.
                        for (const auto& line : Log::Since(s.logMark))
                          std::printf("%s %s\n", line.channel == engine::LogChannel::Info ? "log:  " : "error:", line.text.c_str());
                        std::fflush(stdout);
                      },
                      .recorded = Recorded::Not});
  commands.push_back({.name = "print events",
                      .help = "prints the analytics events sent since the last mark",
                      .run = [](ScenarioContext& s, const Command&) {
                        // The events belong to the running game's services, so without a game
                        // there is nothing to read and the command prints nothing.
                        if (!s.running()) return;
                        for (const auto& e : s.game().services().analytics().sent())
                          if (e.seq >= s.eventMark) std::printf("event: %s %s\n", e.time.c_str(), e.name.c_str());
                        std::fflush(stdout);
                      },
                      .recorded = Recorded::Not});
  commands.push_back(OnlineSetting(
      {.name = "remote value",
       .operands = {Word("KEY"), Text("TEXT")},
       .help = "a value the remote-configuration server holds",
       .configure = [](const Command& c, SessionConfig& config,
                       bool) { config.game.online.remoteValues[c.operands[0].text()] = c.operands[1].text(); }},
      [](online::OnlineServices& services, const SessionConfig&, const Command& c) {
        // The running server gets the key and text straight from the command; the configured map
        // is for a later start. Setting the same key again overwrites the value in that map.
        services.remoteConfig().SetServerValue(c.operands[0].text(), c.operands[1].text());
      }));
  commands.push_back(OnlineSetting(
      {.name = "remote",
       .operands = {Choice({"offline", "online"})},
       .help = "whether the remote-configuration server answers",
       .configure = [](const Command& c, SessionConfig& config,
                       bool) { config.game.online.remoteUnavailable = c.operands[0].IsWord("offline"); }},
      [](online::OnlineServices& services, const SessionConfig&, const Command& c) {
        // The configuration stores the opposite sense: `offline` sets remoteUnavailable to true
        // and passes false to SetServerAvailable. Both come from the same word, so they must be
        // changed together.
        services.remoteConfig().SetServerAvailable(!c.operands[0].IsWord("offline"));
      }));
  commands.push_back(OnlineSetting(
      {.name = "services deps",
       .operands = {Word("STATUS")},
       .help = "what the online services' dependency check reports",
       .configure =
           [](const Command& c, SessionConfig& config, bool) {
             // A word that does not parse leaves the configured status as it was. Rejecting such a
             // word, with a message that lists the accepted ones, is the job of `validate` below.
             if (auto status = online::ParseDependencyStatus(c.operands[0].text())) config.game.online.dependencies = *status;
           },
       .validate = [](const Operands& ops) -> std::string {
         if (online::ParseDependencyStatus(ops[0].text())) return "";
         return "services deps takes a status: Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, "
                "UnavailablePermission, UnavailableUpdating, UnavailableUpdaterequired or UnavailableOther";
       }},
      [](online::OnlineServices& services, const SessionConfig& config, const Command&) {
        // Takes the parsed status from the configuration and so does not parse the word again.
        // This depends on OnlineSetting applying the command to the configuration first.
        services.dependencies().SetStatus(config.game.online.dependencies);
      }));
  commands.push_back(OnlineSetting(
      {.name = "analytics fail",
       .operands = {OnOff()},
       .help = "whether sending analytics events fails",
       .configure = [](const Command& c, SessionConfig& config, bool) { config.game.online.analyticsFails = c.operands[0].flag; }},
      [](online::OnlineServices& services, const SessionConfig& config, const Command&) {
        // Reads the flag just stored in the configuration, so the running client and a later start
        // agree.
        services.analytics().SetFailing(config.game.online.analyticsFails);
      }));
  commands.push_back({.name = "push token",
                      .operands = {Text("TEXT").Optional()},
                      .needs = Needs::Game,
                      .help = "the messaging service hands out a new registration token",
                      .run = [](ScenarioContext& s, const Command& c) {
                        // TEXT may be left out, in which case an empty string is handed on as the
                        // token.
                        s.game().services().messaging().RefreshToken(c.operands[0].present ? c.operands[0].text() : std::string());
                      }});
  commands.push_back({.name = "push message",
                      .operands = {Text("SENDER")},
                      .needs = Needs::Game,
                      .help = "a push message from that sender arrives",
                      .run = [](ScenarioContext& s, const Command& c) {
                        s.game().services().messaging().DeliverMessage(c.operands[0].text());
                      }});

  auto& checks = rows.checks;
  // The preference and log checks declare that they need nothing: WithStore can open the store
  // without a game, and the log is read through static functions. The two event checks keep the
  // default, as CheckEvents goes straight to the running game.
  checks.push_back({.name = "pref",
                    .operands = {Word("KEY"), Integer("INT", INT_MIN, INT_MAX)},
                    .needs = Needs::Nothing,
                    .help = "a stored whole-number preference (0 when absent)",
                    .evaluate = CheckPref});
  // A COUNT of 0 is allowed and asks that no line on this channel matches, whereas leaving COUNT
  // out asks for at least one.
  checks.push_back({.name = "log",
                    .operands = {Line(), Integer("COUNT", 0, kMaxCount).Optional()},
                    .needs = Needs::Nothing,
                    .help = "a line on the information channel since the mark (that many of them)",
                    .evaluate = CheckLines});
  checks.push_back({.name = "error",
                    .operands = {Line(), Integer("COUNT", 0, kMaxCount).Optional()},
                    .needs = Needs::Nothing,
                    .help = "a line on the error channel since the mark (that many of them)",
                    .evaluate = CheckLines});
  checks.push_back({.name = "no-log",
                    .operands = {Line()},
                    .needs = Needs::Nothing,
                    .help = "no such line on either channel since the mark",
                    .evaluate = CheckLines});
  // The repeated operand makes the operand list itself the list of patterns, and CheckOrder walks
  // it from the first to the last.
  checks.push_back({.name = "log-order",
                    .operands = {Line().Repeated()},
                    .needs = Needs::Nothing,
                    .help = "these lines in this order since the mark, other lines between allowed",
                    .evaluate = CheckOrder});
  checks.push_back({.name = "event",
                    .operands = {Line("\"NAME\""), Integer("COUNT", 0, kMaxCount).Optional()},
                    .help = "an analytics event sent since the mark (that many of them)",
                    .evaluate = CheckEvents});
  checks.push_back({.name = "no-event",
                    .operands = {Line("\"NAME\"")},
                    .help = "no such analytics event since the mark",
                    .evaluate = CheckEvents});
  return rows;
}

}  // namespace app
