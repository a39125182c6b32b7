/*
 * Builds the service clients around one timed worker, applies the settings to them, and publishes
 * the instance through a global pointer. Also formats the game clock's time for analytics and
 * loads the server's values from JSON.
 */
#include "online_services.h"

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/engine_world.h"

namespace online {

namespace {
OnlineServices* gCurrent = nullptr;

std::string TimeText(const engine::GameClock::TimePoint& t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  // strftime has no milliseconds, so they are worked out apart: 1500 ms after the epoch gives
  // "1970-01-01T00:00:01.500Z".
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buffer, static_cast<int>(millis));
  return out;
}
}  // namespace

std::string ReadRemoteValues(const std::filesystem::path& file, std::map<std::string, std::string>& into) {
  std::ifstream in(file);
  if (!in) return file.string() + ": cannot open the remote values";
  // With exceptions turned off, a syntax error yields a discarded value, which the next line
  // reports as text.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return file.string() + ": expected a JSON object of key to value";
  for (const auto& [key, value] : doc.items()) {
    // Strings are stored without their quotes; true becomes "true" and 3 becomes "3". Entries read
    // before an unsupported value stay in the map even though an error is returned.
    if (value.is_string()) into[key] = value.get<std::string>();
    else if (value.is_boolean() || value.is_number()) into[key] = value.dump();
    else return file.string() + ": the value of \"" + key + "\" must be a text, a boolean or a number";
  }
  return "";
}

// The previous instance is saved before the body replaces the global pointer, so instances
// destroyed in reverse order of creation each restore the one before.
OnlineServices::OnlineServices(engine::EngineWorld& world, const OnlineSettings& settings)
    : world_(world),
      dependencies_(worker_, world.mainThread()),
      analytics_(settings.analyticsFile, [&world] { return TimeText(world.clock().Now(world.unscaledTime())); }),
      remoteConfig_(worker_, world.mainThread()),
      messaging_(worker_, world.random()()),
      previous_(gCurrent) {
  dependencies_.SetStatus(settings.dependencies);
  analytics_.SetFailing(settings.analyticsFails);
  for (const auto& [k, v] : settings.remoteValues) remoteConfig_.SetServerValue(k, v);
  remoteConfig_.SetServerAvailable(!settings.remoteUnavailable);
  world_.AddWorker(&worker_);
  gCurrent = this;
}

OnlineServices::~OnlineServices() {
  // Unregistered here in the body, while worker_ still exists: members are destroyed only after
  // it.
  world_.RemoveWorker(&worker_);
  if (gCurrent == this) gCurrent = previous_;
}

OnlineServices* OnlineServices::Current() { return gCurrent; }

bool OnlineServices::online() const {
  return world_.device().reachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace online
