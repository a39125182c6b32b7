// PrefStore: write-through durability across a killed process, no disk sync to create or write
// the store, unreadable files kept aside, tampered values, two processes on one file, and a store
// opened in the background.
#include "prefs/pref_store.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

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

// While alive, the default SQLite file layer counts the disk syncs asked of it and, when told,
// refuses every write as a full disk does (files opened through it forward every other call to
// the layer it wraps).
class SyncCount {
 public:
  SyncCount() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "sync-count";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &Open;
    syncs_ = 0;
    full_ = false;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SyncCount() { sqlite3_vfs_unregister(&vfs_); }
  int syncs() const { return syncs_; }
  void SetFull(bool full) { full_ = full; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->base.pMethods = nullptr;
    int rc = real_->xOpen(real_, name, file->real, flags, outFlags);
    if (file->real->pMethods != nullptr) file->base.pMethods = Methods(file->real->pMethods->iVersion);
    return rc;
  }

  static const sqlite3_io_methods* Methods(int version) {
    static sqlite3_io_methods m = [] {
      sqlite3_io_methods m{};
      m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
      m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); };
      m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (full_) return SQLITE_FULL;
        return Real(f)->pMethods->xWrite(Real(f), b, n, o);
      };
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); };
      m.xSync = [](sqlite3_file* f, int flags) {
        ++syncs_;
        return Real(f)->pMethods->xSync(Real(f), flags);
      };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); };
      m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
      m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
      m.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
      m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
      m.xShmMap = [](sqlite3_file* f, int i, int size, int extend, void volatile** p) {
        return Real(f)->pMethods->xShmMap(Real(f), i, size, extend, p);
      };
      m.xShmLock = [](sqlite3_file* f, int o, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), o, n, flags); };
      m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
      return m;
    }();
    // Memory-mapped reads (version 3) are not forwarded: SQLite falls back to plain reads.
    m.iVersion = version < 2 ? version : 2;
    return &m;
  }

  static inline sqlite3_vfs* real_ = nullptr;
  static inline int syncs_ = 0;
  static inline bool full_ = false;
  sqlite3_vfs vfs_{};
};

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

// Durability against a killed process needs the write in the log, not on the platter: creating
// the store and writing it ask for no disk sync while the game runs, and a later launch one, for
// the header of the log it begins. Closing folds the log into the file, so the file alone (a
// copy, a backup) holds every value.
TEST_F(PrefStoreTest, WritesAskForNoDiskSyncAndACloseFoldsTheLogIntoTheFile) {
  SyncCount count;
  {
    prefs::PrefStore store(file);
    ASSERT_TRUE(store.persistent());
    store.SetInt("splash", 1);
    EXPECT_EQ(count.syncs(), 0) << "a first launch";
  }
  EXPECT_FALSE(fs::exists(file.string() + "-wal"));
  {
    prefs::PrefStore store(file);
    EXPECT_EQ(store.GetInt("splash"), 1);
    int before = count.syncs();
    store.SetInt("cash", 300);
    prefs::PrefStore::Transaction win(&store);
    store.SetInt("cash", 800);
    store.SetInt("checkpointreward", 0);
    EXPECT_LE(count.syncs(), before + 1) << "a later launch";
  }
  fs::copy_file(file, dir / "copy.db");
  prefs::PrefStore copy(dir / "copy.db");
  EXPECT_EQ(copy.GetInt("splash"), 1);
  EXPECT_EQ(copy.GetInt("cash"), 800);
  EXPECT_TRUE(copy.HasKey("checkpointreward"));
}

// An event the file cannot take (a full disk) holds for the run with one error line, leaves
// nothing of itself in the file, and is stored whole with the next write that succeeds.
TEST_F(PrefStoreTest, AnEventTheFileCannotTakeIsStoredWholeWithTheNextWrite) {
  SyncCount disk;
  prefs::PrefStore store(file);
  store.SetInt("cash", 1000);
  store.SetInt("unlocklevel", 4);
  uint64_t seq = engine::Log::NextSeq();
  disk.SetFull(true);
  {
    prefs::PrefStore::Transaction win(&store);
    store.SetInt("unlocklevel", 5);
    store.SetInt("cash", 1600);
    store.SetInt("checkpointreward", 0);
  }
  disk.SetFull(false);
  EXPECT_EQ(ErrorsSince(seq).size(), 1u);
  EXPECT_EQ(store.GetInt("cash"), 1600);
  {
    prefs::PrefStore other(file);
    EXPECT_EQ(other.GetInt("cash"), 1000);
    EXPECT_EQ(other.GetInt("unlocklevel"), 4);
    EXPECT_FALSE(other.HasKey("checkpointreward"));
  }
  store.SetInt("splash", 1);
  prefs::PrefStore other(file);
  EXPECT_EQ(other.GetInt("cash"), 1600);
  EXPECT_EQ(other.GetInt("unlocklevel"), 5);
  EXPECT_TRUE(other.HasKey("checkpointreward"));
  EXPECT_EQ(other.GetInt("splash"), 1);
  EXPECT_EQ(ErrorsSince(seq).size(), 1u);
}

// A store left in the rollback journal's mode (by an older build, or a tool) keeps its values
// when it is switched to the write-ahead log.
TEST_F(PrefStoreTest, AStoreInTheRollbackJournalsModeKeepsItsValues) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER "
                         "NOT NULL) WITHOUT ROWID; INSERT INTO prefs VALUES ('cash', 4200);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    prefs::PrefStore store(file);
    EXPECT_EQ(store.GetInt("cash"), 4200);
    store.SetInt("splash", 1);
  }
  prefs::PrefStore store(file);
  EXPECT_EQ(store.GetInt("cash"), 4200);
  EXPECT_EQ(store.GetInt("splash"), 1);
  EXPECT_TRUE(fs::exists(file.string() + "-wal"));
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

// Opened in the background, as a game's start opens it: a store being created reads as empty at
// once and keeps what is written; one that held values reads them; what the opening found is said
// when the store is first waited for, never at whatever moment the opening thread got to it.
TEST_F(PrefStoreTest, AStoreOpenedInTheBackgroundReadsWhatTheFileHoldsAndSpeaksWhenFirstUsed) {
  using prefs::PrefStore;
  {
    PrefStore created(file, PrefStore::InBackground{});
    EXPECT_EQ(created.GetInt("cash", 7), 7);
    EXPECT_FALSE(created.HasKey("cash"));
    PrefStore::Transaction event(&created);
    created.SetInt("cash", 5);
    created.SetInt("unlocklevel", 2);
  }
  {
    PrefStore held(file, PrefStore::InBackground{});
    EXPECT_EQ(held.GetInt("cash"), 5);
    EXPECT_EQ(held.Entries().size(), 2u);
  }
  std::ofstream(file, std::ios::trunc) << "not a database\n";
  uint64_t seq = engine::Log::NextSeq();
  PrefStore damaged(file, PrefStore::InBackground{});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(ErrorsSince(seq).empty()) << "held until the store is used";
  EXPECT_EQ(damaged.GetInt("cash"), 0);
  auto errors = ErrorsSince(seq);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved it aside"), std::string::npos) << errors[0];
  EXPECT_FALSE(damaged.movedAside().empty());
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
