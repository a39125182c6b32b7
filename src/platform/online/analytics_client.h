#pragma once
// The analytics client: sending an event returns at once; each event sent is appended to the
// analytics file as one JSON object a line, {"time": "...", "name": "..."}. It can be made to
// fail, as a real service does, with an error that has a type, a message and a trace.
//
// A file that cannot be written (a full disk, a folder that went away) fails the event with an
// "AnalyticsStorageError" and says so once on the error channel, until a write succeeds again.
// The list of events sent, kept for checks, is bounded as the log is: the events since the
// oldest one a reader may still read (ForgetBefore), at most kKeptEvents of them.
#include <cstddef>
#include <cstdint>
#include <deque>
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

  static constexpr size_t kKeptEvents = 4096;

  // Throws ServiceError while failing is on, or when the file cannot take the event; the event
  // counts as not sent then.
  void LogEvent(const std::string& name);
  void SetFailing(bool failing) { failing_ = failing; }
  // The kept events, oldest first.
  const std::deque<Event>& sent() const { return sent_; }
  uint64_t nextSeq() const { return nextSeq_; }
  // The seq of the oldest event still kept (nextSeq() when none is).
  uint64_t firstKept() const { return sent_.empty() ? nextSeq_ : sent_.front().seq; }
  // No reader will ask for events before `seq` again.
  void ForgetBefore(uint64_t seq);

 private:
  void Trim();

  std::filesystem::path file_;
  std::function<std::string()> now_;
  bool failing_ = false;
  bool storageFailing_ = false;  // the last write failed, and said so
  std::deque<Event> sent_;
  uint64_t nextSeq_ = 0;
  uint64_t forgetBefore_ = 0;
};

}  // namespace online
