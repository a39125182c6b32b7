#pragma once
// PrefStore: the player's named 32-bit integers, kept in an SQLite file.
//
// Write-through: SetInt returns once the value is in the database's write-ahead log, so a value
// is stored once written and a killed process loses nothing (the log survives the process; it
// is synchronised to disk at checkpoints). One game event that writes several values (a win's
// unlock, payout and reset; a purchase) opens a Transaction around them: the values reach the
// file together when it ends, or not at all if the process dies first. Closing the store folds
// the log into the file, so that the file alone holds everything. A file that cannot be opened
// or read is moved aside, never deleted, with one error line naming it, and the game goes on
// from defaults. Several processes may share a file; SQLite's locking keeps it whole.
//
// For tests of what a kill leaves behind: with BUSGAME_KILL_AT_STORE_WRITE=N in the environment,
// the process dies at once (SIGKILL, as a killed app does) as it is about to make its Nth store
// write since it started, a write being one value written or one transaction committed;
// KillAtStoreWrite arms the same from within (a scenario's `crash store-write N`, the explorer).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace prefs {

class PrefStore {
 public:
  // Opens (or creates) the store file; never throws. An empty path keeps the store in memory.
  explicit PrefStore(const std::filesystem::path& file);
  // As above, with the file opened on a thread of its own while the caller goes on (a game's
  // start does not wait on the disk). A store that is being created (no file, no log) reads as
  // empty at once; every other use waits for the opening: a read of a store that held values,
  // any write, a transaction, Ready. What the opening has to say (a file moved aside, a tampered
  // value) is written on the caller's thread when the store is first waited for, so that the
  // lines come at the same point of every run. Writes, durability and transactions are as above.
  struct InBackground {};
  PrefStore(const std::filesystem::path& file, InBackground);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  // Reads see the value at once, inside a transaction too.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  // Every stored key with its value, by key.
  std::vector<std::pair<std::string, int>> Entries() const;

  // One game event as one commit: every SetInt while it lives reaches the file in one commit when
  // it ends. A transaction opened while another lives joins it; the outermost one commits. A
  // null store (no game running) makes it do nothing.
  class Transaction {
   public:
    explicit Transaction(PrefStore* store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    PrefStore* store_;
  };

  // Waits for an opening in the background to end and writes its lines; at once otherwise.
  void Ready() const;

  // Where an unreadable file was moved, or empty.
  const std::filesystem::path& movedAside() const;
  bool persistent() const;

  // The process dies at once as it is about to make its Nth store write from now (any store's);
  // `beforeDeath` runs first, to say where. 0 disarms. Main thread.
  static void KillAtStoreWrite(long n, std::function<void()> beforeDeath = nullptr);

  // The store the game uses; set by whoever starts the game.
  static PrefStore* Current();
  static void SetCurrent(PrefStore* store);

 private:
  // Opens the file, waiting out another process's hold on it, else moves an unreadable file
  // aside or keeps the store in memory.
  void OpenStore();
  // SQLite's result of the first step that failed, or SQLITE_OK.
  int Open();
  // An error line, held while the store opens in the background.
  void Report(const std::string& line) const;
  // One write of the prepared upsert; SQLite's result.
  int Upsert(std::string_view key, int value);
  void Begin();
  void Commit();
  // Starts the file's transaction at the first write of an event; false when the file refused.
  bool BeginInFile();
  // The file could not take a write: the transaction running in it is rolled back, and the keys
  // it wrote (with `key`) are kept for the next commit. The values hold for this run.
  void WriteFailed(std::string_view key, int value, const std::string& reason);
  // Writes the keys a failed write left behind; SQLite's result.
  int WriteUnstored();
  // Folds the write-ahead log into the file (at a clean close).
  void Fold();
  void Close();
  void MoveAside(const std::string& reason);

  std::filesystem::path file_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  int depth_ = 0;            // transactions open, nested ones included
  bool inFile_ = false;      // the file's transaction of the running event has begun
  bool abandoned_ = false;   // a write of the running event failed: the rest stays in memory
  // Keys written in the file's open transaction, and keys whose stored value may be older than
  // this run's (a write failed): the latter join the next commit, so that the file always
  // holds whole events and catches up once it can be written again.
  std::vector<std::string> written_;
  std::unordered_set<std::string> unstored_;
  // What this process wrote or read at open: reads never wait on the disk.
  std::unordered_map<std::string, int> values_;
  // An opening in the background: every member above is the opening thread's until it is
  // joined (Ready), but for a store being created, whose reads need none of them.
  mutable std::thread opening_;
  bool newStore_ = false;  // no file (nor log) was there when the store was made
  mutable bool holdLines_ = false;
  mutable std::vector<std::string> heldLines_;
};

}  // namespace prefs
