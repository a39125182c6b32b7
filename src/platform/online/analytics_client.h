#pragma once
// The analytics client: sending an event returns at once; each event sent is appended to the
// analytics file as one JSON object a line, {"time": "...", "name": "..."}. It can be made to
// fail, as a real service does, with an error that has a type, a message and a trace.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace online {

// A failure of an online service, described as the platform formats one: type, message, trace.
class ServiceError : public std::runtime_error {
 public:
  ServiceError(std::string type, const std::string& message, std::string trace)
      : std::runtime_error(message), type_(std::move(type)), trace_(std::move(trace)) {}
  const std::string& type() const { return type_; }
  const std::string& trace() const { return trace_; }
  // "Type: message (at trace)", on one line.
  std::string Describe() const { return type_ + ": " + what() + " (at " + trace_ + ")"; }

 private:
  std::string type_;
  std::string trace_;
};

class AnalyticsClient {
 public:
  struct Event {
    uint64_t seq;
    std::string time;
    std::string name;
  };

  // `now` gives the date and time each event is stamped with.
  AnalyticsClient(std::filesystem::path file, std::function<std::string()> now);

  // Throws ServiceError while failing is on; nothing is written then.
  void LogEvent(const std::string& name);
  void SetFailing(bool failing) { failing_ = failing; }
  const std::vector<Event>& sent() const { return sent_; }
  uint64_t nextSeq() const { return nextSeq_; }

 private:
  std::filesystem::path file_;
  std::function<std::string()> now_;
  bool failing_ = false;
  std::vector<Event> sent_;
  uint64_t nextSeq_ = 0;
};

}  // namespace online
