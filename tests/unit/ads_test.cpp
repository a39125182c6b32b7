// The ad layer's pieces seen from inside: the step vocabulary, the notifications, the reports
// at each step, the tier invariant, the placements and the loading screen, and the SDK's
// callback thread racing the main thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

#include <fstream>
#include <thread>

#include "ads/ads.h"
#include "app/game.h"

namespace {

namespace fs = std::filesystem;
using GA = AdmobGAEvents;
using ::testing::ElementsAre;

// The numbers are pinned by position: member i has the value i, from 0 to 161, so a member
// inserted in the middle shifts the later ones and fails here. The odd spellings below are the
// registered names and have to match letter for letter.
TEST(AdmobGAEventsTest, HasItsMembersWithTheirNumbersAndOnlyTheOfflineStepLogs) {
  const engine::EnumInfo& info = engine::EnumTraits<AdmobGAEvents>::Info();
  ASSERT_EQ(info.members.size(), 162u);
  for (size_t i = 0; i < info.members.size(); ++i) EXPECT_EQ(info.members[i].second, static_cast<int>(i));
  EXPECT_EQ(*info.ValueOf("InterstitialAdNoInventorylow"), 53);
  EXPECT_EQ(*info.ValueOf("SmallBannerOflline"), 159);
  EXPECT_EQ(*info.ValueOf("InterstialOffline"), 160);
  EXPECT_EQ(*info.ValueOf("RewardOFline"), 161);
  // NextSeq marks the log's current end, so Since(seq) gives just the lines written after it. The
  // value 400 lies past the last member, 161, and checks that GA_Log accepts a number without a
  // name and stays quiet.
  uint64_t seq = engine::Log::NextSeq();
  for (GA quiet : {GA::LoadInterstitialHighAd, GA::RewardedAdLoaded_M_Ecpm, GA::SmallBannerOflline, static_cast<GA>(400)})
    AdmobGA_Helper::GA_Log(quiet);
  EXPECT_TRUE(engine::Log::Since(seq).empty());
  AdmobGA_Helper::GA_Log(GA::InterstialOffline);
  auto lines = engine::Log::Since(seq);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Zelk >> Admob_iad_ShowCall_Offline");
}

// The cases fix which cause wins when several apply. Without a network the code is 2, even for the
// empty unit and the one set to NoFill; with one, an empty unit gives 1, and only then does the
// unit's fill setting count.
TEST(AdNetworkTest, ALoadGetsTheErrorARealNetworkWouldGive) {
  engine::EngineWorld world;
  ads_sdk::AdNetwork network(world);
  network.SetFill("unit/nofill", ads_sdk::Fill::NoFill);
  network.SetFill("unit/error", ads_sdk::Fill::Error);
  using R = engine::NetworkReachability;
  struct Case {
    R reachability;
    const char* unit;
    int code;  // -1: it fills
  } cases[] = {
      {R::ReachableViaLocalAreaNetwork, "unit/fills", -1}, {R::ReachableViaCarrierDataNetwork, "unit/fills", -1},
      {R::ReachableViaLocalAreaNetwork, "unit/nofill", 3}, {R::ReachableViaLocalAreaNetwork, "unit/error", 0},
      {R::ReachableViaLocalAreaNetwork, "", 1},           {R::NotReachable, "unit/fills", 2},
      {R::NotReachable, "unit/nofill", 2},                {R::NotReachable, "", 2},
  };
  for (const Case& c : cases) {
    world.device().SetReachability(c.reachability);
    std::optional<ads_sdk::AdError> error = network.LoadErrorFor(c.unit);
    // An empty optional means the load fills, which the table writes as -1 because 0 is a real
    // error code here.
    EXPECT_EQ(error ? error->code : -1, c.code) << "unit \"" << c.unit << "\"";
  }
}

// A stand-in ad interface that records what the placements ask of it.
class RecordingAds : public MediationHandler {
 public:
  // The calls of all placements go into one list in the order they arrive, so a test can check the
  // order between placements as well as the calls themselves.
  std::vector<std::string> calls;
  bool IsRewardedAdReady() override { return false; }
  bool IsMediumBannerReady() override { return false; }
  bool IsSmallBannerReady() override { return false; }
  bool IsInterstitialAdReady() override { return false; }
  void LoadSmallBanner() override { calls.push_back("LoadSmallBanner"); }
  void LoadMediumBanner() override { calls.push_back("LoadMediumBanner"); }
  void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
  void LoadRewardedVideo() override { calls.push_back("LoadRewardedVideo"); }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  void ShowSmallBanner(BannerPosition p) override { calls.push_back("ShowSmallBanner " + Name(p)); }
  void ShowMediumBanner(BannerPosition p) override { calls.push_back("ShowMediumBanner " + Name(p)); }
  void HideSmallBanner() override { calls.push_back("HideSmallBanner"); }
  void HideMediumBanner() override { calls.push_back("HideMediumBanner"); }
  bool ShowRewardedVideo(RewardUserDelegate) override { return false; }
  // The name is dereferenced without a check, so the position has to be a registered member of
  // BannerPosition.
  static std::string Name(BannerPosition p) { return *engine::EnumTraits<BannerPosition>::Info().NameOf(static_cast<int>(p)); }
  template <class B>
  static void Describe(B&) {}
};

// Each test gets a fresh world with the recorder already in it. The recorder comes before the
// placements, so they can find it as their ad interface.
class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllTypes();
    // The second type names the interface, through which the placements hold the recorder as their
    // mediationHandler.
    engine::Register<RecordingAds, MediationHandler>("RecordingAds");
    ads = world.CreateObject("ads")->AddComponent<RecordingAds>();
  }
  engine::EngineWorld world;
  RecordingAds* ads = nullptr;
};

