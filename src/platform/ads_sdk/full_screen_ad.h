#pragma once
// Full-screen ads: interstitial, rewarded video and app-open ad. Each loads for an ad unit, can
// be shown once, may be destroyed, carries response information and raises its events on the
// SDK's callback thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ad_network.h"
#include "ad_types.h"

namespace ads_sdk {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(FullScreenFormat format, std::string unitId, ResponseInfo info);
  virtual ~FullScreenAd() = default;

  bool CanShowAd() const { return canShow_.load(); }
  void Destroy();
  bool destroyed() const { return destroyed_.load(); }
  ResponseInfo GetResponseInfo() const { return info_; }
  FullScreenFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }

  Event<AdValue> OnAdPaid;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<AdError> OnAdFullScreenContentFailed;

  // Callback thread: what happens to an ad on screen.
  void Close();
  void Click();
  void EarnReward();
  void FailToShow(const AdError& error);

 protected:
  // Any thread: starts showing; the outcome arrives on the callback thread.
  void BeginShow(std::function<void(Reward)> onReward);

 private:
  void DwellEnded(uint64_t show);
  FullScreenFormat format_;
  std::string unitId_;
  ResponseInfo info_;
  std::atomic<bool> canShow_{true};
  std::atomic<bool> destroyed_{false};
  // Callback thread only.
  std::function<void(Reward)> onReward_;
  bool rewarded_ = false;
  bool onScreen_ = false;
  uint64_t shows_ = 0;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback<InterstitialAd> callback);
  void Show() { BeginShow(nullptr); }
};

class RewardedAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback<RewardedAd> callback);
  // `onReward` runs on the callback thread when the viewer has earned the reward.
  void Show(std::function<void(Reward)> onReward) { BeginShow(std::move(onReward)); }
};

class AppOpenAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback<AppOpenAd> callback);
  void Show() { BeginShow(nullptr); }
};

}  // namespace ads_sdk
