// PrefStore: write-through durability across a killed process, unreadable files kept aside,
// tampered values, and two processes on one file.
#include "prefs/pref_store.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

std::string Key(int process, int i) {
  std::string key = "p";
  key += std::to_string(process);
  key += '-';
  key += std::to_string(i);
  return key;
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dir_.path();
    file = dir / "prefs.db";
  }
  std::vector<std::string> ErrorsSince(uint64_t seq) {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::Since(seq))
      if (l.channel == engine::LogChannel::Error) out.push_back(l.text);
    return out;
  }
  testing_support::TestDir dir_{"prefs"};
  fs::path dir, file;
};

TEST_F(PrefStoreTest, ValuesSurviveAReopenAndAbsentKeysReadTheDefault) {
  {
    prefs::PrefStore store(file);
    store.SetInt("cash", 700);
    store.SetInt("cash", 1200);
    store.SetInt("unlocklevel", -3);
    EXPECT_EQ(store.GetInt("cash"), 1200);
  }
  prefs::PrefStore store(file);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.GetInt("cash"), 1200);
  EXPECT_EQ(store.GetInt("unlocklevel"), -3);
  EXPECT_EQ(store.GetInt("never", 7), 7);
  EXPECT_FALSE(store.HasKey("never"));
  EXPECT_FALSE(store.HasKey("Cash")) << "keys match letter for letter";
}

TEST_F(PrefStoreTest, AProcessKilledRightAfterAWriteLosesNothing) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    prefs::PrefStore store(file);
    for (int i = 0; i < 50; ++i) store.SetInt(Key(9, i), i * 3);
    store.SetInt("splash", 1);
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  prefs::PrefStore store(file);
  EXPECT_EQ(store.GetInt("splash"), 1);
  EXPECT_EQ(store.GetInt(Key(9, 49)), 147);
}

TEST_F(PrefStoreTest, AnUnreadableFileIsMovedAsideWithOneErrorAndTheStoreStartsFromDefaults) {
  std::ofstream(file) << "this is not a database, it is a note a player left here\n";
  uint64_t seq = engine::Log::NextSeq();
  prefs::PrefStore store(file);
  auto errors = ErrorsSince(seq);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos);
  ASSERT_FALSE(store.movedAside().empty());
  EXPECT_NE(errors[0].find(store.movedAside().string()), std::string::npos);
  std::ifstream kept(store.movedAside());
  std::string first;
  std::getline(kept, first);
  EXPECT_EQ(first, "this is not a database, it is a note a player left here");
  EXPECT_EQ(store.GetInt("cash"), 0);
  store.SetInt("cash", 5);
  prefs::PrefStore again(file);
  EXPECT_EQ(again.GetInt("cash"), 5);
}

TEST_F(PrefStoreTest, TamperedValuesReadAsAbsentWithAnError) {
  { prefs::PrefStore store(file); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('cash', 'lots'), ('unlocklevel', 1099511627776), ('splash', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  uint64_t seq = engine::Log::NextSeq();
  prefs::PrefStore store(file);
  EXPECT_EQ(ErrorsSince(seq).size(), 2u);
  EXPECT_EQ(store.GetInt("cash"), 0);
  EXPECT_EQ(store.GetInt("unlocklevel"), 0);
  EXPECT_EQ(store.GetInt("splash"), 1);
}

TEST_F(PrefStoreTest, TwoProcessesWritingOneFileKeepItWhole) {
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      prefs::PrefStore store(file);
      for (int i = 0; i < 200; ++i) store.SetInt(Key(c, i), i);
      _exit(0);
    }
  }
  for (pid_t p : children) {
    int status = 0;
    waitpid(p, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  uint64_t seq = engine::Log::NextSeq();
  prefs::PrefStore store(file);
  EXPECT_TRUE(ErrorsSince(seq).empty());
  EXPECT_EQ(store.GetInt(Key(0, 199)), 199);
  EXPECT_EQ(store.GetInt(Key(1, 199)), 199);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);
}

}  // namespace
