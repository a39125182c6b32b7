/*
 * Defines the ad steps as one macro list and expands it into an enumeration here and into a name
 * table in the source file, so the two can't drift apart. A step reported through GA_Log is
 * appended to a process-wide history, which Reported hands back as a copy and ClearReported
 * empties. The EnumTraits specialization connects the enumeration to the engine's type registry,
 * which can then show a step by name. To add a step, add one X(...) line to the list; the
 * enumerator and its name both follow from it, and the check on the last two numbers has to be
 * brought into line.
 */
#pragma once
// The vocabulary of the ad manager's steps, reported through AdmobGA_Helper.GA_Log. The steps
// stay on the device: the one visible effect is a log line for an interstitial shown offline.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/type_registry.h"

// The 162 ad steps, numbered 0 to 161 in this order: the one list that the enumeration and its
// names are made from. Member names are exact, irregular spellings included.
#define BUSGAME_ADMOB_GA_EVENTS(X)           \
  X(Initializing)                            \
  X(Initialized)                             \
  X(LoadInterstitialHighAd)                  \
  X(LoadInterstitialMediumAd)                \
  X(LoadInterstitialLowAd)                   \
  X(LoadVideoAd_High_ECPM)                   \
  X(LoadVideoAd_Medium_ECPM)                 \
  X(LoadVideoAd_Low_ECPM)                    \
  X(LoadRewardedAd_H_Ecpm)                   \
  X(LoadRewardedAd_M_Ecpm)                   \
  X(LoadRewardedAd_L_Ecpm)                   \
  X(LoadRewardedInterstitialAd)              \
  X(InterstitialAdLoadedHigh)                \
  X(InterstitialAdLoadedMedium)              \
  X(InterstitialAdLoadedLow)                 \
  X(VideoAdLoaded_H_ECPM)                    \
  X(VideoAdLoaded_M_ECPM)                    \
  X(VideoAdLoaded_L_ECPM)                    \
  X(RewardedAdLoaded_H_Ecpm)                 \
  X(RewardedAdLoaded_M_Ecpm)                 \
  X(RewardedAdLoaded_L_Ecpm)                 \
  X(ShowInterstitialAdHigh)                  \
  X(ShowInterstitialAdMedium)                \
  X(ShowInterstitialAdLow)                   \
  X(ShowVideoAd_H_ECPM)                      \
  X(ShowVideoAd_M_ECPM)                      \
  X(ShowVideoAd_L_ECPM)                      \
  X(ShowRewardedAd_H_Ecpm)                   \
  X(ShowRewardedAd_M_Ecpm)                   \
  X(ShowRewardedAd_L_Ecpm)                   \
  X(ShowRewardedInterstitialAd)              \
  X(InterstitialAdWillDisplayHigh)           \
  X(InterstitialAdWillDisplayMedium)         \
  X(InterstitialAdWillDisplayLow)            \
  X(VideoAdWillDisplay_H_ECPM)               \
  X(VideoAdWillDisplay_M_ECPM)               \
  X(VideoAdWillDisplay_L_ECPM)               \
  X(RewardedAdWillDisplay_H_Ecpm)            \
  X(RewardedAdWillDisplay_M_Ecpm)            \
  X(RewardedAdWillDisplay_L_Ecpm)            \
  X(RewardedInterstitialAdWillDisplay)       \
  X(InterstitialAdDisplayedHigh)             \
  X(InterstitialAdDisplayedMedium)           \
  X(InterstitialAdDisplayedLow)              \
  X(VideoAdDisplayed_H_ECPM)                 \
  X(VideoAdDisplayed_M_ECPM)                 \
  X(VideoAdDisplayed_L_ECPM)                 \
  X(RewardedAdDisplayed_H_Ecpm)              \
  X(RewardedAdDisplayed_M_Ecpm)              \
  X(RewardedAdDisplayed_L_Ecpm)              \
  X(RewardedInterstitialAdDisplayed)         \
  X(InterstitialAdNoInventoryHigh)           \
  X(InterstitialAdNoInventoryMedium)         \
  X(InterstitialAdNoInventorylow)            \
  X(VideoAdNoInventory_H_ECPM)               \
  X(VideoAdNoInventory_M_ECPM)               \
  X(VideoAdNoInventory_L_ECPM)               \
  X(RewardedAdNoInventory_H_ECPM)            \
  X(RewardedAdNoInventory_M_ECPM)            \
  X(RewardedAdNoInventory_L_ECPM)            \
  X(RewardedAdStarted_H_ECPM)                \
  X(RewardedAdStarted_M_ECPM)                \
  X(RewardedAdStarted_L_ECPM)                \
  X(RewardedAdReward_H_ECPM)                 \
  X(RewardedAdReward_M_ECPM)                 \
  X(RewardedAdReward_L_ECPM)                 \
  X(RewardedInterstitialAdReward)            \
  X(InterstitialAdClicked)                   \
  X(VideoAdClicked)                          \
  X(RewardedAdClicked)                       \
  X(InterstitialAdClosed_High_ECPM)          \
  X(InterstitialAdClosed_Medium_ECPM)        \
  X(InterstitialAdClosed_Low_ECPM)           \
  X(VideoAdClosed_High_ECPM)                 \
  X(VideoAdClosed_Medium_ECPM)               \
  X(VideoAdClosed_Low_ECPM)                  \
  X(RewardedAdClosed_H_ECPM)                 \
  X(RewardedAdClosed_M_ECPM)                 \
  X(RewardedAdClosed_L_ECPM)                 \
  X(RewardedInterstitialAdClosed)            \
  X(AdaptersInitialized)                     \
  X(AdaptersNotInitialized)                  \
  X(RewardedAdFailedToShow)                  \
  X(LoadSmallBanner_H_Ecpm)                  \
  X(LoadSmallBanner_M_Ecpm)                  \
  X(LoadSmallBanner_L_Ecpm)                  \
  X(LoadSmallAdaptiveBanner_H_Ecpm)          \
  X(LoadSmallAdaptiveBanner_M_Ecpm)          \
  X(LoadSmallAdaptiveBanner_L_Ecpm)          \
  X(LoadSmallSmartBanner_H_Ecpm)             \
  X(LoadSmallSmartBanner_M_Ecpm)             \
  X(LoadSmallSmartBanner_L_Ecpm)             \
  X(LoadMediumBanner_H_Ecpm)                 \
  X(LoadMediumBanner_M_Ecpm)                 \
  X(LoadMediumBanner_L_Ecpm)                 \
  X(ShowSmallBanner_H_Ecpm)                  \
  X(ShowSmallBanner_M_Ecpm)                  \
  X(ShowSmallBanner_L_Ecpm)                  \
  X(ShowSmallAdaptiveBanner_H_Ecpm)          \
  X(ShowSmallAdaptiveBanner_M_Ecpm)          \
  X(ShowSmallAdaptiveBanner_L_Ecpm)          \
  X(ShowSmallSmartBanner_H_Ecpm)             \
  X(ShowSmallSmartBanner_M_Ecpm)             \
  X(ShowSmallSmartBanner_L_Ecpm)             \
  X(ShowMediumBanner_H_Ecpm)                 \
  X(ShowMediumBanner_M_Ecpm)                 \
  X(ShowMediumBanner_L_Ecpm)                 \
  X(SmallBannerLoaded_H_Ecpm)                \
  X(SmallBannerLoaded_M_Ecpm)                \
  X(SmallBannerLoaded_L_Ecpm)                \
  X(SmallAdaptiveBannerLoaded_H_Ecpm)        \
  X(SmallAdaptiveBannerLoaded_M_Ecpm)        \
  X(SmallAdaptiveBannerLoaded_L_Ecpm)        \
  X(SmallSmartBannerLoaded_H_Ecpm)           \
  X(SmallSmartBannerLoaded_M_Ecpm)           \
  X(SmallSmartBannerLoaded_L_Ecpm)           \
  X(MediumBannerLoaded_H_Ecpm)               \
  X(MediumBannerLoaded_M_Ecpm)               \
  X(MediumBannerLoaded_L_Ecpm)               \
  X(SmallBannerNoInventory_H_Ecpm)           \
  X(SmallBannerNoInventory_M_Ecpm)           \
  X(SmallBannerNoInventory_L_Ecpm)           \
  X(SmallAdaptiveBannerNoInventory_H_Ecpm)   \
  X(SmallAdaptiveBannerNoInventory_M_Ecpm)   \
  X(SmallAdaptiveBannerNoInventory_L_Ecpm)   \
  X(SmallSmartBannerNoInventory_H_Ecpm)      \
  X(SmallSmartBannerNoInventory_M_Ecpm)      \
  X(SmallSmartBannerNoInventory_L_Ecpm)      \
  X(MediumBannerNoInventory_H_Ecpm)          \
  X(MediumBannerNoInventory_M_Ecpm)          \
  X(MediumBannerNoInventory_L_Ecpm)          \
  X(SmallBannerDisplayed_H_Ecpm)             \
  X(SmallBannerDisplayed_M_Ecpm)             \
  X(SmallBannerDisplayed_L_Ecpm)             \
  X(SmallAdaptiveBannerDisplayed_H_Ecpm)     \
  X(SmallAdaptiveBannerDisplayed_M_Ecpm)     \
  X(SmallAdaptiveBannerDisplayed_L_Ecpm)     \
  X(SmallSmartBannerDisplayed_H_Ecpm)        \
  X(SmallSmartBannerDisplayed_M_Ecpm)        \
  X(SmallSmartBannerDisplayed_L_Ecpm)        \
  X(MediumBannerDisplayed_H_Ecpm)            \
  X(MediumBannerDisplayed_M_Ecpm)            \
  X(MediumBannerDisplayed_L_Ecpm)            \
  X(SmallBannerClicked)                      \
  X(SmallAdaptiveBannerClicked)              \
  X(SmallSmartBannerClicked)                 \
  X(MediumBannerClicked)                     \
  X(SmallBannerClosed_H_Ecpm)                \
  X(SmallBannerClosed_M_Ecpm)                \
  X(SmallBannerClosed_L_Ecpm)                \
  X(SmallAdaptiveBannerClosed_H_Ecpm)        \
  X(SmallAdaptiveBannerClosed_M_Ecpm)        \
  X(SmallAdaptiveBannerClosed_L_Ecpm)        \
  X(SmallSmartBannerClosed_H_Ecpm)           \
  X(SmallSmartBannerClosed_M_Ecpm)           \
  X(SmallSmartBannerClosed_L_Ecpm)           \
  X(MediumBannerClosed_H_Ecpm)               \
  X(MediumBannerClosed_M_Ecpm)               \
  X(MediumBannerClosed_L_Ecpm)               \
  X(SmallBannerOflline)                      \
  X(InterstialOffline)                       \
  X(RewardOFline)

