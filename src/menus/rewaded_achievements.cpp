/*
 * Carries a rewarded offer from countdown to payout. StartRewardedAd starts the coroutine, which
 * ends in rewadedAdCall; the video's callback then reaches GetRewarded, which pays the target
 * named by LevelScript_Number. Target 0 is Rewarded_UnlockEverthing, which keeps its count in the
 * store.
 */
#include "rewaded_achievements.h"

#include "ads/admob_ads_manager.h"
#include "bus_selection.h"
#include "level_selection.h"
#include "mode_selection.h"
#include "panels.h"
#include "progress/progress.h"

using menus::SetShown;

void Rewaded_Achievements::Awake() { md = FindAdInterface(world()); }

bool Rewaded_Achievements::RewardedReady() {
  // Asked of the manager's shared instance, the same object as the scene's ad interface.
  if (AdmobAdsManager* manager = AdmobAdsManager::Instance()) return manager->IsRewardedAdReady();
  return md && md->IsRewardedAdReady();
}

void Rewaded_Achievements::StartRewardedAd() {
  if (!md) return;
  bool ready = RewardedReady();
  StartCoroutine(starttime_Reward());
  // Requests a video just when none is ready, so the countdown doubles as loading time.
  if (!ready) md->LoadRewardedVideo();
}

engine::Routine Rewaded_Achievements::starttime_Reward() {
  // Shows 0:06 down to 0:01, one second each. The fixed "0:0" prefix leaves room for one digit, so
  // a start of 10 would read 0:010.
  for (int left = 6; left > 0; --left) {
    menus::SetText(TimerText, "0:0" + std::to_string(left));
    co_await engine::WaitForSeconds{1};
  }
  menus::SetText(TimerText, "0:00");
  rewadedAdCall();
}

void Rewaded_Achievements::rewadedAdCall() {
  if (!md) return;
  // Asked again here, because a video may have become ready during the countdown.
  if (RewardedReady()) {
    // Captures a handle instead of this: the callback can come after the component is gone, and
    // the test then drops the call.
    md->ShowRewardedVideo([self = Self<Rewaded_Achievements>()] {
      if (self) self->GetRewarded();
    });
  } else {
    SetShown(AD_NotAvailable_panel, true);
  }
  gameObject().SetActive(false);
}

void Rewaded_Achievements::GetRewarded() {
  // Whatever the offer pays is one event of the store.
  progress::EventTransaction payout;
  // payout lives until the method returns, so the target's store writes fall inside it. Target 0
  // opens a second transaction within this one.
  switch (LevelScript_Number) {
    case 0:
      if (UnlockEverthing_Reward) UnlockEverthing_Reward->GetRewarded_Everthing();
      break;
    case 1:
      if (modeselection) modeselection->GetReward_Modes();
      break;
    case 2:
      if (LevelManagers) LevelManagers->GetReward_levels();
      break;
    case 3:
      if (buselection) buselection->GetReward_busselection();
      break;
    default:
      break;
  }
  SetShown(AD_PanelRewarded, false);
}

void Rewarded_UnlockEverthing::Awake() {
  md = FindAdInterface(world());
  menus::SetText(TotalAd_Watch, std::to_string(progress::Read(progress::kEverthingReward)));
}

void Rewarded_UnlockEverthing::StartRewardedAd() {
  if (!md) return;
  SetShown(AD_PanelRewarded, true);
  // The panel is shared and may still hold another offer's number, so 0 is written each time.
  if (AD_PanelRewarded)
    if (auto* offer = AD_PanelRewarded->GetComponent<Rewaded_Achievements>()) offer->LevelScript_Number = 0;
}

void Rewarded_UnlockEverthing::GetRewarded_Everthing() {
  // The count and, at twelve, every unlock are one event.
  progress::EventTransaction reward;
  bool everything = progress::AddEverythingReward();
  // Read after the add, so the label shows the new count.
  menus::SetText(TotalAd_Watch, std::to_string(progress::Read(progress::kEverthingReward)));
  // Scene 1 is also SplashScreen::kMenuScene, so the menu scene loads afresh after the full
  // unlock.
  if (everything) world().LoadScene(1);
  SetShown(AD_PanelRewarded, false);
}
