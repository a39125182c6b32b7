#pragma once
// The values the ads SDK hands to its callers.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ads_sdk {

struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};

struct AdValue {
  int64_t value = 0;  // in micros of the currency
  std::string currencyCode;
};

struct ResponseInfo {
  std::string responseId;
  std::string adapterClassName;
  std::string ToString() const { return "{ ResponseId: " + responseId + ", Adapter: " + adapterClassName + " }"; }
};

struct AdRequest {
  std::vector<std::string> keywords;
};

struct Reward {
  std::string type;
  double amount = 0;
};

enum class AppState { Background = 0, Foreground = 1 };
inline const char* ToString(AppState s) { return s == AppState::Background ? "Background" : "Foreground"; }

struct AdSize {
  int width = 320, height = 50;
  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
};

// Banner positions, as the SDK numbers them.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

struct AdapterStatus {
  enum class State { NotReady = 0, Ready = 1 };
  State state = State::NotReady;
  std::string description;
  int latency = 0;
};

// Adapter class name to status, in the order the SDK lists them.
struct InitializationStatus {
  std::vector<std::pair<std::string, AdapterStatus>> adapters;
};

// A list of callbacks raised together; safe to add to and raise from any thread.
template <class... Args>
class Event {
 public:
  void operator+=(std::function<void(Args...)> handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
  }
  void Raise(Args... args) const {
    std::vector<std::function<void(Args...)>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& h : copy) h(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void(Args...)>> handlers_;
};

}  // namespace ads_sdk
