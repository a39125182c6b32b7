/*
 * Keeps lists of token and message handlers and calls them from the timed worker after a delay.
 * The mutex guards the lists, the start flag and the random generator.
 */
#include "messaging_client.h"

namespace online {

void MessagingClient::SubscribeTokenReceived(TokenHandler handler) {
  bool first;
  {
    std::lock_guard lock(mutex_);
    tokenHandlers_.push_back(std::move(handler));
    first = !started_;
    started_ = true;
  }
  // Called after the lock is released, because NewToken takes the same non-recursive mutex.
  if (first) RefreshToken();
}

void MessagingClient::SubscribeMessageReceived(MessageHandler handler) {
  std::lock_guard lock(mutex_);
  messageHandlers_.push_back(std::move(handler));
}

std::string MessagingClient::NewToken() {
  static const char* kHex = "0123456789abcdef";
  std::string token = "device-";
  std::lock_guard lock(mutex_);
  for (int i = 0; i < 40; ++i) token += kHex[random_() % 16];
  return token;
}

void MessagingClient::RefreshToken(std::string token) {
  if (token.empty()) token = NewToken();
  worker_.After(kLatencySeconds, [this, token = std::move(token)] {
    std::vector<TokenHandler> handlers;
    {
      std::lock_guard lock(mutex_);
      // Copied at delivery, so a handler added during the latency gets this token too. Calling the
      // copies outside the lock lets a handler subscribe another without deadlock.
      handlers = tokenHandlers_;
    }
    for (auto& h : handlers) h(this, TokenReceivedEvent{token});
  });
}

void MessagingClient::DeliverMessage(std::string from) {
  worker_.After(kLatencySeconds, [this, from = std::move(from)] {
    std::vector<MessageHandler> handlers;
    {
      std::lock_guard lock(mutex_);
      handlers = messageHandlers_;
    }
    for (auto& h : handlers) h(this, MessageReceivedEvent{from});
  });
}

}  // namespace online
