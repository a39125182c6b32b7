#pragma once
// PrefStore: the player's named 32-bit integers, kept in an SQLite file.
//
// Write-through: SetInt returns once the value is in the database's write-ahead log, so a value
// is stored once written and a killed process loses nothing (the log survives the process; it
// is synchronised to disk at checkpoints). A file that cannot be opened or read is moved aside,
// never deleted, with one error line naming it, and the game goes on from defaults. Several
// processes may share a file; SQLite's locking keeps it whole.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace prefs {

class PrefStore {
 public:
  // Opens (or creates) the store file; never throws. An empty path keeps the store in memory.
  explicit PrefStore(const std::filesystem::path& file);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  // Every stored key with its value, by key.
  std::vector<std::pair<std::string, int>> Entries() const;

  // Where an unreadable file was moved, or empty.
  const std::filesystem::path& movedAside() const { return movedAside_; }
  bool persistent() const { return db_ != nullptr && !file_.empty(); }

  // The store the game uses; set by whoever starts the game.
  static PrefStore* Current();
  static void SetCurrent(PrefStore* store);

 private:
  // SQLite's result of the first step that failed, or SQLITE_OK.
  int Open();
  void LoadAll();
  // One write of the prepared upsert; SQLite's result.
  int Upsert(std::string_view key, int value);
  void Close();
  void MoveAside(const std::string& reason);

  std::filesystem::path file_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // What this process wrote or read at open: reads never wait on the disk.
  std::unordered_map<std::string, int> values_;
};

}  // namespace prefs
