// PrefStore on a file that opens and reads but is damaged where writes land (found by fuzzing
// the store): the first write that meets the damage moves the file aside and carries on in a
// fresh store with everything the run holds.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "prefs/pref_store.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(PrefStoreDamage, AWriteIntoADamagedFileMovesItAsideAndIsStored) {
  testing_support::TestDir dir{"damaged-prefs"};
  fs::path file = dir.path() / "prefs.db";
  fs::copy_file(fs::path(BUSGAME_TEST_ASSET_DIR) / "stores" / "unwritable.db", file);
  uint64_t mark = engine::Log::NextSeq();
  fs::path aside;
  {
    prefs::PrefStore store(file);
    ASSERT_TRUE(store.movedAside().empty()) << "the file reads: it is only found damaged by a write";
    store.SetInt("cash", 1234);
    store.SetInt("splash", 1);
    EXPECT_EQ(store.GetInt("cash"), 1234);
    aside = store.movedAside();
  }
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(fs::exists(aside)) << "kept for inspection, never deleted";
  int moved = 0, failed = 0;
  for (const auto& line : engine::Log::Since(mark)) {
    if (line.channel != engine::LogChannel::Error) continue;
    moved += line.text.find("moved it aside") != std::string::npos;
    failed += line.text.find("could not store") != std::string::npos;
  }
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(failed, 0);
  prefs::PrefStore again(file);
  EXPECT_TRUE(again.movedAside().empty());
  EXPECT_EQ(again.GetInt("cash"), 1234);
  EXPECT_EQ(again.GetInt("splash"), 1);
}

}  // namespace
