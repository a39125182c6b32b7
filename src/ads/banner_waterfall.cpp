// The small and medium banner waterfalls: a load creates the view of the current tier, the next
// show requests its ad; a view stays in its slot and shows again once loaded.
#include "ad_event_logs.h"
#include "admob_ads_manager.h"

using ads_sdk::AdRequest;
using GA = AdmobGAEvents;
using Tier = AdmobAdsManager::AD_R_T;

namespace {

// What differs between the two kinds, per tier where it has tiers.
struct Kind {
  // Goes into the log lines built by Line, as in "Zelk >> Admob:smallBanner:Hide".
  const char* word;
  LoadOperation load;
  ads_sdk::AdSize size;
  // A starting position only; the show calls move the view to the one their caller asks for.
  ads_sdk::AdPosition createdAt;
  const char* errorPrefix;
};
const Kind kSmall{"smallBanner", LoadOperation::SmallBanner, ads_sdk::AdSize::Banner(), ads_sdk::AdPosition::Top,
                  "Small Banner Error: "};
const Kind kMedium{"mediumBanner", LoadOperation::MediumBanner, ads_sdk::AdSize::MediumRectangle(),
                   ads_sdk::AdPosition::BottomLeft, "Medium Banner Error: "};

std::string Line(const Kind& k, const std::string& step) { return std::string("Zelk >> Admob:") + k.word + ":" + step; }
const char* Suffix(Tier t) { return t == Tier::High ? "H_Ecpm" : t == Tier::Medium ? "M_Ecpm" : "L_Ecpm"; }
// Turns a tier into a table index. The tables here list High, Medium, Low in that order, so the
// enumerators must stay numbered 0, 1, 2.
int I(Tier t) { return static_cast<int>(t); }

}  // namespace

// Returns a reference, so CreateBannerView can replace the view through it. Each tier has its own
// slot, so an earlier tier's view stays in place when the waterfall moves on.
std::shared_ptr<ads_sdk::BannerView>& AdmobAdsManager::SmallSlot(AD_R_T t) {
  return t == AD_R_T::High ? SmallBanner_High_ECPM : t == AD_R_T::Medium ? SmallBanner_Medium_ECPM : SmallBanner_Low_ECPM;
}
std::shared_ptr<ads_sdk::BannerView>& AdmobAdsManager::MediumSlot(AD_R_T t) {
  return t == AD_R_T::High ? MediumBannerHighEcpm : t == AD_R_T::Medium ? MediumBannerMediumEcpm : MediumBannerLowEcpm;
}

// Builds a view for one kind and tier, puts it in the matching slot and wires its events. No ad is
// requested here; the LoadOrShow methods do that.
void AdmobAdsManager::CreateBannerView(bool medium, AD_R_T tier) {
  const Kind& k = medium ? kMedium : kSmall;
  // Rows are indexed by `medium` (false is 0, true is 1) and columns by tier. A medium banner at
  // Low reads units[1][2], the address of ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM.
  const std::string* units[2][3] = {
      {&ADMOB_ID.ADMOB_BANNER_AD_ID_HIGH__ECPM, &ADMOB_ID.ADMOB_BANNER_AD_ID_MEDIUM__ECPM, &ADMOB_ID.ADMOB_BANNER_AD_ID_LOW__ECPM},
      {&ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM, &ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
       &ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM}};
  // Created before the old view is destroyed, so if Create throws, the slot still holds the
  // previous view.
  std::shared_ptr<ads_sdk::BannerView> view = ads_sdk::BannerView::Create(*units[medium][I(tier)], k.size, k.createdAt);
  std::shared_ptr<ads_sdk::BannerView>& slot = medium ? MediumSlot(tier) : SmallSlot(tier);
  // Nothing could hide a view once the slot forgets it: it goes now.
  if (slot) slot->Destroy();
  slot = view;
  // The tier is fixed here: events of this view carry the tier it was created for, even if the
  // waterfall has moved on since.
  RegisterBannerEventHandlers(view, tier, medium);
}

