#pragma once
// Remote switches for the game's ad placements: a configured list of boolean keys with
// defaults, registered with the remote-configuration service 2 s after start, then fetched and
// activated once per run. Callers ask for switch i and get an answer at once.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "online/task.h"

struct BoolKeysAndType {
  std::string stringKey;
  bool defaultValue = false;
};

template <>
struct engine::FieldTraits<BoolKeysAndType> {
  static constexpr const char* kKind = "switch";
  // {"stringKey": "...", "defaultValue": true}
  static void Read(BoolKeysAndType& slot, const Json& v, const RefContext& ctx);
  static void Write(const BoolKeysAndType& slot, Json& out);
  static GameObject* Object(const BoolKeysAndType&) { return nullptr; }
};

class FirebaseRemoteConfigAds : public engine::Component {
 public:
  using OnInitlized = std::function<void()>;
  using OnCompleteFetch = std::function<void()>;

  static inline engine::Handle<FirebaseRemoteConfigAds> Instance;
  std::vector<BoolKeysAndType> boolKeysAndValues;
  OnCompleteFetch onComplete;

  static constexpr double kInitDelaySeconds = 2;
  static constexpr double kFetchWaitSeconds = 0.5;

  void Awake() override;

  void Init();
  void Initlize(OnInitlized onInitlized);
  void FetchValues(OnCompleteFetch completeFetch);
  void FetchValues();
  void FetchDataAsync();
  void FetchComplete(const online::TaskResult<online::Nothing>& fetch);
  void OnActivate(const online::TaskResult<bool>& activation);
  void OnInilizedComplete();
  engine::Routine OnInilizedCompleteWait();
  void OnFetchComplete();
  // The current value of switch `index`; false on any problem.
  bool GetAdStateValues(int index);
  bool RemoteAdsStateValue(int index) { return GetAdStateValues(index); }
  void DebugException(const std::exception& e);

  template <class B>
  static void Describe(B& t) {
    t.Field("boolKeysAndValues", &FirebaseRemoteConfigAds::boolKeysAndValues);
    t.Static("Instance", &FirebaseRemoteConfigAds::Instance);
    t.Operation("Init", &FirebaseRemoteConfigAds::Init);
    t.Operation("FetchValues", static_cast<void (FirebaseRemoteConfigAds::*)()>(&FirebaseRemoteConfigAds::FetchValues));
    t.Operation("OnInilizedComplete", &FirebaseRemoteConfigAds::OnInilizedComplete);
    t.Operation("OnFetchComplete", &FirebaseRemoteConfigAds::OnFetchComplete);
    t.Operation("GetAdStateValues", &FirebaseRemoteConfigAds::GetAdStateValues);
    t.Operation("RemoteAdsStateValue", &FirebaseRemoteConfigAds::RemoteAdsStateValue);
  }
};
