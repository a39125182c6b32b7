/*
 * Turns outward requests into recorded state: an opened address is stored, then passed to an
 * opener if one is set, while quitting only raises a flag for others to poll. Focus changes go out
 * to listeners by ascending id, which is the order they were added. The quality setters keep the
 * level a valid index into a table that is not allowed to become empty.
 */
#include "application.h"

#include <algorithm>

#include "log.h"

namespace engine {

void Application::OpenURL(const std::string& address) {
  opened_.push_back(address);
  Log::Note("open address " + address);
  if (opener_) opener_(address);
}

void Application::Quit() {
  quit_ = true;
  Log::Note("the game asked to quit");
}

void Application::SetInBackground(bool background) {
  background_ = background;
  // A listener may remove itself, or another, while it hears.
  std::vector<uint64_t> ids;
  for (const auto& [id, listener] : focusListeners_) ids.push_back(id);
  // Each id is looked up again before its call, so a listener removed during this notice is
  // skipped and one added during it waits for the next.
  for (uint64_t id : ids)
    if (auto it = focusListeners_.find(id); it != focusListeners_.end()) {
      // The copy keeps the callable alive if it erases its own map entry while running.
      std::function<void(bool)> listener = it->second;
      listener(background);
    }
}

uint64_t Application::AddFocusListener(std::function<void(bool)> listener) {
  uint64_t id = nextListener_++;
  focusListeners_[id] = std::move(listener);
  return id;
}

void Application::RemoveFocusListener(uint64_t id) { focusListeners_.erase(id); }

QualitySettings::QualitySettings() : names_{"Low", "Medium", "High"}, level_(2) {}

void QualitySettings::SetNames(std::vector<std::string> names) {
  if (names.empty()) return;
  names_ = std::move(names);
  // A shorter table can strand the level: at level 2, a new table of two names brings it to 1.
  level_ = std::clamp(level_, 0, static_cast<int>(names_.size()) - 1);
}

void QualitySettings::SetLevel(int level) {
  int top = static_cast<int>(names_.size()) - 1;
  if (level < 0 || level > top) {
    Log::Error("Quality level " + std::to_string(level) + " is outside the quality table (0 to " +
               std::to_string(top) + "); using the nearest level");
    level = std::clamp(level, 0, top);
  }
  level_ = level;
}

GameClock::TimePoint GameClock::HeadlessEpoch() {
  // 2026-01-01 09:00:00 UTC.
  return TimePoint(std::chrono::seconds(1767258000));
}

GameClock::TimePoint GameClock::Now(double unscaledSeconds) const {
  if (!headless_) return std::chrono::system_clock::now();
  return HeadlessEpoch() + std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(unscaledSeconds));
}

}  // namespace engine
