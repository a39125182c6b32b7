/*
 * Carries full-screen ads from load to close. A load yields a new ad or an error through its
 * callback; BeginShow then uses up the ad's single show, puts it on screen through the network and
 * starts a dwell timer. The ad ends by that timer, an earlier Close or a FailToShow. The on-screen
 * and reward state is not locked, so it must be touched on the callback thread only.
 */
#include "full_screen_ad.h"

namespace ads_sdk {

namespace {

const char* kOwnAdapter = kOwnAdapterClass;

template <class Ad>
void LoadFor(FullScreenFormat format, const std::string& unitId, LoadCallback<Ad> callback) {
  AdNetwork* n = AdNetwork::Current();
  if (n == nullptr) return;
  // Failed requests are counted too, and they also use up a response number: if the first load
  // fails, the next ad gets "response-2".
  n->CountRequest(unitId);
  std::optional<AdError> error = n->LoadErrorFor(unitId);
  uint64_t number = n->NextResponseNumber();
  n->callbackThread().After(n->latency(), [format, unitId, error, number, callback = std::move(callback)] {
    if (!error) {
      ResponseInfo info{"response-" + std::to_string(number), kOwnAdapter};
      callback(std::make_shared<Ad>(format, unitId, info), nullptr);
    } else {
      // The error lives in this queued closure, so the callback must copy it if it needs it after
      // returning.
      callback(nullptr, &*error);
    }
  });
}

}  // namespace

FullScreenAd::FullScreenAd(FullScreenFormat format, std::string unitId, ResponseInfo info)
    : format_(format), unitId_(std::move(unitId)), info_(std::move(info)) {}

// Only prevents a later show; an ad already on screen stays there until it is closed.
void FullScreenAd::Destroy() {
  destroyed_ = true;
  canShow_ = false;
}

void FullScreenAd::BeginShow(std::function<void(Reward)> onReward) {
  AdNetwork* n = AdNetwork::Current();
  if (n == nullptr) return;
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  // The exchange tests and claims the show in one step, so of two simultaneous calls just one goes
  // on. A show that then fails has used up the ad as well.
  if (!canShow_.exchange(false)) {
    n->callbackThread().After(0, [self] {
      self->OnAdFullScreenContentFailed.Raise(AdError{2, "The ad has already been shown or was destroyed."});
    });
    return;
  }
  ShowOutcome outcome = n->ShowOutcomeOf(unitId_);
  double dwell = n->DwellOf(format_);
  n->callbackThread().After(0, [self, n, outcome, dwell, onReward = std::move(onReward)]() mutable {
    if (outcome == ShowOutcome::Fail) {
      self->OnAdFullScreenContentFailed.Raise(AdError{1, "The ad could not be shown."});
      return;
    }
    self->onReward_ = std::move(onReward);
    self->rewarded_ = false;
    self->onScreen_ = true;
    // The number ties the dwell timer below to this show.
    uint64_t show = ++self->shows_;
    n->SetOnScreen(self);
    self->OnAdFullScreenContentOpened.Raise();
    self->OnAdImpressionRecorded.Raise();
    self->OnAdPaid.Raise(AdValue{1500, "USD"});
    n->callbackThread().After(dwell, [self, show] { self->DwellEnded(show); });
  });
}

void FullScreenAd::DwellEnded(uint64_t show) {
  if (!onScreen_ || show != shows_) return;  // closed earlier
  AdNetwork* n = AdNetwork::Current();
  bool rewardFirst = n == nullptr || n->rewardOrder() == RewardOrder::BeforeClose;
  // A finished video earns its reward once, before or after the close as the network reports it.
  bool earns = format_ == FullScreenFormat::Rewarded && !rewarded_ && onReward_;
  // `earns` was settled while the ad was on screen. A viewer who closes a 10 s video at 4 s gets
  // nothing here, because the timer then returns at the first check.
  if (earns && rewardFirst) EarnReward();
  Close();
  if (earns && !rewardFirst) {
    // EarnReward refuses once the ad is off screen, so a reward after the close is marked and paid
    // directly.
    rewarded_ = true;
    onReward_(Reward{"coins", 10});
  }
}

void FullScreenAd::Close() {
  if (!onScreen_) return;
  // State and network are cleared before the event, so a handler already finds the screen free and
  // a second Close does nothing.
  onScreen_ = false;
  if (AdNetwork* n = AdNetwork::Current()) n->ClearOnScreen(this);
  OnAdFullScreenContentClosed.Raise();
}

void FullScreenAd::Click() {
  if (onScreen_) OnAdClicked.Raise();
}

void FullScreenAd::EarnReward() {
  if (!onScreen_ || rewarded_ || !onReward_) return;
  // Set before the call so that a handler that re-enters cannot earn the reward twice.
  rewarded_ = true;
  onReward_(Reward{"coins", 10});
}

void FullScreenAd::FailToShow(const AdError& error) {
  if (!onScreen_) return;
  onScreen_ = false;
  if (AdNetwork* n = AdNetwork::Current()) n->ClearOnScreen(this);
  OnAdFullScreenContentFailed.Raise(error);
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback<InterstitialAd> callback) {
  LoadFor<InterstitialAd>(FullScreenFormat::Interstitial, unitId, std::move(callback));
}
void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback<RewardedAd> callback) {
  LoadFor<RewardedAd>(FullScreenFormat::Rewarded, unitId, std::move(callback));
}
void AppOpenAd::Load(const std::string& unitId, const AdRequest&, LoadCallback<AppOpenAd> callback) {
  LoadFor<AppOpenAd>(FullScreenFormat::AppOpen, unitId, std::move(callback));
}

}  // namespace ads_sdk