TEST_F(PlacementTest, BannerPlacementsShowWhileActiveAndHideWhenSwitchedOff) {
  engine::GameObject* top = world.CreateObject("top");
  // Switched off before the component is added, so adding TopBanner shows nothing yet; the two big
  // banners are added to active objects and show at once.
  top->SetActive(false);
  top->AddComponent<TopBanner>();
  engine::GameObject* big = world.CreateObject("big");
  big->AddComponent<BigBannerTopLeft>();
  engine::GameObject* big1 = world.CreateObject("big1");
  big1->AddComponent<BigBannerTopLeft1>();
  // Two rounds check that a placement shows again on a later activation, not just on its first.
  for (int i = 0; i < 2; ++i) {
    top->SetActive(true);
    top->SetActive(false);
  }
  big->SetActive(false);
  // Both medium banners come first, then two show and hide pairs from top, then one hide from big;
  // big1 is still active and adds none. This has to be read before the recorder is destroyed,
  // since ads is a plain pointer into it.
  EXPECT_THAT(ads->calls, ElementsAre("ShowMediumBanner BottomLeft", "ShowMediumBanner TopLeft", "ShowSmallBanner Top",
                                      "HideSmallBanner", "ShowSmallBanner Top", "HideSmallBanner", "HideMediumBanner"));
  // Once the ad interface is gone, the placements skip their calls.
  world.Destroy(&ads->gameObject());
  world.Frame(0.01);
  // This would ask for HideMediumBanner, but the handle big1 took while the interface was alive
  // now counts as empty. The late banner covers the other case, a placement made when there is no
  // interface to find.
  big1->SetActive(false);
  auto* late = world.CreateObject("late")->AddComponent<TopBanner>();
  EXPECT_FALSE(late->mediationHandler);
  EXPECT_FALSE(big1->GetComponent<BigBannerTopLeft1>()->mediationHandler);
}

// What one run of the loading screen showed. A step is one change of the loading index, counted
// from 0, and -1 means that the event did not happen.
struct LoadingRun {
  std::vector<std::string> texts;
  int adImageShownAtStep = -1;
  int interstitialAtStep = -1;
  double endedAfter = 0;
};

