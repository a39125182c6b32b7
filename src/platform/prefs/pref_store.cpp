#include "pref_store.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <utility>
#include <system_error>
#include <thread>

#include "engine/log.h"

namespace prefs {

using engine::Log;

namespace {
PrefStore* gCurrent = nullptr;

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The store writes a process has made, and the one it is to die at: BUSGAME_KILL_AT_STORE_WRITE
// counts from the process start, KillAtStoreWrite from when it is called. Counted per process,
// so that a forked game process counts its own writes.
struct KillSwitch {
  pid_t counting = 0;
  long count = 0;
  long dieAt = 0;  // the count at which the process dies, 0: never
  std::function<void()> beforeDeath;

  void Follow() {
    pid_t self = getpid();
    if (self == counting) return;
    counting = self;
    count = 0;
    beforeDeath = nullptr;
    const char* at = std::getenv("BUSGAME_KILL_AT_STORE_WRITE");
    dieAt = at != nullptr ? std::max(0L, std::strtol(at, nullptr, 10)) : 0;
  }
};

KillSwitch& Switch() {
  static KillSwitch killSwitch;
  return killSwitch;
}

void CountStoreWrite() {
  KillSwitch& k = Switch();
  k.Follow();
  if (++k.count != k.dieAt) return;
  if (k.beforeDeath) k.beforeDeath();
  kill(getpid(), SIGKILL);
}
}  // namespace

PrefStore* PrefStore::Current() { return gCurrent; }
void PrefStore::SetCurrent(PrefStore* store) { gCurrent = store; }

void PrefStore::KillAtStoreWrite(long n, std::function<void()> beforeDeath) {
  KillSwitch& k = Switch();
  k.Follow();
  k.dieAt = n > 0 ? k.count + n : 0;
  k.beforeDeath = std::move(beforeDeath);
}

namespace {
// The file itself is at fault, as opposed to another process holding it for a moment.
bool Unreadable(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT || primary == SQLITE_CANTOPEN;
}
}  // namespace

PrefStore::PrefStore(const std::filesystem::path& file) : file_(file) { OpenStore(); }

PrefStore::PrefStore(const std::filesystem::path& file, InBackground) : file_(file) {
  std::error_code ec;
  newStore_ = file_.empty() ||
              (!std::filesystem::exists(file_, ec) && !std::filesystem::exists(file_.string() + "-wal", ec));
  holdLines_ = true;
  try {
    opening_ = std::thread([this] { OpenStore(); });
  } catch (const std::system_error&) {
    holdLines_ = false;  // no thread to be had: opened here and now
    OpenStore();
  }
}

void PrefStore::Ready() const {
  if (!opening_.joinable()) return;
  opening_.join();
  holdLines_ = false;
  for (const std::string& line : heldLines_) Log::Error(line);
  heldLines_.clear();
}

void PrefStore::Report(const std::string& line) const {
  if (holdLines_) heldLines_.push_back(line);
  else Log::Error(line);
}

const std::filesystem::path& PrefStore::movedAside() const {
  Ready();
  return movedAside_;
}

bool PrefStore::persistent() const {
  Ready();
  return db_ != nullptr && !file_.empty();
}

void PrefStore::OpenStore() {
  int rc = Open();
  // Another process creating or checkpointing the same file: wait for it, as SQLite's own busy
  // wait does not cover switching the journal mode.
  for (int attempt = 0; attempt < 50 && (rc & 0xff) == SQLITE_BUSY; ++attempt) {
    Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rc = Open();
  }
  if (rc != SQLITE_OK) {
    std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    if (!Unreadable(rc)) {
      Report("PrefStore: store file \"" + file_.string() + "\" is not available (" + reason +
             "); progress of this run is kept in memory only");
      file_.clear();
      Open();
      return;
    }
    // The store as found cannot serve: keep it for inspection and start from defaults.
    if (!file_.empty()) MoveAside(reason);
    if (Open() != SQLITE_OK) {
      Report("PrefStore: cannot create a store at \"" + file_.string() + "\"; progress of this run is kept in memory only");
      Close();
      file_.clear();
      Open();
    }
  }
}

PrefStore::~PrefStore() {
  Ready();
  if (gCurrent == this) gCurrent = nullptr;
  while (depth_ > 0) Commit();
  Fold();
  Close();
}

PrefStore::Transaction::Transaction(PrefStore* store) : store_(store) {
  if (store_ != nullptr) store_->Begin();
}

PrefStore::Transaction::~Transaction() {
  if (store_ != nullptr) store_->Commit();
}

int PrefStore::Open() {
  std::string target = file_.empty() ? ":memory:" : file_.string();
  std::error_code ec;
  if (!file_.empty() && file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  bool creating = file_.empty() || std::filesystem::file_size(file_, ec) == 0 || ec;
  int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  // A store being created has nothing in it to protect: its set-up (the switch to the
  // write-ahead log, the table) asks for no disk sync, where it would cost five on a first
  // launch. A power cut before the first checkpoint leaves at worst a file that is moved aside,
  // which is what NORMAL would lose then anyway; a killed process loses nothing either way.
  if ((rc = Exec(db_, creating ? "PRAGMA synchronous=OFF;" : "PRAGMA synchronous=NORMAL;")) != SQLITE_OK) return rc;
  if ((rc = Exec(db_, "PRAGMA journal_mode=WAL;")) != SQLITE_OK) return rc;
  if ((rc = Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;")) !=
      SQLITE_OK)
    return rc;
  // NORMAL in WAL mode: each commit is in the log when SetInt returns (safe against a killed
  // process); the log is synced to disk at checkpoints.
  if (creating && (rc = Exec(db_, "PRAGMA synchronous=NORMAL;")) != SQLITE_OK) return rc;
  rc = sqlite3_prepare_v3(db_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                          -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_stmt* all = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs;", -1, &all, nullptr)) != SQLITE_OK) return rc;
  values_.clear();
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(all, 0);
    if (key == nullptr) continue;
    std::string k(reinterpret_cast<const char*>(key));
    if (sqlite3_column_type(all, 1) != SQLITE_INTEGER) {
      Report("PrefStore: \"" + k + "\" does not hold a whole number; reading it as absent");
      continue;
    }
    sqlite3_int64 v = sqlite3_column_int64(all, 1);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      Report("PrefStore: \"" + k + "\" holds " + std::to_string(v) + ", beyond a 32-bit integer; reading it as absent");
      continue;
    }
    values_[std::move(k)] = static_cast<int>(v);
  }
  sqlite3_finalize(all);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PrefStore::Fold() {
  if (db_ == nullptr || file_.empty()) return;
  if (!unstored_.empty()) {
    Transaction last(this);
    if (!BeginInFile()) WriteFailed("", 0, sqlite3_errmsg(db_));
  }
  // The last connection to close folds the log in and removes it (SQLite does so on close); the
  // checkpoint asked for here first is what tells whether the file could take it.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
    Log::Error("PrefStore: cannot fold the write-ahead log into \"" + file_.string() + "\" (" + sqlite3_errmsg(db_) +
               "); the values stay in \"" + file_.string() + "-wal\" beside it and are read from there at the next start");
  }
}

void PrefStore::Close() {
  if (upsert_ != nullptr) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  inFile_ = false;
  written_.clear();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void PrefStore::MoveAside(const std::string& reason) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  fs::path aside;
  for (int n = 0;; ++n) {
    std::string name = file_.string();
    name += ".unreadable-";
    name += std::to_string(stamp);
    if (n > 0) {
      name += '-';
      name += std::to_string(n);
    }
    aside = name;
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(file_, aside, ec);
  if (ec) {
    Report("PrefStore: cannot read store file \"" + file_.string() + "\" (" + reason + ") and cannot move it aside (" +
           ec.message() + ")");
    return;
  }
  // The write-ahead log and index of an unreadable file belong with it.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = file_.string() + suffix;
    if (fs::exists(side, ec)) fs::rename(side, aside.string() + suffix, ec);
  }
  movedAside_ = aside;
  Report("PrefStore: cannot read store file \"" + file_.string() + "\" (" + reason + "); moved it aside to \"" +
         aside.string() + "\" and starting from defaults");
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  // A store being created holds nothing yet: its reads need not wait for its file.
  if (opening_.joinable() && newStore_) return defaultValue;
  Ready();
  auto it = values_.find(std::string(key));
  return it == values_.end() ? defaultValue : it->second;
}

bool PrefStore::HasKey(std::string_view key) const {
  if (opening_.joinable() && newStore_) return false;
  Ready();
  return values_.count(std::string(key)) != 0;
}

std::vector<std::pair<std::string, int>> PrefStore::Entries() const {
  if (opening_.joinable() && newStore_) return {};
  Ready();
  std::vector<std::pair<std::string, int>> all(values_.begin(), values_.end());
  std::sort(all.begin(), all.end());
  return all;
}

int PrefStore::Upsert(std::string_view key, int value) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, value);
  int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc;
}