// Prepares the current tier's view and the fallback for a no fill. isSmallBannerLoaded is still
// false while no ad has arrived, so a repeated call before then destroys the waiting view and
// creates a new one.
void AdmobAdsManager::LoadSmallBanner() {
  // The online gate stands last, so it is asked only about a load that passed the other checks.
  if (!isAdmobInitialized || !GetAdsStatus() || isSmallBannerLoaded || AdTypes != AdType::Ad ||
      !PassesOnlineGate(LoadOperation::SmallBanner))
    return;
  Tier tier = SmallBannerTiers().Current();
  static constexpr GA kReports[] = {GA::LoadSmallBanner_H_Ecpm, GA::LoadSmallBanner_M_Ecpm, GA::LoadSmallBanner_L_Ecpm};
  Logging::Log(Line(kSmall, std::string("LoadRequest_") + Suffix(tier)));
  AdmobGA_Helper::GA_Log(kReports[I(tier)]);
  // The fallback entry goes in before the view exists, so a no fill at this tier finds it. Low has
  // no next tier and subscribes to nothing.
  if (tier == Tier::High) SmallBannerMediumECPM.Subscribe(*this, LoadOperation::SmallBanner);
  if (tier == Tier::Medium) SmallBannerLowEcpm.Subscribe(*this, LoadOperation::SmallBanner);
  CreateBannerView(false, tier);
}

// Follows the steps of LoadSmallBanner with its own tier state, loaded flag and notifications, so
// the two kinds fall back independently.
void AdmobAdsManager::LoadMediumBanner() {
  if (!isAdmobInitialized || !GetAdsStatus() || isMediumBannerLoaded || AdTypes != AdType::Ad ||
      !PassesOnlineGate(LoadOperation::MediumBanner))
    return;
  Tier tier = MediumBannerTiers().Current();
  static constexpr GA kReports[] = {GA::LoadMediumBanner_H_Ecpm, GA::LoadMediumBanner_M_Ecpm, GA::LoadMediumBanner_L_Ecpm};
  Logging::Log(Line(kMedium, std::string("LoadRequest_") + Suffix(tier)));
  if (tier == Tier::High) MediumbannerMediumEcpm.Subscribe(*this, LoadOperation::MediumBanner);
  if (tier == Tier::Medium) MediumbannerLowEcpm.Subscribe(*this, LoadOperation::MediumBanner);
  AdmobGA_Helper::GA_Log(kReports[I(tier)]);
  CreateBannerView(true, tier);
}

// The show call is logged and reported before the slot is checked, so the analytics also count
// calls that find no view. Calls stopped by the first check are not counted.
void AdmobAdsManager::ShowSmallBanner(BannerPosition position) {
  if (!GetAdsStatus() || !isAdmobInitialized || AdTypes != AdType::Ad) return;
  try {
    Tier tier = SmallBannerTiers().Current();
    static constexpr GA kReports[] = {GA::ShowSmallBanner_H_Ecpm, GA::ShowSmallBanner_M_Ecpm, GA::ShowSmallBanner_L_Ecpm};
    static constexpr const char* kWill[] = {"WillDisplay", "WillDisplay_M_Ecpm", "WillDisplay_L_Ecpm"};
    Logging::Log(Line(kSmall, std::string("ShowCall_") + Suffix(tier)));
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    // The shared_ptr copy keeps this view alive through the calls below, even if the slot is given
    // another one meanwhile.
    std::shared_ptr<ads_sdk::BannerView> view = SmallSlot(tier);
    if (!view) return;
    Logging::Log(Line(kSmall, kWill[I(tier)]));
    SmallBannerLoadOrShow();
    // The cast goes by number, so BannerPosition must keep the same values as ads_sdk::AdPosition.
    view->SetPosition(static_cast<ads_sdk::AdPosition>(position));
  } catch (const std::exception& e) {
    Logging::Log(std::string(kSmall.errorPrefix) + e.what());
  }
}

// Works like ShowSmallBanner on the medium slots. A std::exception thrown along the way is logged
// and does not reach the caller.
void AdmobAdsManager::ShowMediumBanner(BannerPosition position) {
  if (!GetAdsStatus() || !isAdmobInitialized || AdTypes != AdType::Ad) return;
  try {
    Tier tier = MediumBannerTiers().Current();
    static constexpr GA kReports[] = {GA::ShowMediumBanner_H_Ecpm, GA::ShowMediumBanner_M_Ecpm, GA::ShowMediumBanner_L_Ecpm};
    Logging::Log(Line(kMedium, std::string("ShowCall_") + Suffix(tier)));
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    std::shared_ptr<ads_sdk::BannerView> view = MediumSlot(tier);
    if (!view) return;
    Logging::Log(Line(kMedium, std::string("WillDisplay_") + Suffix(tier)));
    MediumBannerLoadOrShow();
    view->SetPosition(static_cast<ads_sdk::AdPosition>(position));
  } catch (const std::exception& e) {
    Logging::Log(std::string(kMedium.errorPrefix) + e.what());
  }
}