// Builds a loading screen with the given number of sprites and runs it until it switches itself
// off, or for 60 s of game time so that a stuck screen cannot hang the test. The top banner must
// be hidden during the run and back after it.
LoadingRun RunLoading(engine::EngineWorld& world, RecordingAds& ads, int frames) {
  engine::GameObject* screen = world.CreateObject("loading");
  // The screen stays inactive until its fields are filled in, because its enabling already uses
  // them: the banner has to be off right after SetActive(true).
  screen->SetActive(false);
  engine::GameObject* banner = world.CreateObject("topbanner");
  engine::GameObject* adImage = world.CreateObject("adimage");
  auto* slider = world.CreateObject("slider")->AddComponent<engine::Slider>();
  auto* text = world.CreateObject("text")->AddComponent<engine::Text>();
  auto* loading = screen->AddComponent<AnimatedLoading>();
  loading->filmSprites.resize(static_cast<size_t>(frames));
  loading->slider = slider->Self<engine::Slider>();
  loading->percentageText = text->Self<engine::Text>();
  loading->topbanner = banner->handle();
  loading->ad_call_Image = adImage->handle();
  screen->SetActive(true);
  EXPECT_FALSE(banner->activeSelf());
  LoadingRun run;
  double t = 0;
  int step = 0;
  // The recorder may still hold calls from before, so only growth beyond this count belongs to
  // this run.
  size_t calls = ads.calls.size();
  while (screen->activeSelf() && t < 60) {
    int before = loading->index;
    world.Frame(1.0 / 60);
    t += 1.0 / 60;
    // Many frames pass between two steps; just those that change the index are looked at. A text
    // equal to the previous one is not stored again.
    if (loading->index != before) {
      if (run.texts.empty() || run.texts.back() != text->text) run.texts.push_back(text->text);
      if (adImage->activeSelf() && run.adImageShownAtStep < 0) run.adImageShownAtStep = step;
      if (ads.calls.size() > calls && run.interstitialAtStep < 0) run.interstitialAtStep = step;
      ++step;
    }
  }
  run.endedAfter = t;
  EXPECT_TRUE(banner->activeSelf());
  return run;
}

// Step s of n stands for the progress s/n. With 40 sprites step 38 is 0.95 and step 39 is 0.975,
// the first past 0.96, so the interstitial is asked for at 39. The last text is 97.5 rounded up,
// "98%".
TEST_F(PlacementTest, TheLoadingScreenStepsAndAsksForTheInterstitialNearItsEnd) {
  LoadingRun forty = RunLoading(world, *ads, 40);
  EXPECT_EQ(forty.interstitialAtStep, 39);
  // The ad image is still hidden at step 30, which is 0.75, and visible at step 31, which is
  // 0.775.
  EXPECT_EQ(forty.adImageShownAtStep, 31);
  EXPECT_EQ(forty.texts.front(), "00%");
  EXPECT_EQ(forty.texts.back(), "98%");
  EXPECT_NEAR(forty.endedAfter, 10.0, 0.8);
  EXPECT_THAT(ads->calls, ElementsAre("ShowInterstitial"));

  ads->calls.clear();
  LoadingRun twentyFive = RunLoading(world, *ads, 25);
  EXPECT_EQ(twentyFive.interstitialAtStep, -1) << "24/25 is 0.96 exactly, not past it";
  EXPECT_GE(twentyFive.adImageShownAtStep, 0);
  LoadingRun four = RunLoading(world, *ads, 4);
  // Four sprites end at step 3, which is 0.75, the same progress at which the image was still
  // hidden in the run of 40.
  EXPECT_EQ(four.adImageShownAtStep, -1);
  LoadingRun none = RunLoading(world, *ads, 0);
  EXPECT_TRUE(none.texts.empty() || none.texts.back().empty());
  // Without sprites there is no step to show, yet the screen must still close itself, and soon,
  // instead of waiting for an index that cannot advance.
  EXPECT_NEAR(none.endedAfter, 0.27, 0.05);
  // The list was cleared after the first run, so this covers the three short runs together: their
  // progress ends at 0.96, at 0.75 and at nothing.
  EXPECT_TRUE(ads->calls.empty());
  EXPECT_EQ(AnimatedLoading::PercentText(4), "04%");
  EXPECT_EQ(AnimatedLoading::PercentText(97.5f), "98%");
}

// Gives each test its own data folder and the default assets. The games are locals of the test
// bodies, so they are gone before the fixture removes the folder.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options.dataDir = dir_.path();
    options.assetDir = app::DefaultAssetDir();
    options.device.Parse("memory=4096");
  }
  // The tier flags of a format are exclusive: added up as 0 or 1 they must give exactly 1, which
  // catches both two tiers set and none. The ASSERT leaves only this helper, not the calling test.
  static void ExpectOneFlagEach() {
    AdmobAdsManager* m = AdmobAdsManager::Instance();
    ASSERT_NE(m, nullptr);
    for (LoadOperation format : {LoadOperation::Interstitial, LoadOperation::RewardedVideo, LoadOperation::SmallBanner,
                                 LoadOperation::MediumBanner}) {
      const TierFlags& f = m->waterfall(format).state().flags;
      EXPECT_EQ(f.high + f.medium + f.low, 1) << "format " << static_cast<int>(format);
    }
  }
  // Returns shared ownership of the tier's ad, so the caller can go on using it even if the slot
  // is given another one.
  static std::shared_ptr<ads_sdk::InterstitialAd> Interstitial(AdmobAdsManager& m, AdTier tier) {
    return m.waterfall<ads_sdk::InterstitialAd>(LoadOperation::Interstitial).Slot(tier);
  }
  testing_support::TestDir dir_{"ads"};
  app::GameOptions options;
};

