/*
 * Runs the explorer on a small set of assets and checks its reports. With the broken button
 * present, several seeds must each shrink to the same single tap; with it left out, a run must
 * hold and repeat exactly under the same seed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/explorer.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLab = fs::path(BUSGAME_TEST_ASSET_DIR) / "explore_lab";

app::ExploreOptions LabRun(uint32_t seed, const fs::path& assets = kLab) {
  app::ExploreOptions options;
  options.seed = seed;
  options.seconds = 60;
  options.game.assetDir = assets;
  return options;
}

// The lab's scene has two harmless buttons and one whose animator state does not exist.
TEST(Explorer, ShrinksToTheActionThatBreaksARule) {
  for (uint32_t seed : {1u, 3u, 8u}) {
    app::ExploreReport report = app::ExploreGame(LabRun(seed));
    ASSERT_FALSE(report.held) << "seed " << seed;
    EXPECT_EQ(report.rule, "error");
    EXPECT_NE(report.message.find("state \"Missing\" could not be found"), std::string::npos) << report.message;
    // The whole list is compared, so one leftover harmless action fails the test.
    EXPECT_EQ(report.shortest, std::vector<std::string>{"tap Panel/Broken"}) << "seed " << seed;
    EXPECT_TRUE(report.reproduced);
  }
}

TEST(Explorer, HoldsWhenNothingBreaksAndRepeatsItsRun) {
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path lab = fs::temp_directory_path() / ("busgame-explore-lab-" + std::to_string(getpid()));
  fs::remove_all(lab);
  fs::copy(kLab, lab, fs::copy_options::recursive);
  // The same panel without its broken button.
  std::ofstream(lab / "config" / "build.json") << R"({"scenes": ["scenes/calm.json"]})";

  // The stream above is a temporary, closed at the end of its statement, so the file is complete
  // before this run reads it.
  app::ExploreReport first = app::ExploreGame(LabRun(4, lab));
  app::ExploreReport second = app::ExploreGame(LabRun(4, lab));
  fs::remove_all(lab);
  EXPECT_TRUE(first.held) << first.rule << ": " << first.message;
  EXPECT_GE(first.seconds, 60);
  // Guards against a run that holds only because it did almost nothing.
  EXPECT_GT(first.actions, 20u);
  EXPECT_EQ(first.actions, second.actions);
  EXPECT_EQ(first.processes, second.processes);
  EXPECT_DOUBLE_EQ(first.seconds, second.seconds);
}

}  // namespace
