/*
 * Declares two components that refer to each other: Rewarded_UnlockEverthing opens the offer panel
 * and sets its number, and Rewaded_Achievements pays back through the UnlockEverthing_Reward
 * handle. The mode, level and bus targets are reached through handles in the same way.
 */
#pragma once
// The rewarded-offer panel all four offers share: a six-second countdown while a video loads,
// then the video (or the not-available panel), then the payment of the offer's target.
#include "ads/mediation_handler.h"
#include "engine/engine.h"

// Forward declarations are enough for the handles below; the .cpp includes the full headers where
// it calls the targets.
class ModeSelection;
class LevelSelection;
class BusSelection;
class Rewarded_UnlockEverthing;

class Rewaded_Achievements : public engine::Component {
 public:
  engine::Handle<engine::Text> TimerText;
  // The first is hidden after a payout; the second is shown when the countdown ends with no video
  // ready.
  engine::Handle<engine::GameObject> AD_PanelRewarded, AD_NotAvailable_panel;
  // Keeps its last value between offers, so an offer that opens the panel must write its own
  // number or the earlier target is paid.
  int LevelScript_Number = 0;  // 0 unlock everything, 1 mode, 2 level, 3 bus
  engine::Handle<ModeSelection> modeselection;
  engine::Handle<Rewarded_UnlockEverthing> UnlockEverthing_Reward;
  engine::Handle<LevelSelection> LevelManagers;
  engine::Handle<BusSelection> buselection;

  void Awake() override;
  // Showing the panel is enough to start an offer, and each new enable starts the countdown from
  // six again.
  void OnEnable() override { StartRewardedAd(); }
  void StartRewardedAd();
  void rewadedAdCall();
  // Ends a running countdown before it reaches rewadedAdCall. It does not cancel the reward of a
  // video already showing, as that callback is not part of the coroutine.
  void EndAd_Calling() { StopAllCoroutines(); }

  template <class B>
  static void Describe(B& t) {
    t.Field("TimerText", &Rewaded_Achievements::TimerText);
    t.Field("AD_PanelRewarded", &Rewaded_Achievements::AD_PanelRewarded);
    t.Field("AD_NotAvailable_panel", &Rewaded_Achievements::AD_NotAvailable_panel);
    t.Field("LevelScript_Number", &Rewaded_Achievements::LevelScript_Number);
    t.Field("modeselection", &Rewaded_Achievements::modeselection);
    t.Field("UnlockEverthing_Reward", &Rewaded_Achievements::UnlockEverthing_Reward);
    t.Field("LevelManagers", &Rewaded_Achievements::LevelManagers);
    t.Field("buselection", &Rewaded_Achievements::buselection);
    t.Operation("StartRewardedAd", &Rewaded_Achievements::StartRewardedAd);
    t.Operation("rewadedAdCall", &Rewaded_Achievements::rewadedAdCall);
    t.Operation("EndAd_Calling", &Rewaded_Achievements::EndAd_Calling);
    t.Operation("GetRewarded", &Rewaded_Achievements::GetRewarded, engine::Visibility::Private);
  }

 private:
  engine::Routine starttime_Reward();
  void GetRewarded();
  // Asks AdmobAdsManager's instance first and falls back to md if there is none.
  bool RewardedReady();
  engine::Handle<MediationHandler> md;
};

// The unlock-everything offer: counts watched videos and pays everything at the twelfth.
class Rewarded_UnlockEverthing : public engine::Component {
 public:
  // Shows the stored count, written in Awake and again after each paid video.
  engine::Handle<engine::Text> TotalAd_Watch;
  engine::Handle<engine::GameObject> AD_PanelRewarded;

  void Awake() override;
  void StartRewardedAd();
  void GetRewarded_Everthing();

  template <class B>
  static void Describe(B& t) {
    t.Field("TotalAd_Watch", &Rewarded_UnlockEverthing::TotalAd_Watch);
    t.Field("AD_PanelRewarded", &Rewarded_UnlockEverthing::AD_PanelRewarded);
    t.Operation("StartRewardedAd", &Rewarded_UnlockEverthing::StartRewardedAd);
    t.Operation("GetRewarded_Everthing", &Rewarded_UnlockEverthing::GetRewarded_Everthing);
  }

 private:
  engine::Handle<MediationHandler> md;
};