void AdmobAdsManager::SmallBannerLoadOrShow() {
  std::shared_ptr<ads_sdk::BannerView> view = SmallSlot(SmallBannerTiers().Current());
  if (!view) return;
  // The three tiers share smallBannerStatus. After High's no fill it is NoInventory, so the next
  // show requests an ad for the Medium view.
  if (smallBannerStatus != AdLoadingStatus::Loaded) view->LoadAd(AdRequest{});
  // Called whether or not an ad has arrived: OnBannerLoaded does not call Show, so a view still
  // waiting for its ad must be made visible here.
  view->Show();
}

void AdmobAdsManager::MediumBannerLoadOrShow() {
  std::shared_ptr<ads_sdk::BannerView> view = MediumSlot(MediumBannerTiers().Current());
  if (!view) return;
  // A no fill leaves this status at NotLoaded, where the small banner's becomes NoInventory;
  // either value leads to a new request.
  if (mediumBannerStatus != AdLoadingStatus::Loaded) view->LoadAd(AdRequest{});
  view->Show();
}

// Goes through all three slots, because after a fallback the visible view may not be the current
// tier's. Unlike the show calls it checks no ad conditions, so a banner can still be hidden once
// GetAdsStatus returns false.
void AdmobAdsManager::HideSmallBanner() {
  for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
    if (!SmallSlot(t)) continue;
    Logging::Log(Line(kSmall, "Hide"));
    SmallSlot(t)->Hide();
  }
}

// Hiding keeps the views in their slots, so a later ShowMediumBanner can use the same view again.
void AdmobAdsManager::HideMediumBanner() {
  for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
    if (!MediumSlot(t)) continue;
    Logging::Log(Line(kMedium, "Hide"));
    MediumSlot(t)->Hide();
  }
}

// Connects the view's events to the tier handlers of its kind. Each handler receives only the tier
// and decides for itself whether that tier still counts.
void AdmobAdsManager::RegisterBannerEventHandlers(const std::shared_ptr<ads_sdk::BannerView>& view, AD_R_T tier,
                                                  bool isMediumbanner) {
  // Held weakly, so an event that arrives after the manager is gone is logged and then dropped.
  std::weak_ptr<AdmobAdsManager> weak = Weak();
  // The view holds these handlers, so a shared_ptr to itself inside one would keep it alive for
  // good.
  std::weak_ptr<ads_sdk::BannerView> weakView = view;
  auto call = [weak, tier, isMediumbanner](void (AdmobAdsManager::*small)(AD_R_T), void (AdmobAdsManager::*medium)(AD_R_T)) {
    if (auto m = weak.lock()) ((*m).*(isMediumbanner ? medium : small))(tier);
  };
  view->OnBannerAdLoaded += [weakView, call] {
    auto v = weakView.lock();
    Logging::Log("Banner view loaded an ad with response : " + (v ? v->GetResponseInfo().ToString() : std::string()));
    call(&AdmobAdsManager::OnBannerLoaded, &AdmobAdsManager::OnMediumBannerLoaded);
  };
  view->OnBannerAdLoadFailed += [call](ads_sdk::AdError error) {
    engine::Log::Error("Banner view failed to load an ad with error : " + error.ToString());
    call(&AdmobAdsManager::OnBannerFailedToLoad, &AdmobAdsManager::OnMediumBannerFailedToLoad);
  };
  LogPlainAdEvents(*view, "Banner view");
  view->OnAdFullScreenContentOpened += [call] {
    Logging::Log("Banner view full screen content opened.");
    call(&AdmobAdsManager::OnBannerOpened, &AdmobAdsManager::OnMediumBannerOpened);
  };
  view->OnAdFullScreenContentClosed += [call] {
    Logging::Log("Banner view full screen content closed.");
    call(&AdmobAdsManager::OnBannerAdClosed, &AdmobAdsManager::OnMediumBannerAdClosed);
  };
}

// --- small banner tier handlers -----------------------------------------------------------------