void PrefStore::Begin() {
  Ready();
  if (depth_++ > 0) return;
  abandoned_ = false;
  inFile_ = false;
  written_.clear();
}

bool PrefStore::BeginInFile() {
  // IMMEDIATE takes the write lock now, so another process cannot slip a write in between.
  if (Exec(db_, "BEGIN IMMEDIATE;") != SQLITE_OK) return false;
  inFile_ = true;
  return WriteUnstored() == SQLITE_DONE;
}

int PrefStore::WriteUnstored() {
  for (const std::string& key : unstored_) {
    auto it = values_.find(key);
    if (it == values_.end()) continue;
    if (int rc = Upsert(key, it->second); rc != SQLITE_DONE) return rc;
    written_.push_back(key);
  }
  return SQLITE_DONE;
}

void PrefStore::Commit() {
  Ready();
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  bool begun = std::exchange(inFile_, false);
  if (std::exchange(abandoned_, false) || !begun || db_ == nullptr) return;
  CountStoreWrite();
  if (Exec(db_, "COMMIT;") == SQLITE_OK) {
    written_.clear();
    unstored_.clear();
    return;
  }
  std::string reason = sqlite3_errmsg(db_);
  std::string keys;
  for (const std::string& k : written_) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK;");
  for (std::string& k : written_) unstored_.insert(std::move(k));
  written_.clear();
  Log::Error("PrefStore: could not store the values of one event (" + keys + "): " + reason +
             "; they hold for this run and are stored with the next write that succeeds");
}

