// Scenario rows of the ad network: its settings (kept across restarts and replayed at every
// process start), what is on screen, the app's state, and the checks of requests and shows.
#include <cstdio>

#include "ad_units.h"
#include "scenario_rows.h"

namespace app {

namespace {

// An `ads ...` setting on the running game's network; an error text or empty.
std::string ApplyAds(ScenarioContext& s, const Command& c) {
  // The operands are used as they stand, relying on the row's shape: in each chain of IsWord tests
  // the last outcome is the remaining choice, such as `error` for a fill.
  const Operands& a = c.operands;
  ads_sdk::AdNetwork& network = s.game().adNetwork();
  if (c.name == "ads fill" || c.name == "ads show") {
    std::string error;
    // One unit word can stand for several network ids, and the setting goes to each of them. An
    // empty list is the sign of failure, with the reason in `error`.
    std::vector<std::string> ids = UnitIds(s.game().adUnits(), a[0].text(), error);
    if (ids.empty()) return error;
    for (const std::string& id : ids) {
      if (c.name == "ads fill")
        network.SetFill(id, a[1].IsWord("fill") ? ads_sdk::Fill::Fill : a[1].IsWord("nofill") ? ads_sdk::Fill::NoFill : ads_sdk::Fill::Error);
      else
        network.SetShowOutcome(id, a[1].IsWord("ok") ? ads_sdk::ShowOutcome::Ok : ads_sdk::ShowOutcome::Fail);
    }
  } else if (c.name == "ads adapters") {
    std::vector<std::pair<std::string, ads_sdk::AdapterStatus>> adapters;
    for (const Operand& o : a) {
      // The last `=` splits the operand, so a class name may itself contain one: `a=b=ready` gives
      // class `a=b` and state `ready`.
      size_t eq = o.text().rfind('=');
      bool ready = o.text().substr(eq + 1) == "ready";  // the form was checked when the file was read
      adapters.push_back({o.text().substr(0, eq),
                          ads_sdk::AdapterStatus{ready ? ads_sdk::AdapterStatus::State::Ready : ads_sdk::AdapterStatus::State::NotReady,
                                                 ready ? "Ready." : "Timeout.", 0}});
    }
    network.SetAdapters(std::move(adapters));
  } else if (c.name == "ads latency") {
    network.SetLatency(a[0].number);
  } else if (c.name == "ads dwell") {
    ads_sdk::FullScreenFormat format = a[0].IsWord("interstitial") ? ads_sdk::FullScreenFormat::Interstitial
                                       : a[0].IsWord("rewarded")   ? ads_sdk::FullScreenFormat::Rewarded
                                                                   : ads_sdk::FullScreenFormat::AppOpen;
    network.SetDwell(format, a[1].number);
  } else if (c.name == "ads reward-order") {
    network.SetRewardOrder(a[0].IsWord("before-close") ? ads_sdk::RewardOrder::BeforeClose : ads_sdk::RewardOrder::AfterClose);
  }
  return "";
}

// A row of the ad network's settings: applied now when a game runs, and again at every start.
CommandRow AdsSetting(std::string name, std::vector<OperandShape> operands, std::string help) {
  // `run` and `atStart` both go through ApplyAds, one on the game already running, the other on
  // the game being started. `configure` appends the command to `config.replayed` and replaces
  // nothing, so two `ads latency` settings both stay in the list, in the order given.
  return {.name = std::move(name),
          .operands = std::move(operands),
          .help = std::move(help),
          .run =
              [](ScenarioContext& s, const Command& c) {
                // Without a running game there is no network to set, so a unit that UnitIds cannot
                // resolve is not noticed until `atStart` applies the command.
                if (s.running()) {
                  // A setting the running game refuses returns from here, before ApplyToConfig is
                  // reached.
                  if (std::string error = ApplyAds(s, c); !error.empty()) {
                    s.Fail(error);
                    return;
                  }
                }
                ApplyToConfig(c, s.config(), s.running());
              },
          .configure = [](const Command& c, SessionConfig& config, bool) { config.replayed.push_back(c); },
          .atStart =
              [](ScenarioContext& s, const Command& c) {
                if (std::string error = ApplyAds(s, c); !error.empty()) s.Fail(error);
              }};
}

// The full-screen ad or banner commands: false from the network when nothing fits is a failure.
void OnScreen(ScenarioContext& s, const Command& c) {
  ads_sdk::AdNetwork& network = s.game().adNetwork();
  const Operands& a = c.operands;
  bool done = true;
  // Two commands share this function: `ad` is dealt with and returns inside this block, so what
  // follows is `banner`, whose operands are a size and an action.
  if (c.name == "ad") {
    if (a[0].IsWord("close")) done = network.CloseOnScreen();
    else if (a[0].IsWord("reward")) done = network.RewardOnScreen();
    else if (a[0].IsWord("click")) done = network.ClickOnScreen();
    else done = network.FailOnScreen();
    if (!done) s.Fail("no full-screen ad is on screen");
    return;
  }
  ads_sdk::AdSize size = a[0].IsWord("small") ? ads_sdk::AdSize::Banner() : ads_sdk::AdSize::MediumRectangle();
  done = a[1].IsWord("click") ? network.ClickBanner(size) : network.CloseBannerOverlay(size);
  if (!done) s.Fail("no " + a[0].text() + " banner is on screen");
}

// Adds up the requests of every id the unit stands for, each counted from its own mark. With two
// ids at 5 and 4 requests, the first marked at 3 and the second not marked, the count is 2 + 4 =
// 6.
Outcome CheckRequests(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  const std::string& unit = k.operands[0].text();
  std::vector<std::string> ids = UnitIds(s.game().adUnits(), unit, error);
  if (ids.empty()) return Error(error);
  ads_sdk::AdNetwork& network = s.game().adNetwork();
  uint64_t count = 0;
  for (const std::string& id : ids) {
    auto mark = s.requestMark.find(id);
    count += network.RequestsFor(id) - (mark == s.requestMark.end() ? 0 : mark->second);
  }
  const Operand& want = k.operands[1];
  if (want.Matches(static_cast<double>(count))) return Pass();
  return Got(want.text() + " requests for " + unit, std::to_string(count));
}

// One id on screen is enough for the unit to be showing, as a full-screen ad or as a visible
// banner. Expecting false therefore needs all of the unit's ids to be off screen.
Outcome CheckShowing(ScenarioContext& s, const CheckCall& k) {
  std::string error;
  const std::string& unit = k.operands[0].text();
  std::vector<std::string> ids = UnitIds(s.game().adUnits(), unit, error);
  if (ids.empty()) return Error(error);
  ads_sdk::AdNetwork& network = s.game().adNetwork();
  bool showing = false;
  for (const std::string& id : ids) {
    if (auto ad = network.OnScreen(); ad && ad->unitId() == id) showing = true;
    for (const auto& v : network.Banners())
      if (v->visible() && v->unitId() == id) showing = true;
  }
  bool want = k.operands[1].flag;
  if (showing == want) return Pass();
  return Got(unit + (want ? " on screen" : " not on screen"), showing ? "on screen" : "not on screen");
}

}  // namespace

// Builds the tables that tie each command and check name to its operand shapes and functions. The
// names matter beyond lookup: ApplyAds and OnScreen branch on `c.name`, so a name changed here
// must be changed there too, or ApplyAds matches no branch and returns an empty text as if it had
// succeeded.
Rows AdRows() {
  Rows rows;
  auto& commands = rows.commands;
  commands.push_back(AdsSetting("ads fill", {Word("UNIT"), Choice({"fill", "nofill", "error"})},
                                "what the ad network answers a request for that unit (`interstitial.High`, "
                                "`rewarded.Medium`, `smallBanner.Low`, `mediumBanner.High`, `appOpen`, or an id)"));
  commands.push_back(AdsSetting("ads show", {Word("UNIT"), Choice({"ok", "fail"})}, "whether that unit's ads show"));
  // Kept in a variable so that `validate` can be added before the row is moved into the table.
  CommandRow adapters = AdsSetting("ads adapters", {Word("CLASS=ready|notready").Repeated()},
                                   "the mediation adapters' states the SDK reports at its start");
  adapters.validate = [](const Operands& ops) -> std::string {
    for (const Operand& o : ops) {
      size_t eq = o.text().rfind('=');
      // An operand without `=` gets an empty state and is refused below, as is `=ready`, where
      // `eq` is 0 and the class name is empty. ApplyAds relies on this when it splits the operand
      // without testing for npos.
      std::string state = eq == std::string::npos ? "" : o.text().substr(eq + 1);
      if (eq == 0 || (state != "ready" && state != "notready")) return "ads adapters takes CLASS=ready or CLASS=notready, got " + o.text();
    }
    return "";
  };
  commands.push_back(std::move(adapters));
  commands.push_back(AdsSetting("ads latency", {Number("SECONDS", 0, kMaxSeconds)}, "the time a request takes to answer"));
  commands.push_back(AdsSetting("ads dwell", {Choice({"interstitial", "rewarded", "appOpen"}), Number("SECONDS", 0, kMaxSeconds)},
                                "how long a full-screen ad of that format stays on screen"));
  commands.push_back(AdsSetting("ads reward-order", {Choice({"before-close", "after-close"})},
                                "whether a rewarded video pays before or after it closes"));
  // OnScreen goes straight to `s.game()` without asking whether a game runs, so both rows that use
  // it declare Needs::Game.
  commands.push_back({.name = "ad",
                      .operands = {Choice({"close", "reward", "click", "fail"})},
                      .needs = Needs::Game,
                      .help = "the player closes the full-screen ad on screen, it pays its reward, is clicked, or fails",
                      .run = OnScreen});
  commands.push_back({.name = "banner",
                      .operands = {Choice({"small", "medium"}), Choice({"click", "close"})},
                      .needs = Needs::Game,
                      .help = "the player clicks a banner on screen, or closes what its click opened",
                      .run = OnScreen});
  commands.push_back({.name = "app",
                      .operands = {Choice({"background", "foreground"})},
                      .needs = Needs::Game,
                      .help = "the app goes to the background or comes back, as a window minimised or restored "
                              "does: the ads SDK hears it, and the game stands still while it is away",
                      .run = [](ScenarioContext& s, const Command& c) {
                        s.game().world().application().SetInBackground(c.operands[0].IsWord("background"));
                      },
                      .recorded = Recorded::AsInput});
  commands.push_back({.name = "print ads",
                      .help = "prints the full-screen ad and the banners on screen",
                      .run = [](ScenarioContext& s, const Command&) {
                        // This row does not declare Needs::Game, so it asks for itself and prints
                        // nothing when no game runs.
                        if (!s.running()) return;
                        if (auto ad = s.game().adNetwork().OnScreen())
                          std::printf("on screen: full-screen ad of %s\n", ad->unitId().c_str());
                        // A banner in the list need not be on screen, hence the visible() test,
                        // the same one CheckShowing makes.
                        for (const auto& v : s.game().adNetwork().Banners())
                          if (v->visible())
                            std::printf("on screen: %dx%d banner of %s at position %d\n", v->size().width, v->size().height,
                                        v->unitId().c_str(), static_cast<int>(v->position()));
                        // Output to a file or a pipe is buffered; flushing puts these lines out
                        // before the next command runs.
                        std::fflush(stdout);
                      },
                      .recorded = Recorded::Not});

  auto& checks = rows.checks;
  checks.push_back({.name = "requests",
                    .operands = {Word("UNIT"), Integer("COUNT", 0, kMaxCount)},
                    .help = "the ad requests the SDK received for that unit since the last `mark`",
                    .evaluate = CheckRequests});
  checks.push_back({.name = "showing",
                    .operands = {Word("UNIT"), Bool()},
                    .help = "whether that unit's ad is on screen",
                    .evaluate = CheckShowing});
  return rows;
}

}  // namespace app
