/*
 * Subscribes two log-only handlers to the messaging client when On_Start is called; without online
 * services it does nothing.
 */
#include "firebase_cloud_messaging.h"

#include "online/online.h"

void FirebaseCloudMessaging::On_Start() {
  online::OnlineServices* services = online::OnlineServices::Current();
  if (services == nullptr) return;
  // The handlers are static, so an event that arrives after this component is destroyed touches no
  // dead object.
  services->messaging().SubscribeTokenReceived(&FirebaseCloudMessaging::OnTokenReceived);
  services->messaging().SubscribeMessageReceived(&FirebaseCloudMessaging::OnMessageReceived);
}

void FirebaseCloudMessaging::OnTokenReceived(const void*, const online::TokenReceivedEvent&) {
  engine::Log::Info("Received Registration Token: ");
}

void FirebaseCloudMessaging::OnMessageReceived(const void*, const online::MessageReceivedEvent& e) {
  engine::Log::Info("Received a new message from: " + e.from);
}
