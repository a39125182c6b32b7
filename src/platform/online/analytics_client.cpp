/*
 * Numbers and time-stamps each event, appends it to the file when a path is set, then keeps it in
 * a bounded queue in memory. A sequence number is used up only once the write has succeeded, so an
 * event that throws leaves no gap in the numbering.
 */
#include "analytics_client.h"

#include <nlohmann/json.hpp>

#include "engine/file_write.h"
#include "engine/log.h"

namespace online {

AnalyticsClient::AnalyticsClient(std::filesystem::path file, std::function<std::string()> now)
    : file_(std::move(file)), now_(std::move(now)) {}


void AnalyticsClient::LogEvent(const std::string& name) {
  if (failing_) {
    throw ServiceError("AnalyticsServiceError", "the analytics service refused the event", "AnalyticsClient.LogEvent");
  }
  Event e{nextSeq_, now_(), name};
  if (!file_.empty()) {
    // The replace handler swaps invalid UTF-8 in a name for U+FFFD; the default handler would
    // throw instead.
    nlohmann::json line = {{"time", e.time}, {"name", e.name}};
    // Appended and flushed per event, so the file holds every event sent even if the game dies.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string reason = engine::WriteFileChecked(file_, text, engine::WriteMode::Append);
    if (!reason.empty()) {
      if (!storageFailing_)
        engine::Log::Error("Analytics: cannot write \"" + file_.string() + "\" (" + reason +
                           "); events are not recorded until it can be written again");
      storageFailing_ = true;
      throw ServiceError("AnalyticsStorageError", "cannot append to " + file_.string() + ": " + reason,
                         "AnalyticsClient.LogEvent");
    }
    if (storageFailing_) engine::Log::Info("Analytics: \"" + file_.string() + "\" can be written again");
    storageFailing_ = false;
  }
  ++nextSeq_;
  sent_.push_back(std::move(e));
  Trim();
}

void AnalyticsClient::ForgetBefore(uint64_t seq) {
  forgetBefore_ = seq;
  Trim();
}

// Sequence numbers rise from front to back, so dropping from the front is enough: with 7 to 12
// kept, ForgetBefore(10) leaves 10 to 12.
void AnalyticsClient::Trim() {
  while (!sent_.empty() && (sent_.size() > kKeptEvents || sent_.front().seq < forgetBefore_)) sent_.pop_front();
}

}  // namespace online