// No enumerator has an explicit value, so its number is its position in the list. Inserting,
// removing or moving an entry therefore renumbers every entry after it, and any number kept as a
// plain integer elsewhere would then mean another step. An entry added at the very end leaves the
// existing numbers as they are. The fixed int32_t base sets the size of a value and matches the
// casts in the check below.
enum class AdmobGAEvents : int32_t {
// This form of the macro turns an entry into an enumerator followed by a comma; the comma after
// the last one is allowed in an enumeration. The name is released again right after use, because
// the source file defines the same macro with another body to produce the names.
#define BUSGAME_ADMOB_GA_EVENT(name) name,
  // The list expands to Initializing, Initialized, LoadInterstitialHighAd and so on, which the
  // language numbers 0, 1, 2 onwards.
  BUSGAME_ADMOB_GA_EVENTS(BUSGAME_ADMOB_GA_EVENT)
#undef BUSGAME_ADMOB_GA_EVENT
};
// Stops the build when the length of the list changes without this line being updated. With 162
// entries the last two are 160 and 161; one more entry placed before them would make them 161 and
// 162, and the check would fail. It looks at the final two positions only, so swapping two earlier
// entries, or adding one and removing another ahead of these, passes unnoticed.
static_assert(static_cast<int32_t>(AdmobGAEvents::InterstialOffline) == 160 &&
              static_cast<int32_t>(AdmobGAEvents::RewardOFline) == 161);