void AdmobAdsManager::OnBannerLoaded(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = SmallBannerTiers();
    // A late event from a tier the waterfall has left is ignored; otherwise it would mark the
    // shared status Loaded for a view that is not the current one.
    if (!tiers.IsCurrent(tier)) return;
    smallBannerStatus = AdLoadingStatus::Loaded;
    Logging::Log(Line(kSmall, std::string("Loaded_") + Suffix(tier)));
    static constexpr GA kReports[] = {GA::SmallBannerLoaded_H_Ecpm, GA::SmallBannerLoaded_M_Ecpm, GA::SmallBannerLoaded_L_Ecpm};
    switch (tier) {
      case Tier::High:
        tiers.Set(Tier::High);
        AdmobGA_Helper::GA_Log(kReports[0]);
        // High has filled, so the fallback entry its load added is taken out and no longer waits
        // for a Raise.
        SmallBannerMediumECPM.Unsubscribe(m, LoadOperation::SmallBanner);
        // From here LoadSmallBanner returns early, which keeps it from replacing the filled view.
        isSmallBannerLoaded = true;
        break;
      case Tier::Medium:
        AdmobGA_Helper::GA_Log(kReports[1]);
        SmallBannerLowEcpm.Unsubscribe(m, LoadOperation::SmallBanner);
        isSmallBannerLoaded = true;
        tiers.Set(Tier::Medium);
        break;
      case Tier::Low:
        AdmobGA_Helper::GA_Log(kReports[2]);
        tiers.Set(Tier::Low);
        isSmallBannerLoaded = true;
        break;
    }
  });
}

// Moves the waterfall from High to Medium, Medium to Low, or Low back to High. The first two moves
// raise the next tier's notification, to which the failing tier's load subscribed.
void AdmobAdsManager::OnBannerFailedToLoad(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager&) {
    Tiers tiers = SmallBannerTiers();
    if (!tiers.IsCurrent(tier)) return;
    smallBannerStatus = AdLoadingStatus::NoInventory;
    Logging::Log(Line(kSmall, std::string("NoInventory_") + Suffix(tier) + " :: Failed"));
    static constexpr GA kReports[] = {GA::SmallBannerNoInventory_H_Ecpm, GA::SmallBannerNoInventory_M_Ecpm,
                                      GA::SmallBannerNoInventory_L_Ecpm};
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    // Cleared before Raise, because LoadSmallBanner returns early while it is true.
    isSmallBannerLoaded = false;
    if (tier == Tier::High) {
      // Set before Raise, so a load started by the notification reads Medium as current and
      // creates the Medium view.
      tiers.Set(Tier::Medium);
      if (!SmallBannerMediumECPM.empty()) SmallBannerMediumECPM.Raise();
    } else if (tier == Tier::Medium) {
      tiers.Set(Tier::Low);
      if (!SmallBannerLowEcpm.empty()) SmallBannerLowEcpm.Raise();
    } else {
      // Nothing is raised after Low, so a run of no fills ends here instead of going round again.
      tiers.Set(Tier::High);
    }
  });
}

// Comes from OnAdFullScreenContentOpened, so the Displayed report counts full-screen openings, not
// calls to ShowSmallBanner.
void AdmobAdsManager::OnBannerOpened(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    if (!SmallBannerTiers().IsCurrent(tier)) return;
    Logging::Log(Line(kSmall, std::string("Displayed_") + Suffix(tier)));
    static constexpr GA kReports[] = {GA::SmallBannerDisplayed_H_Ecpm, GA::SmallBannerDisplayed_M_Ecpm,
                                      GA::SmallBannerDisplayed_L_Ecpm};
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    if (tier == Tier::High) SmallBannerMediumECPM.Unsubscribe(m, LoadOperation::SmallBanner);
    if (tier == Tier::Medium) SmallBannerLowEcpm.Unsubscribe(m, LoadOperation::SmallBanner);
  });
}

// Runs when full-screen content closes and returns the waterfall to High. The view is neither
// destroyed nor hidden here.
void AdmobAdsManager::OnBannerAdClosed(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = SmallBannerTiers();
    if (!tiers.IsCurrent(tier)) return;
    Logging::Log(Line(kSmall, std::string("Closed_") + Suffix(tier)));
    static constexpr GA kReports[] = {GA::SmallBannerClosed_H_Ecpm, GA::SmallBannerClosed_M_Ecpm, GA::SmallBannerClosed_L_Ecpm};
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    if (tier == Tier::High) SmallBannerMediumECPM.Unsubscribe(m, LoadOperation::SmallBanner);
    if (tier == Tier::Medium) SmallBannerLowEcpm.Unsubscribe(m, LoadOperation::SmallBanner);
    tiers.Set(Tier::High);
  });
}

// --- medium banner tier handlers ----------------------------------------------------------------

