/*
 * Runs the remote switches through a chain of delayed and asynchronous steps: register defaults,
 * wait, fetch, activate, then call the stored callback. Awake starts the chain on the one
 * surviving instance, and each step starts the next from its completion handler. Those handlers
 * hold a handle to the component and test it, since it may be gone by the time the service
 * answers. GetAdStateValues can be called at any point and doesn't wait for the chain.
 */
#include "firebase_remote_config_ads.h"

#include "engine/json_reader.h"
#include "online/online.h"

void engine::FieldTraits<BoolKeysAndType>::Read(BoolKeysAndType& slot, const Json& v, const RefContext& ctx) {
  if (!v.is_object()) throw FieldError("expected {\"stringKey\": \"...\", \"defaultValue\": true|false}");
  // A key that is absent leaves its field as it was; an unknown one is refused, so a misspelt key
  // can't pass silently.
  for (const auto& [key, value] : v.items()) {
    if (key == "stringKey") FieldTraits<std::string>::Read(slot.stringKey, value, ctx);
    else if (key == "defaultValue") FieldTraits<bool>::Read(slot.defaultValue, value, ctx);
    else throw FieldError("unknown key \"" + key + "\" of a switch");
  }
}

void engine::FieldTraits<BoolKeysAndType>::Write(const BoolKeysAndType& slot, Json& out) {
  out = {{"stringKey", slot.stringKey}, {"defaultValue", slot.defaultValue}};
}

void FirebaseRemoteConfigAds::Awake() {
  // The first instance stays across scene loads. A later one removes itself and returns before it
  // can replace Instance or start a second chain.
  if (Instance) {
    world().Destroy(this);
    return;
  }
  Instance = Self<FirebaseRemoteConfigAds>();
  world().DontDestroyOnLoad(&gameObject());
  Invoke("Init", kInitDelaySeconds);
}

void FirebaseRemoteConfigAds::Init() {
  Initlize([self = Self<FirebaseRemoteConfigAds>()] {
    if (self) self->OnInilizedComplete();
  });
}

void FirebaseRemoteConfigAds::Initlize(OnInitlized onInitlized) {
  online::OnlineServices* services = online::OnlineServices::Current();
  // The callback is not called in this case, so the chain ends here.
  if (services == nullptr) return;
  std::map<std::string, std::string> defaults;
  // Defaults are sent as text. If two entries share a stringKey, the later one wins.
  for (const BoolKeysAndType& entry : boolKeysAndValues) defaults[entry.stringKey] = entry.defaultValue ? "true" : "false";
  // Whatever the outcome, the chain goes on.
  services->remoteConfig().SetDefaultsAsync(std::move(defaults), [onInitlized](const online::TaskResult<online::Nothing>&) {
    if (onInitlized) onInitlized();
  });
}

void FirebaseRemoteConfigAds::OnInilizedComplete() { StartCoroutine(OnInilizedCompleteWait()); }

engine::Routine FirebaseRemoteConfigAds::OnInilizedCompleteWait() {
  co_await engine::WaitForSeconds{kFetchWaitSeconds};
  FetchValues([self = Self<FirebaseRemoteConfigAds>()] {
    if (self) self->OnFetchComplete();
  });
}

void FirebaseRemoteConfigAds::FetchValues(OnCompleteFetch completeFetch) {
  // Kept in a member because it is needed two asynchronous steps later, after fetch and
  // activation. A second call before then replaces the first callback.
  onComplete = std::move(completeFetch);
  FetchDataAsync();
}

void FirebaseRemoteConfigAds::FetchValues() {
  FetchValues([self = Self<FirebaseRemoteConfigAds>()] {
    if (self) self->OnFetchComplete();
  });
}

void FirebaseRemoteConfigAds::FetchDataAsync() {
  online::OnlineServices* services = online::OnlineServices::Current();
  if (services == nullptr) return;
  // A cache expiration of zero: an earlier fetch is never reused.
  services->remoteConfig().FetchAsync(0, services->online(),
                                      [self = Self<FirebaseRemoteConfigAds>()](const online::TaskResult<online::Nothing>& r) {
                                        if (self) self->FetchComplete(r);
                                      });
}

// The fetch result is not examined: activation is requested after a failed fetch too, so the chain
// still reaches its callback.
void FirebaseRemoteConfigAds::FetchComplete(const online::TaskResult<online::Nothing>&) {
  online::OnlineServices* services = online::OnlineServices::Current();
  if (services == nullptr) return;
  services->remoteConfig().ActivateAsync([self = Self<FirebaseRemoteConfigAds>()](const online::TaskResult<bool>& r) {
    if (self) self->OnActivate(r);
  });
}

void FirebaseRemoteConfigAds::OnActivate(const online::TaskResult<bool>&) {
  // Called whether or not the activation succeeded, so it signals the end of the attempt and not
  // that new values arrived.
  if (onComplete) onComplete();
}

void FirebaseRemoteConfigAds::OnFetchComplete() { engine::Log::Info("Ads Values Fatched"); }

bool FirebaseRemoteConfigAds::GetAdStateValues(int index) {
  // With 3 switches, index 3 gives false without a log line, while -1 goes on to the throw below
  // and is logged.
  if (index >= 0 && static_cast<size_t>(index) >= boolKeysAndValues.size()) return false;
  try {
    if (index < 0) {
      throw online::ServiceError("IndexOutOfRangeError",
                                 "switch " + std::to_string(index) + " is outside the " +
                                     std::to_string(boolKeysAndValues.size()) + " configured switches",
                                 "FirebaseRemoteConfigAds.GetAdStateValues");
    }
    online::OnlineServices* services = online::OnlineServices::Current();
    if (services == nullptr) {
      throw online::ServiceError("ServiceUnavailableError", "the remote-configuration service is not running",
                                 "FirebaseRemoteConfigAds.GetAdStateValues");
    }
    BoolKeysAndType& entry = boolKeysAndValues[static_cast<size_t>(index)];
    bool value = services->remoteConfig().GetValue(entry.stringKey).BooleanValue();
    // Writes the answer back into the list, so the entry's default becomes the value last read.
    entry.defaultValue = value;
    return value;
  } catch (const std::exception& e) {
    DebugException(e);
    return false;
  }
}

void FirebaseRemoteConfigAds::DebugException(const std::exception& e) {
  // Service errors carry a fuller description than what(), so they are picked out by their
  // run-time type.
  if (const auto* service = dynamic_cast<const online::ServiceError*>(&e)) engine::Log::Info(service->Describe());
  else engine::Log::Info(e.what());
}
