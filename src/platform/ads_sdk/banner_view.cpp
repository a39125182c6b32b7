/*
 * Creates banner views, registers them with the current network and answers their load requests on
 * its callback thread after the network's latency.
 */
#include "banner_view.h"

namespace ads_sdk {

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, AdPosition position) {
  auto view = std::make_shared<BannerView>(unitId, size, position);
  if (AdNetwork* n = AdNetwork::Current()) n->AddBanner(view);
  return view;
}

ResponseInfo BannerView::GetResponseInfo() const {
  std::lock_guard lock(mutex_);
  return info_;
}

void BannerView::LoadAd(const AdRequest&) {
  AdNetwork* n = AdNetwork::Current();
  if (n == nullptr) return;
  n->CountRequest(unitId_);
  // The outcome is fixed at request time; going offline during the latency does not change it.
  std::optional<AdError> error = n->LoadErrorFor(unitId_);
  uint64_t number = n->NextResponseNumber();
  std::shared_ptr<BannerView> self = shared_from_this();
  n->callbackThread().After(n->latency(), [self, error, number] {
    if (!error) {
      {
        // The lock ends before the events are raised, because a handler may call GetResponseInfo,
        // which takes the same mutex.
        std::lock_guard lock(self->mutex_);
        self->info_ = ResponseInfo{"response-" + std::to_string(number), kOwnAdapterClass};
      }
      self->hasAd_ = true;
      self->OnBannerAdLoaded.Raise();
      // Visibility counts at delivery: a hidden banner loads without an impression or payment.
      if (self->visible_) {
        self->OnAdImpressionRecorded.Raise();
        self->OnAdPaid.Raise(AdValue{300, "USD"});
      }
    } else {
      self->OnBannerAdLoadFailed.Raise(*error);
    }
  });
}

}  // namespace ads_sdk
