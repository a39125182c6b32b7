#pragma once
// The remote-configuration client: defaults registered by the game, values on the server
// (from a file or a scenario), fetch with a cache expiration and latency, activation, and
// values read as booleans.
//
// Booleans: "1", "true", "t", "yes", "y", "on" read as true and "0", "false", "f", "no", "n",
// "off" and the empty text as false, in any letter case; any other text is an error. A key with
// neither a default nor an activated value reads as the empty text.
//
// A fetch fails when the device is offline or the server is unavailable; the values already
// active stay. Latencies are on the game clock; every continuation runs on the main thread.
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "analytics_client.h"
#include "engine/main_thread_queue.h"
#include "engine/timed_worker.h"
#include "task.h"

namespace online {

enum class ValueSource { Static, Default, Remote };

struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::Static;
  std::string key;
  // Throws ServiceError when the text is not one of the boolean texts.
  bool BooleanValue() const;
};

class RemoteConfigClient {
 public:
  static constexpr double kDefaultsLatency = 0.05;
  static constexpr double kFetchLatency = 0.5;
  static constexpr double kActivateLatency = 0.05;

  RemoteConfigClient(engine::TimedWorker& worker, engine::MainThreadQueue& main) : worker_(worker), main_(main) {}

  // Main thread. `online` is the device's reachability at the call.
  void SetDefaultsAsync(std::map<std::string, std::string> defaults, Continuation<Nothing> then);
  void FetchAsync(double cacheExpirationSeconds, bool online, Continuation<Nothing> then);
  void ActivateAsync(Continuation<bool> then);
  ConfigValue GetValue(const std::string& key) const;

  // The server side.
  void SetServerValue(const std::string& key, const std::string& text);
  void SetServerAvailable(bool available);

 private:
  engine::TimedWorker& worker_;
  engine::MainThreadQueue& main_;
  mutable std::mutex mutex_;  // the worker writes what the main thread reads
  std::map<std::string, std::string> defaults_, server_, fetched_, active_;
  bool serverAvailable_ = true;
  bool hasFetch_ = false;
  double fetchedAt_ = 0;
};

}  // namespace online
