/*
 * Starts an asynchronous dependency check and, if it reports Available, schedules the start of
 * messaging on the same game object.
 */
#include "firebase_init.h"

#include "firebase_cloud_messaging.h"
#include "online/online.h"

void FirebaseInit::Start() {
  online::OnlineServices* services = online::OnlineServices::Current();
  if (services == nullptr) return;
  services->dependencies().CheckAndFixDependenciesAsync(
      [self = Self<FirebaseInit>()](const online::TaskResult<online::DependencyStatus>& result) {
        // The handle is empty if the component was destroyed before the answer came.
        if (result.faulted || !self) return;
        if (result.value == online::DependencyStatus::Available) {
          // Invoked by name, so the text must match the operation registered in Describe.
          self->Invoke("InitOthersFirebase", kMessagingDelaySeconds);
        } else {
          engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") + online::NameOf(result.value));
        }
      });
}

void FirebaseInit::InitOthersFirebase() {
  // An object without the messaging component is left alone.
  if (auto* messaging = gameObject().GetComponent<FirebaseCloudMessaging>()) messaging->On_Start();
}