// High gets no fill and medium an error, so the interstitial has to fall through to low, reporting
// a load and an outcome at each tier. Both kinds of failure are reported as no inventory.
TEST_F(ManagerTest, EachStepReportsItsValueAndOneFlagOfEachFormatStaysTrue) {
  app::Game game(options);
  std::string high = game.adUnits()["production"]["ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM"];
  std::string medium = game.adUnits()["production"]["ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM"];
  // The fills are set before Boot so that the first requests already meet them.
  game.adNetwork().SetFill(high, ads_sdk::Fill::NoFill);
  game.adNetwork().SetFill(medium, ads_sdk::Fill::Error);
  // The reports are kept per process, not per game, so those of earlier tests have to go before
  // Boot adds its own.
  AdmobGA_Helper::ClearReported();
  game.Boot();
  // Checking after each frame also catches a flag that is wrong only between two tiers.
  for (int i = 0; i < 240; ++i) {
    game.Frame();
    ExpectOneFlagEach();
  }
  std::vector<GA> interstitial;
  for (GA g : AdmobGA_Helper::Reported()) {
    std::string name = *engine::EnumTraits<AdmobGAEvents>::Info().NameOf(static_cast<int>(g));
    // Selecting by name keeps the interstitial steps and drops the other formats, whose reports
    // may come in between in an order this test does not fix.
    if (name.find("Interstitial") != std::string::npos) interstitial.push_back(g);
  }
  EXPECT_THAT(interstitial, ElementsAre(GA::LoadInterstitialHighAd, GA::InterstitialAdNoInventoryHigh, GA::LoadInterstitialMediumAd,
                                        GA::InterstitialAdNoInventoryMedium, GA::LoadInterstitialLowAd,
                                        GA::InterstitialAdLoadedLow));
  EXPECT_EQ(AdmobGA_Helper::Reported().front(), GA::Initializing);
}

TEST_F(ManagerTest, NotificationsKeepDuplicatesRemoveTheLastEqualAndRaiseOncePerEntry) {
  app::Game game(options);
  game.Boot();
  AdmobAdsManager* m = AdmobAdsManager::Instance();
  ASSERT_NE(m, nullptr);
  Notification n;
  // Three interstitial entries and one rewarded make four; the first Unsubscribe takes away a
  // single entry, which leaves three.
  for (int i = 0; i < 3; ++i) n.Subscribe(*m, LoadOperation::Interstitial);
  n.Subscribe(*m, LoadOperation::RewardedVideo);
  n.Unsubscribe(*m, LoadOperation::Interstitial);
  n.Unsubscribe(*m, LoadOperation::SmallBanner);  // none: nothing happens
  EXPECT_EQ(n.size(), 3u);
  // Three equal interstitial entries raise one request: the first marks the status Loading.
  game.RunFor(2);
  // Recreates the state before a first load: the flag back on High, the high slot's ad destroyed
  // and the status NotLoaded. Otherwise the raise could find an ad or a load under way and request
  // nothing.
  m->waterfall(LoadOperation::Interstitial).state().flags.Set(AdTier::High);
  Interstitial(*m, AdTier::High)->Destroy();
  MediationHandler::iAdStatus = AdLoadingStatus::NotLoaded;
  // Booting has already made requests for this unit, so the test compares with the count just
  // before the raise.
  uint64_t before = game.adNetwork().RequestsFor(game.adUnits()["production"]["ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM"]);
  Notification three;
  for (int i = 0; i < 3; ++i) three.Subscribe(*m, LoadOperation::Interstitial);
  three.Raise();
  EXPECT_EQ(game.adNetwork().RequestsFor(game.adUnits()["production"]["ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM"]), before + 1);
}

