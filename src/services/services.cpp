/*
 * Registers three Firebase types with the engine, each under its own class name.
 */
#include "services.h"

namespace services {

void RegisterTypes() {
  engine::Register<FirebaseRemoteConfigAds>("FirebaseRemoteConfigAds");
  engine::Register<FirebaseInit>("FirebaseInit");
  engine::Register<FirebaseCloudMessaging>("FirebaseCloudMessaging");
}

}  // namespace services