void AdmobAdsManager::OnMediumBannerLoaded(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = MediumBannerTiers();
    // As with the small banner, only the current tier may change the status that all three tiers
    // share.
    if (!tiers.IsCurrent(tier)) return;
    mediumBannerStatus = AdLoadingStatus::Loaded;
    static constexpr GA kReports[] = {GA::MediumBannerLoaded_H_Ecpm, GA::MediumBannerLoaded_M_Ecpm,
                                      GA::MediumBannerLoaded_L_Ecpm};
    if (tier != Tier::Low) Logging::Log(Line(kMedium, std::string("Loaded_") + Suffix(tier)));  // Low logs nothing
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    if (tier == Tier::High) MediumbannerMediumEcpm.Unsubscribe(m, LoadOperation::MediumBanner);
    if (tier == Tier::Medium) MediumbannerLowEcpm.Unsubscribe(m, LoadOperation::MediumBanner);
    if (tier == Tier::Low) {
      tiers.Set(Tier::Low);
      isMediumBannerLoaded = true;
    } else {
      isMediumBannerLoaded = true;
      tiers.Set(tier);
    }
  });
}

// Falls back in the same order as the small banner. Each branch sets the tier and clears the flag
// ahead of any Raise, so LoadMediumBanner sees the new tier and is not stopped by the flag.
void AdmobAdsManager::OnMediumBannerFailedToLoad(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager&) {
    Tiers tiers = MediumBannerTiers();
    if (!tiers.IsCurrent(tier)) return;
    mediumBannerStatus = AdLoadingStatus::NotLoaded;
    Logging::Log(Line(kMedium, std::string("NoInventory_") + Suffix(tier) + " :: Failed"));
    static constexpr GA kReports[] = {GA::MediumBannerNoInventory_H_Ecpm, GA::MediumBannerNoInventory_M_Ecpm,
                                      GA::MediumBannerNoInventory_L_Ecpm};
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    if (tier == Tier::High) {
      tiers.Set(Tier::Medium);
      isMediumBannerLoaded = false;
      if (!MediumbannerMediumEcpm.empty()) MediumbannerMediumEcpm.Raise();
    } else if (tier == Tier::Medium) {
      tiers.Set(Tier::Low);
      isMediumBannerLoaded = false;
      if (!MediumbannerLowEcpm.empty()) MediumbannerLowEcpm.Raise();
    } else {
      tiers.Set(Tier::High);
      isMediumBannerLoaded = false;
    }
  });
}

// Reports the opening and removes the tier's fallback entry; the current tier is the same
// afterwards.
void AdmobAdsManager::OnMediumBannerOpened(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = MediumBannerTiers();
    if (!tiers.IsCurrent(tier)) return;
    Logging::Log(Line(kMedium, std::string("Displayed_") + Suffix(tier)));
    static constexpr GA kReports[] = {GA::MediumBannerDisplayed_H_Ecpm, GA::MediumBannerDisplayed_M_Ecpm,
                                      GA::MediumBannerDisplayed_L_Ecpm};
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    if (tier == Tier::High) {
      MediumbannerMediumEcpm.Unsubscribe(m, LoadOperation::MediumBanner);
      tiers.Set(Tier::High);
    } else if (tier == Tier::Medium) {
      MediumbannerLowEcpm.Unsubscribe(m, LoadOperation::MediumBanner);
    } else {
      tiers.Set(Tier::Low);
    }
  });
}

void AdmobAdsManager::OnMediumBannerAdClosed(AD_R_T tier) {
  OnMain(Weak(), [tier](AdmobAdsManager& m) {
    Tiers tiers = MediumBannerTiers();
    if (!tiers.IsCurrent(tier)) return;
    // The text carries no tier, unlike the small banner's, so only the analytics report below
    // tells which tier closed.
    Logging::Log(Line(kMedium, "Closed"));
    static constexpr GA kReports[] = {GA::MediumBannerClosed_H_Ecpm, GA::MediumBannerClosed_M_Ecpm,
                                      GA::MediumBannerClosed_L_Ecpm};
    AdmobGA_Helper::GA_Log(kReports[I(tier)]);
    if (tier == Tier::High) MediumbannerMediumEcpm.Unsubscribe(m, LoadOperation::MediumBanner);
    if (tier == Tier::Medium) MediumbannerLowEcpm.Unsubscribe(m, LoadOperation::MediumBanner);
    tiers.Set(Tier::High);
  });
}
