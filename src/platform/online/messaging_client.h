#pragma once
// The push-messaging client. Messaging starts with the first subscription to the token event:
// a registration token is delivered then, and again each time it is refreshed. Messages arrive
// with a sender. Deliveries come on the services' background thread.
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/timed_worker.h"

namespace online {

struct TokenReceivedEvent {
  std::string token;
};
struct MessageReceivedEvent {
  std::string from;  // the sender
};

class MessagingClient {
 public:
  static constexpr double kLatencySeconds = 0.2;
  using TokenHandler = std::function<void(const void* sender, const TokenReceivedEvent&)>;
  using MessageHandler = std::function<void(const void* sender, const MessageReceivedEvent&)>;

  MessagingClient(engine::TimedWorker& worker, uint32_t seed) : worker_(worker), random_(seed) {}

  void SubscribeTokenReceived(TokenHandler handler);
  void SubscribeMessageReceived(MessageHandler handler);
  // A new token for the device (a fresh one when `token` is empty), delivered to every handler.
  void RefreshToken(std::string token = {});
  void DeliverMessage(std::string from);

 private:
  std::string NewToken();
  engine::TimedWorker& worker_;
  mutable std::mutex mutex_;
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
  bool started_ = false;
  std::mt19937 random_;
};

}  // namespace online
