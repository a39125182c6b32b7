#pragma once
// The application's outward actions: opening an address, quitting, the quality level, and the
// date and time the game reads; and its focus: whether it is in the background, and whether
// full-screen content of the platform (an ad) covers it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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

  // The app goes to the background (a window minimised or hidden, another app in front) or
  // comes back. Each notice is heard by the listeners in the order they were added (the ads
  // SDK's app-state notifier, a session recorder), also one that repeats the state, as a
  // platform may send it. Main thread.
  void SetInBackground(bool background);
  bool inBackground() const { return background_; }
  uint64_t AddFocusListener(std::function<void(bool background)> listener);
  void RemoveFocusListener(uint64_t id);

  // Full-screen content of the platform covers the game (an ad on screen). Any thread: the ads
  // SDK's own thread opens and closes its ads.
  void SetCovered(bool covered) { covered_.store(covered, std::memory_order_release); }
  bool covered() const { return covered_.load(std::memory_order_acquire); }

 private:
  std::vector<std::string> opened_;
  std::function<void(const std::string&)> opener_;
  bool quit_ = false;
  bool background_ = false;
  std::atomic<bool> covered_{false};
  std::map<uint64_t, std::function<void(bool)>> focusListeners_;
  uint64_t nextListener_ = 1;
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
