#include "analytics_client.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace online {

AnalyticsClient::AnalyticsClient(std::filesystem::path file, std::function<std::string()> now)
    : file_(std::move(file)), now_(std::move(now)) {}

namespace {
// Appends one line and closes the file; the reason it could not, or empty. A full disk shows
// only when the buffered line is flushed, so the flush and the close are checked as well.
std::string Append(const std::filesystem::path& file, const std::string& text) {
  FILE* f = std::fopen(file.c_str(), "a");
  if (f == nullptr) return std::strerror(errno);
  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  int error = errno;
  if (std::fclose(f) != 0 && written) {
    written = false;
    error = errno;
  }
  return written ? std::string() : std::strerror(error);
}
}  // namespace

void AnalyticsClient::LogEvent(const std::string& name) {
  if (failing_) {
    throw ServiceError("AnalyticsServiceError", "the analytics service refused the event", "AnalyticsClient.LogEvent");
  }
  Event e{nextSeq_, now_(), name};
  if (!file_.empty()) {
    nlohmann::json line = {{"time", e.time}, {"name", e.name}};
    // Appended and flushed per event, so the file holds every event sent even if the game dies.
    std::string reason = Append(file_, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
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

void AnalyticsClient::Trim() {
  while (!sent_.empty() && (sent_.size() > kKeptEvents || sent_.front().seq < forgetBefore_)) sent_.pop_front();
}

}  // namespace online
