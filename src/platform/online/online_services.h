#pragma once
// The online services of one game process, sharing one background thread timed on the game
// clock. Created by whoever starts the game; game code reaches them through Current().
#include <filesystem>
#include <map>
#include <string>

#include "analytics_client.h"
#include "dependency_check.h"
#include "engine/timed_worker.h"
#include "engine/world.h"
#include "messaging_client.h"
#include "remote_config_client.h"

namespace online {

struct OnlineSettings {
  DependencyStatus dependencies = DependencyStatus::Available;
  std::map<std::string, std::string> remoteValues;  // the server's values
  bool remoteUnavailable = false;
  bool analyticsFails = false;
  std::filesystem::path analyticsFile;  // empty: events are not written to a file
};

// Reads server values from a JSON object of key to text, boolean or number; an error text, or
// empty on success.
std::string ReadRemoteValues(const std::filesystem::path& file, std::map<std::string, std::string>& into);

class OnlineServices {
 public:
  OnlineServices(engine::EngineWorld& world, const OnlineSettings& settings);
  ~OnlineServices();
  OnlineServices(const OnlineServices&) = delete;
  OnlineServices& operator=(const OnlineServices&) = delete;

  static OnlineServices* Current();

  DependencyChecker& dependencies() { return dependencies_; }
  AnalyticsClient& analytics() { return analytics_; }
  RemoteConfigClient& remoteConfig() { return remoteConfig_; }
  MessagingClient& messaging() { return messaging_; }
  bool online() const;

 private:
  engine::EngineWorld& world_;
  engine::TimedWorker worker_;  // first: the clients below schedule on it
  DependencyChecker dependencies_;
  AnalyticsClient analytics_;
  RemoteConfigClient remoteConfig_;
  MessagingClient messaging_;
  OnlineServices* previous_;
};

}  // namespace online