void PrefStore::WriteFailed(std::string_view key, int value, const std::string& reason) {
  if (inFile_) {
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK;");
    for (std::string& k : written_) unstored_.insert(std::move(k));
    written_.clear();
    inFile_ = false;
  }
  if (!key.empty()) unstored_.insert(std::string(key));
  if (depth_ > 0) abandoned_ = true;
  // The value still holds for this run; the error says it is not stored yet.
  std::string what = "the values a failed write left behind";
  if (!key.empty()) {
    what = '"';
    what.append(key);
    what += "\" = " + std::to_string(value);
  }
  Log::Error("PrefStore: could not store " + what + ": " + reason +
             (depth_ > 0 ? "; the event it belongs to holds for this run and is stored with the next write that succeeds"
                         : "; it holds for this run and is stored with the next write that succeeds"));
}

void PrefStore::SetInt(std::string_view key, int value) {
  Ready();
  values_[std::string(key)] = value;
  if (upsert_ == nullptr) return;
  if (depth_ > 0 && abandoned_) {
    unstored_.insert(std::string(key));
    return;
  }
  if (depth_ == 0 && !unstored_.empty()) {
    // What a failed write left behind goes with this value, in one commit.
    Transaction one(this);
    SetInt(key, value);
    return;
  }
  CountStoreWrite();
  int rc = SQLITE_DONE;
  if (depth_ > 0 && !inFile_ && !BeginInFile()) rc = sqlite3_extended_errcode(db_);
  if (rc == SQLITE_DONE) rc = Upsert(key, value);
  if (rc == SQLITE_DONE) {
    if (inFile_) written_.emplace_back(key);
    return;
  }
  if (Unreadable(rc) && !file_.empty()) {
    // A file that opened but is damaged where a write lands would refuse every later write too:
    // it is moved aside like one that cannot be read, and a fresh store gets what this run holds
    // (within the running event's transaction, when there is one).
    std::string reason = sqlite3_errmsg(db_);
    std::unordered_map<std::string, int> held = values_;
    Close();
    MoveAside(reason);
    if (Open() != SQLITE_OK) {
      Log::Error("PrefStore: cannot create a store at \"" + file_.string() + "\"; progress of this run is kept in memory only");
      Close();
      file_.clear();
      Open();
      values_ = held;
      return;
    }
    values_ = held;
    for (const auto& entry : held) unstored_.insert(entry.first);
    if (depth_ > 0) {
      if (!BeginInFile()) WriteFailed(key, value, sqlite3_errmsg(db_));
    } else {
      Transaction all(this);
      if (!BeginInFile()) WriteFailed(key, value, sqlite3_errmsg(db_));
    }
    return;
  }
  WriteFailed(key, value, sqlite3_errmsg(db_));
}

}  // namespace prefs
