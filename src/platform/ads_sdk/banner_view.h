#pragma once
// A banner view: created for an ad unit, a size and a position; requests ads, shows, hides and
// moves on the main thread, and raises its seven events on the SDK's callback thread.
#include <atomic>
#include <memory>
#include <string>

#include "ad_network.h"
#include "ad_types.h"

namespace ads_sdk {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, AdPosition position);
  BannerView(std::string unitId, AdSize size, AdPosition position) : unitId_(std::move(unitId)), size_(size), position_(position) {}

  void LoadAd(const AdRequest& request);
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  void SetPosition(AdPosition position) { position_ = position; }
  void Destroy() { visible_ = false; }

  bool visible() const { return visible_; }
  AdPosition position() const { return position_; }
  AdSize size() const { return size_; }
  const std::string& unitId() const { return unitId_; }
  bool hasAd() const { return hasAd_.load(); }
  ResponseInfo GetResponseInfo() const;

  Event<> OnBannerAdLoaded;
  Event<AdError> OnBannerAdLoadFailed;
  Event<AdValue> OnAdPaid;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;

 private:
  std::string unitId_;
  AdSize size_;
  std::atomic<AdPosition> position_;
  std::atomic<bool> visible_{false};
  std::atomic<bool> hasAd_{false};
  mutable std::mutex mutex_;
  ResponseInfo info_;
};

}  // namespace ads_sdk
