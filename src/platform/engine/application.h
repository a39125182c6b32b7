#pragma once
// The application's outward actions: opening an address, quitting, the quality level, and the
// date and time the game reads.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // The address is recorded and noted on the console; headless nothing is started, in a
  // window the opener (set by the window mode) hands it to the desktop.
  void OpenURL(const std::string& address);
  void SetOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
  const std::vector<std::string>& openedAddresses() const { return opened_; }

  void Quit();
  bool quitRequested() const { return quit_; }

 private:
  std::vector<std::string> opened_;
  std::function<void(const std::string&)> opener_;
  bool quit_ = false;
};

// The engine's quality table: levels 0 (lowest) to N-1.
class QualitySettings {
 public:
  QualitySettings();
  int level() const { return level_; }
  // A level outside the table is clamped into it, with an error line.
  void SetLevel(int level);
  const std::vector<std::string>& names() const { return names_; }
  void SetNames(std::vector<std::string> names);

 private:
  std::vector<std::string> names_;
  int level_;
};

// Wall-clock date and time as the game sees it. Headless it starts at a fixed date and moves
// with the unscaled game clock, so expiries measured in hours can be tested.
class GameClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static TimePoint HeadlessEpoch();
  void SetHeadless(bool headless) { headless_ = headless; }
  TimePoint Now(double unscaledSeconds) const;

 private:
  bool headless_ = true;
};

}  // namespace engine
