#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/log.h"

#ifndef BUSGAME_ASSET_DIR
#define BUSGAME_ASSET_DIR "assets"
#endif

namespace fuzz {

namespace fs = std::filesystem;

const fs::path& Scratch() {
  static const fs::path dir = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("busgame-fuzz-" + std::to_string(getpid()));
    fs::remove_all(d, ec);
    fs::create_directories(d);
    // Gone with the process, unless it dies on a finding (the reproducer is kept elsewhere).
    std::atexit([] {
      std::error_code e;
      fs::remove_all(Scratch(), e);
    });
    return d;
  }();
  return dir;
}

fs::path ShippedAssets() {
  if (const char* dir = std::getenv("BUSGAME_ASSETS"); dir != nullptr && *dir != '\0') return dir;
  return BUSGAME_ASSET_DIR;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const fs::path& AssetCopy() {
  static const fs::path copy = [] {
    fs::path c = Scratch() / "assets";
    fs::create_directories(c);
    fs::path shipped = fs::absolute(ShippedAssets());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(shipped)) {
      if (entry.path().filename() == "config" || entry.path().filename() == "resources")
        fs::copy(entry.path(), c / entry.path().filename(), fs::copy_options::recursive, ec);
      else
        fs::create_directory_symlink(entry.path(), c / entry.path().filename(), ec);
    }
    return c;
  }();
  return copy;
}

fs::path FreshData() {
  fs::path data = Scratch() / "data";
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  return data;
}

void PlayFreshGame(app::GameOptions options, double seconds) {
  options.dataDir = FreshData();
  PlayGame(options, seconds);
}

void PlayGame(app::GameOptions options, double seconds) {
  options.assetDir = AssetCopy();
  try {
    app::Game game(options);
    game.Boot();
    game.RunFor(seconds);
  } catch (const std::runtime_error&) {
    // The documented refusal: the asset folder cannot be read.
  }
}

namespace {
// A programmer's mistake the game reached: a failed expectation (check.h), or a call into the
// game's code that ended at the engine's boundary (a dead handle, an exception). Watched as each
// error line is written, so a long input's log, which keeps only its tail, hides none of them.
std::mutex gMistakeMutex;
std::string gMistake;
bool IsMistake(const std::string& line) {
  return line.rfind("programming error at ", 0) == 0 || line.ends_with("; that call ended") || line.ends_with("; that task ended");
}
const bool kWatching = [] {
  engine::Log::SetErrorWatcher([](const engine::LogLine& line) {
    std::lock_guard lock(gMistakeMutex);
    if (gMistake.empty() && IsMistake(line.text)) gMistake = line.text;
  });
  return true;
}();
}  // namespace

void EndInput() {
  std::string mistake;
  {
    std::lock_guard lock(gMistakeMutex);
    mistake.swap(gMistake);
  }
  if (!kWatching || !mistake.empty()) {
    std::fprintf(stderr, "fuzz: the input reached a programmer's mistake: %s\n", mistake.c_str());
    std::abort();
  }
  engine::Log::ForgetBefore(engine::Log::NextSeq());
}

}  // namespace fuzz
