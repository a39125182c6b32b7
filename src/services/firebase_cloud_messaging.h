#pragma once
// Notes the push-messaging service's events in the log. The handlers run on the services' own
// thread and touch nothing but the log; the token text is never written.
#include "engine/engine.h"
#include "online/messaging_client.h"

class FirebaseCloudMessaging : public engine::Component {
 public:
  void On_Start();
  static void OnTokenReceived(const void* sender, const online::TokenReceivedEvent& token);
  static void OnMessageReceived(const void* sender, const online::MessageReceivedEvent& e);

  template <class B>
  static void Describe(B& t) {
    t.Operation("On_Start", &FirebaseCloudMessaging::On_Start);
  }
};