// A missing or malformed ad-unit file: the game still starts, says why on the error channel, and
// no ad of any format is served, the app-open ad included.
TEST_F(ManagerTest, WithoutAUsableAdUnitFileTheGameStartsWithoutAds) {
  // The error is the text expected right after the file's path and a colon in the log line.
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    const char* error;
  } cases[] = {
      {"missing", nullptr, "cannot open the ad-unit ids"},
      {"number flag", R"({"enableTestAds": 1, "production": {}, "test": {}})", "enableTestAds must be true or false, not 1"},
      {"no record", R"({"enableTestAds": false, "production": {}})", "no \"test\" record of ad-unit ids"},
      {"record list", R"({"production": [], "test": {}})", "\"production\" must be an object of ad-unit ids"},
      {"number id", R"({"production": {"ADMOB_APPOPEN_AD_ID": 7}, "test": {}})", "production.ADMOB_APPOPEN_AD_ID must be a text"},
      {"unknown id", R"({"production": {"ADMOB_VIDEO": "x"}, "test": {}})", "production.ADMOB_VIDEO is not an ad-unit id field"},
      {"not json", "{", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestDir assets{"ad-units"};
    // Each case works on a copy of the whole asset folder, so the real file is never touched and
    // only the ad-unit file differs.
    fs::copy(app::DefaultAssetDir(), assets.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::path file = assets.path() / "config" / "ad_units.json";
    // Removed in all cases: the missing one stops here, the others write their own text in its
    // place.
    fs::remove(file);
    if (c.text) std::ofstream(file) << c.text;
    options.assetDir = assets.path();
    uint64_t seq = engine::Log::NextSeq();
    // Declared after the asset folder, so the game is destroyed before the folder it reads from.
    std::unique_ptr<app::Game> game;
    ASSERT_NO_THROW(game = std::make_unique<app::Game>(options));
    game->Boot();
    game->RunFor(4);
    std::vector<std::string> errors, served;
    for (const auto& l : engine::Log::Since(seq)) {
      if (l.text.find("ads are served for no ad unit") != std::string::npos) errors.push_back(l.text);
      // Looks for the log texts of a loaded or a shown ad, since the claim is that none is served
      // in any format.
      bool loaded = l.text.find(":Loaded_") != std::string::npos || l.text.find("ad loaded with response") != std::string::npos ||
                    l.text.starts_with("Showing ");
      if (loaded) served.push_back(l.text);
    }
    // One line in total, not one for each format or each load that is tried.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr(file.string() + ": " + c.error));
    EXPECT_THAT(served, ::testing::IsEmpty());
    // Matters most for the number flag case, where the 1 must not be taken as true.
    EXPECT_FALSE(AdmobAdsManager::Instance()->enableTestAds);
  }
}

// Events raised from another thread while the main thread shows, loads and runs frames: the
// hand-off must leave no data race (ThreadSanitizer) and every reward exactly once.
TEST_F(ManagerTest, CallbackThreadEventsRaceTheMainThreadSafely) {
  app::Game game(options);
  game.store().SetInt("splash", 1);  // no consent holds the app-open ad back
  game.Boot();
  game.RunFor(2);
  AdmobAdsManager* m = AdmobAdsManager::Instance();
  ASSERT_NE(m, nullptr);
  // The shared pointer keeps the ad alive while the other thread raises its events, even if the
  // main thread shows it and the manager lets go of it.
  std::shared_ptr<ads_sdk::InterstitialAd> inter = Interstitial(*m, AdTier::High);
  ASSERT_TRUE(inter);
  std::atomic<bool> stop{false};
  // The thread uses inter, m and stop by reference, so it has to be joined before they go out of
  // scope. Put no ASSERT between here and the join: leaving early would destroy a running
  // std::thread, which ends the process.
  std::thread sdk([&] {
    for (int i = 0; i < 2000 && !stop; ++i) {
      inter->OnAdClicked.Raise();
      inter->OnAdPaid.Raise(ads_sdk::AdValue{i, "USD"});
      inter->OnAdImpressionRecorded.Raise();
      // A stale-tier outcome, queued to the main thread.
      m->HandOff(LoadOperation::Interstitial, AdEvent::Loaded, AdTier::Low);
      // Returns to the foreground, as the app-state notifier reports them: the app-open ad
      // competes with the main thread's interstitial for the one full-screen place.
      if (i % 200 == 0) m->OnAppStateChanged(ads_sdk::AppState::Foreground);
    }
  });
  for (int i = 0; i < 300; ++i) {
    static_cast<MediationHandler*>(m)->ShowInterstitial();
    static_cast<MediationHandler*>(m)->LoadRewardedVideo();
    static_cast<MediationHandler*>(m)->IsInterstitialAdReady();
    game.Frame();
  }
  stop = true;
  sdk.join();
  // Outcomes may still be queued when the thread ends; one more second of frames delivers them
  // before the flags are checked, so a late Low outcome that upset the tiers would show.
  game.RunFor(1);
  ExpectOneFlagEach();
}

}  // namespace
