/*
 * Moves configuration through separate maps: a fetch copies the server's values to the fetched
 * set, and activation copies that set to the active one, which GetValue reads ahead of the
 * defaults. Each asynchronous step does its work on the timed worker under the mutex, then posts
 * its continuation to the main thread.
 */
#include "remote_config_client.h"

#include <algorithm>
#include <cctype>

namespace online {

bool ConfigValue::BooleanValue() const {
  std::string lower = text;
  // The unsigned char parameter matters: tolower is undefined for negative char values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* t : {"1", "true", "t", "yes", "y", "on"})
    if (lower == t) return true;
  for (const char* f : {"0", "false", "f", "no", "n", "off", ""})
    if (lower == f) return false;
  throw ServiceError("ConfigValueFormatError", "the value \"" + text + "\" of \"" + key + "\" is not a boolean",
                     "ConfigValue.BooleanValue");
}

void RemoteConfigClient::SetDefaultsAsync(std::map<std::string, std::string> defaults, Continuation<Nothing> then) {
  worker_.After(kDefaultsLatency, [this, defaults = std::move(defaults), then = std::move(then)] {
    {
      std::lock_guard lock(mutex_);
      // Replaces the whole set, so defaults from an earlier call do not carry over.
      defaults_ = defaults;
    }
    main_.Post([then] { then(TaskResult<Nothing>{}); });
  });
}

void RemoteConfigClient::FetchAsync(double cacheExpirationSeconds, bool online, Continuation<Nothing> then) {
  worker_.After(kFetchLatency, [this, cacheExpirationSeconds, online, then = std::move(then)] {
    TaskResult<Nothing> result;
    {
      std::lock_guard lock(mutex_);
      double now = worker_.Now();
      // Tested before reachability, so a fresh enough fetch succeeds even offline. Fetched at 10 s
      // with an expiration of 60 s, it serves at 69 s but no longer at 70 s. A failed fetch
      // changes neither the fetched values nor their time.
      bool cached = hasFetch_ && now - fetchedAt_ < cacheExpirationSeconds;
      if (cached) {
        // The earlier fetch still serves.
      } else if (!online) {
        result.faulted = true;
        result.error = "the device is offline";
      } else if (!serverAvailable_) {
        result.faulted = true;
        result.error = "the remote-configuration server is unavailable";
      } else {
        fetched_ = server_;
        hasFetch_ = true;
        fetchedAt_ = now;
      }
    }
    main_.Post([then, result] { then(result); });
  });
}

void RemoteConfigClient::ActivateAsync(Continuation<bool> then) {
  worker_.After(kActivateLatency, [this, then = std::move(then)] {
    TaskResult<bool> result;
    {
      std::lock_guard lock(mutex_);
      // Compared before the copy: true means the active values change, so activating the same
      // fetch twice reports false the second time.
      result.value = hasFetch_ && fetched_ != active_;
      if (hasFetch_) active_ = fetched_;
    }
    main_.Post([then, result] { then(result); });
  });
}

ConfigValue RemoteConfigClient::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote, key};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default, key};
  return {"", ValueSource::Static, key};
}

void RemoteConfigClient::SetServerValue(const std::string& key, const std::string& text) {
  std::lock_guard lock(mutex_);
  server_[key] = text;
}

void RemoteConfigClient::SetServerAvailable(bool available) {
  std::lock_guard lock(mutex_);
  serverAvailable_ = available;
}

}  // namespace online