// Specializes the engine's trait for this enumeration. It has to be declared before anything makes
// use of EnumTraits<AdmobGAEvents>, which is why it stands in the header directly after the
// enumeration and not in the source file: code that includes this header then sees the
// specialization and not the general template.
template <>
struct engine::EnumTraits<AdmobGAEvents> {
  // Returns a reference to one table that is built on the first call and lives until the process
  // ends, so callers may keep the reference. The names in it are the enumerator spellings, letter
  // for letter, so correcting a spelling in the list also changes the name that is looked up or
  // shown.
  static const EnumInfo& Info();
};

// Has static members only, so no instance is needed to report a step. The history itself is hidden
// in the source file together with its mutex, which leaves these functions as the only way to
// reach it.
class AdmobGA_Helper {
 public:
  // Appends the step on each call, repeats included: reporting Initialized twice leaves two
  // entries, so the history shows how often a step ran as well as the order. Safe to call from
  // several threads at once; the order is then the order in which they obtained the lock.
  static void GA_Log(AdmobGAEvents log);
  // The ad-event sink; nothing leaves the device.
  static void LogGAEvent(const std::string& log);
  // Every value reported in this process, in order (any thread), for checks of the steps.
  static std::vector<AdmobGAEvents> Reported();
  // Empties the history under the same lock. Called before a sequence that is to be checked, it
  // makes Reported return just the steps that follow; copies handed out earlier keep their
  // contents.
  static void ClearReported();
};
