#include "admob_ga_helper.h"

#include <mutex>

#include "engine/log.h"

const engine::EnumInfo& engine::EnumTraits<AdmobGAEvents>::Info() {
  static const EnumInfo info{"AdmobGAEvents", {
      {"Initializing", 0},
      {"Initialized", 1},
      {"LoadInterstitialHighAd", 2},
      {"LoadInterstitialMediumAd", 3},
      {"LoadInterstitialLowAd", 4},
      {"LoadVideoAd_High_ECPM", 5},
      {"LoadVideoAd_Medium_ECPM", 6},
      {"LoadVideoAd_Low_ECPM", 7},
      {"LoadRewardedAd_H_Ecpm", 8},
      {"LoadRewardedAd_M_Ecpm", 9},
      {"LoadRewardedAd_L_Ecpm", 10},
      {"LoadRewardedInterstitialAd", 11},
      {"InterstitialAdLoadedHigh", 12},
      {"InterstitialAdLoadedMedium", 13},
      {"InterstitialAdLoadedLow", 14},
      {"VideoAdLoaded_H_ECPM", 15},
      {"VideoAdLoaded_M_ECPM", 16},
      {"VideoAdLoaded_L_ECPM", 17},
      {"RewardedAdLoaded_H_Ecpm", 18},
      {"RewardedAdLoaded_M_Ecpm", 19},
      {"RewardedAdLoaded_L_Ecpm", 20},
      {"ShowInterstitialAdHigh", 21},
      {"ShowInterstitialAdMedium", 22},
      {"ShowInterstitialAdLow", 23},
      {"ShowVideoAd_H_ECPM", 24},
      {"ShowVideoAd_M_ECPM", 25},
      {"ShowVideoAd_L_ECPM", 26},
      {"ShowRewardedAd_H_Ecpm", 27},
      {"ShowRewardedAd_M_Ecpm", 28},
      {"ShowRewardedAd_L_Ecpm", 29},
      {"ShowRewardedInterstitialAd", 30},
      {"InterstitialAdWillDisplayHigh", 31},
      {"InterstitialAdWillDisplayMedium", 32},
      {"InterstitialAdWillDisplayLow", 33},
      {"VideoAdWillDisplay_H_ECPM", 34},
      {"VideoAdWillDisplay_M_ECPM", 35},
      {"VideoAdWillDisplay_L_ECPM", 36},
      {"RewardedAdWillDisplay_H_Ecpm", 37},
      {"RewardedAdWillDisplay_M_Ecpm", 38},
      {"RewardedAdWillDisplay_L_Ecpm", 39},
      {"RewardedInterstitialAdWillDisplay", 40},
      {"InterstitialAdDisplayedHigh", 41},
      {"InterstitialAdDisplayedMedium", 42},
      {"InterstitialAdDisplayedLow", 43},
      {"VideoAdDisplayed_H_ECPM", 44},
      {"VideoAdDisplayed_M_ECPM", 45},
      {"VideoAdDisplayed_L_ECPM", 46},
      {"RewardedAdDisplayed_H_Ecpm", 47},
      {"RewardedAdDisplayed_M_Ecpm", 48},
      {"RewardedAdDisplayed_L_Ecpm", 49},
      {"RewardedInterstitialAdDisplayed", 50},
      {"InterstitialAdNoInventoryHigh", 51},
      {"InterstitialAdNoInventoryMedium", 52},
      {"InterstitialAdNoInventorylow", 53},
      {"VideoAdNoInventory_H_ECPM", 54},
      {"VideoAdNoInventory_M_ECPM", 55},
      {"VideoAdNoInventory_L_ECPM", 56},
      {"RewardedAdNoInventory_H_ECPM", 57},
      {"RewardedAdNoInventory_M_ECPM", 58},
      {"RewardedAdNoInventory_L_ECPM", 59},
      {"RewardedAdStarted_H_ECPM", 60},
      {"RewardedAdStarted_M_ECPM", 61},
      {"RewardedAdStarted_L_ECPM", 62},
      {"RewardedAdReward_H_ECPM", 63},
      {"RewardedAdReward_M_ECPM", 64},
      {"RewardedAdReward_L_ECPM", 65},
      {"RewardedInterstitialAdReward", 66},
      {"InterstitialAdClicked", 67},
      {"VideoAdClicked", 68},
      {"RewardedAdClicked", 69},
      {"InterstitialAdClosed_High_ECPM", 70},
      {"InterstitialAdClosed_Medium_ECPM", 71},
      {"InterstitialAdClosed_Low_ECPM", 72},
      {"VideoAdClosed_High_ECPM", 73},
      {"VideoAdClosed_Medium_ECPM", 74},
      {"VideoAdClosed_Low_ECPM", 75},
      {"RewardedAdClosed_H_ECPM", 76},
      {"RewardedAdClosed_M_ECPM", 77},
      {"RewardedAdClosed_L_ECPM", 78},
      {"RewardedInterstitialAdClosed", 79},
      {"AdaptersInitialized", 80},
      {"AdaptersNotInitialized", 81},
      {"RewardedAdFailedToShow", 82},
      {"LoadSmallBanner_H_Ecpm", 83},
      {"LoadSmallBanner_M_Ecpm", 84},
      {"LoadSmallBanner_L_Ecpm", 85},
      {"LoadSmallAdaptiveBanner_H_Ecpm", 86},
      {"LoadSmallAdaptiveBanner_M_Ecpm", 87},
      {"LoadSmallAdaptiveBanner_L_Ecpm", 88},
      {"LoadSmallSmartBanner_H_Ecpm", 89},
      {"LoadSmallSmartBanner_M_Ecpm", 90},
      {"LoadSmallSmartBanner_L_Ecpm", 91},
      {"LoadMediumBanner_H_Ecpm", 92},
      {"LoadMediumBanner_M_Ecpm", 93},
      {"LoadMediumBanner_L_Ecpm", 94},
      {"ShowSmallBanner_H_Ecpm", 95},
      {"ShowSmallBanner_M_Ecpm", 96},
      {"ShowSmallBanner_L_Ecpm", 97},
      {"ShowSmallAdaptiveBanner_H_Ecpm", 98},
      {"ShowSmallAdaptiveBanner_M_Ecpm", 99},
      {"ShowSmallAdaptiveBanner_L_Ecpm", 100},
      {"ShowSmallSmartBanner_H_Ecpm", 101},
      {"ShowSmallSmartBanner_M_Ecpm", 102},
      {"ShowSmallSmartBanner_L_Ecpm", 103},
      {"ShowMediumBanner_H_Ecpm", 104},
      {"ShowMediumBanner_M_Ecpm", 105},
      {"ShowMediumBanner_L_Ecpm", 106},
      {"SmallBannerLoaded_H_Ecpm", 107},
      {"SmallBannerLoaded_M_Ecpm", 108},
      {"SmallBannerLoaded_L_Ecpm", 109},
      {"SmallAdaptiveBannerLoaded_H_Ecpm", 110},
      {"SmallAdaptiveBannerLoaded_M_Ecpm", 111},
      {"SmallAdaptiveBannerLoaded_L_Ecpm", 112},
      {"SmallSmartBannerLoaded_H_Ecpm", 113},
      {"SmallSmartBannerLoaded_M_Ecpm", 114},
      {"SmallSmartBannerLoaded_L_Ecpm", 115},
      {"MediumBannerLoaded_H_Ecpm", 116},
      {"MediumBannerLoaded_M_Ecpm", 117},
      {"MediumBannerLoaded_L_Ecpm", 118},
      {"SmallBannerNoInventory_H_Ecpm", 119},
      {"SmallBannerNoInventory_M_Ecpm", 120},
      {"SmallBannerNoInventory_L_Ecpm", 121},
      {"SmallAdaptiveBannerNoInventory_H_Ecpm", 122},
      {"SmallAdaptiveBannerNoInventory_M_Ecpm", 123},
      {"SmallAdaptiveBannerNoInventory_L_Ecpm", 124},
      {"SmallSmartBannerNoInventory_H_Ecpm", 125},
      {"SmallSmartBannerNoInventory_M_Ecpm", 126},
      {"SmallSmartBannerNoInventory_L_Ecpm", 127},
      {"MediumBannerNoInventory_H_Ecpm", 128},
      {"MediumBannerNoInventory_M_Ecpm", 129},
      {"MediumBannerNoInventory_L_Ecpm", 130},
      {"SmallBannerDisplayed_H_Ecpm", 131},
      {"SmallBannerDisplayed_M_Ecpm", 132},
      {"SmallBannerDisplayed_L_Ecpm", 133},
      {"SmallAdaptiveBannerDisplayed_H_Ecpm", 134},
      {"SmallAdaptiveBannerDisplayed_M_Ecpm", 135},
      {"SmallAdaptiveBannerDisplayed_L_Ecpm", 136},
      {"SmallSmartBannerDisplayed_H_Ecpm", 137},
      {"SmallSmartBannerDisplayed_M_Ecpm", 138},
      {"SmallSmartBannerDisplayed_L_Ecpm", 139},
      {"MediumBannerDisplayed_H_Ecpm", 140},
      {"MediumBannerDisplayed_M_Ecpm", 141},
      {"MediumBannerDisplayed_L_Ecpm", 142},
      {"SmallBannerClicked", 143},
      {"SmallAdaptiveBannerClicked", 144},
      {"SmallSmartBannerClicked", 145},
      {"MediumBannerClicked", 146},
      {"SmallBannerClosed_H_Ecpm", 147},
      {"SmallBannerClosed_M_Ecpm", 148},
      {"SmallBannerClosed_L_Ecpm", 149},
      {"SmallAdaptiveBannerClosed_H_Ecpm", 150},
      {"SmallAdaptiveBannerClosed_M_Ecpm", 151},
      {"SmallAdaptiveBannerClosed_L_Ecpm", 152},
      {"SmallSmartBannerClosed_H_Ecpm", 153},
      {"SmallSmartBannerClosed_M_Ecpm", 154},
      {"SmallSmartBannerClosed_L_Ecpm", 155},
      {"MediumBannerClosed_H_Ecpm", 156},
      {"MediumBannerClosed_M_Ecpm", 157},
      {"MediumBannerClosed_L_Ecpm", 158},
      {"SmallBannerOflline", 159},
      {"InterstialOffline", 160},
      {"RewardOFline", 161}
  }};
  return info;
}

namespace {
std::mutex gMutex;
std::vector<AdmobGAEvents>& History() {
  static std::vector<AdmobGAEvents> history;
  return history;
}
}  // namespace

void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
  {
    std::lock_guard lock(gMutex);
    History().push_back(log);
  }
  if (log == AdmobGAEvents::InterstialOffline) engine::Log::Info("Zelk >> Admob_iad_ShowCall_Offline");
}

void AdmobGA_Helper::LogGAEvent(const std::string&) {}

std::vector<AdmobGAEvents> AdmobGA_Helper::Reported() {
  std::lock_guard lock(gMutex);
  return History();
}

void AdmobGA_Helper::ClearReported() {
  std::lock_guard lock(gMutex);
  History().clear();
}
