// The preference store opening a damaged file: whatever the file holds, the store opens, a
// written value is stored, one event written in a transaction is found whole or not at all once
// the store is closed and opened again, an unreadable file is kept aside rather than deleted,
// and a game started on it plays into the menu scene.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "fuzz_support.h"
#include "prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

// A store as the game leaves it, folded into one file, for the seed corpus.
void WriteSeed(const fs::path& file, const char* rows) {
  std::error_code ec;
  fs::remove(file, ec);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    std::string sql = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";
    sql += "INSERT INTO prefs (key, value) VALUES ";
    sql += rows;
    sql += ";";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

[[noreturn]] void Broken(const char* what) {
  for (const engine::LogLine& line : engine::Log::Since(0))
    if (line.channel == engine::LogChannel::Error) std::fprintf(stderr, "error line: %s\n", line.text.c_str());
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace

// With BUSGAME_FUZZ_SEEDS set, writes its seed stores into that folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("BUSGAME_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0') {
    fs::create_directories(seeds);
    WriteSeed(fs::path(seeds) / "store.db", "('cash', 2500), ('unlocklevel', 4), ('UnlockBus0', 1), ('splash', 1)");
    WriteSeed(fs::path(seeds) / "tampered.db", "('cash', -40), ('unlocklevel', 99), ('unlocklevel1', -3), ('splash', 1)");
    WriteSeed(fs::path(seeds) / "odd_values.db", "('cash', 'lots'), ('unlocklevel', 4294967297), ('splash', 1.5)");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fs::path dir = fuzz::FreshData();
  fs::path file = dir / "prefs.db";
  fuzz::WriteFile(file, fuzz::AsText(data, size));
  // One event's keys, with what the store held for them before it.
  const char* const event[] = {"unlocklevel", "checkpointreward", "UnlockBus3"};
  int before[3] = {};
  bool persistent = false;
  {
    prefs::PrefStore store(file);
    store.GetInt("cash");
    store.SetInt("cash", 1234);
    if (store.GetInt("cash") != 1234) Broken("a written value does not read back");
    if (!store.movedAside().empty() && !fs::exists(store.movedAside())) Broken("the unreadable store is gone");
    persistent = store.persistent();
    if (persistent) {
      prefs::PrefStore again(file);
      if (again.GetInt("cash") != 1234) Broken("a written value did not survive reopening the store");
    }
    for (int i = 0; i < 3; ++i) before[i] = store.GetInt(event[i], -7);
    {
      prefs::PrefStore::Transaction win(&store);
      for (int i = 0; i < 3; ++i) store.SetInt(event[i], 100 + i);
      for (int i = 0; i < 3; ++i)
        if (store.GetInt(event[i]) != 100 + i) Broken("a value written in a transaction does not read back at once");
    }
  }
  if (persistent) {
    prefs::PrefStore again(file);
    int stored = 0, untouched = 0;
    for (int i = 0; i < 3; ++i) {
      int v = again.GetInt(event[i], -7);
      stored += v == 100 + i;
      untouched += v == before[i];
    }
    if (stored != 3 && untouched != 3) Broken("a transaction's event was stored in part");
  }
  // And the game on what is left: the store as the previous open left it.
  app::GameOptions options;
  options.dataDir = dir;
  fuzz::PlayGame(options, 4);
  fuzz::EndInput();
  return 0;
}
