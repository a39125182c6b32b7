#include "analytics_client.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace online {

AnalyticsClient::AnalyticsClient(std::filesystem::path file, std::function<std::string()> now)
    : file_(std::move(file)), now_(std::move(now)) {}

void AnalyticsClient::LogEvent(const std::string& name) {
  if (failing_) {
    throw ServiceError("AnalyticsServiceError", "the analytics service refused the event", "AnalyticsClient.LogEvent");
  }
  Event e{nextSeq_++, now_(), name};
  if (!file_.empty()) {
    nlohmann::json line = {{"time", e.time}, {"name", e.name}};
    // Appended and flushed per event, so the file holds every event sent even if the game dies.
    if (FILE* f = std::fopen(file_.c_str(), "a")) {
      std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    } else {
      throw ServiceError("AnalyticsStorageError", "cannot append to " + file_.string(), "AnalyticsClient.LogEvent");
    }
  }
  sent_.push_back(std::move(e));
}

}  // namespace online
