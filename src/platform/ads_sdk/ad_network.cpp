/*
 * Simulates an ad network: stored settings decide how each load or show turns out, and worker_
 * delivers the results later. Constructing an AdNetwork hooks it into the world's worker list,
 * pointer overlays and focus events and makes it the current one, which the static entry points
 * then look up. Pointer presses are matched to the part of an ad under them and become actions
 * queued on worker_, not run in the caller. mutex_ guards the settings, counters, screen state and
 * subscriptions; it is not recursive, so a method that locks it must not be called while it is
 * held.
 */
#include "ad_network.h"

#include "banner_view.h"
#include "engine/engine_world.h"
#include "engine/event_system.h"
#include "full_screen_ad.h"
#include "screen_layout.h"

namespace ads_sdk {

namespace {
AdNetwork* gCurrent = nullptr;
}  // namespace

// previous_ takes the old gCurrent before the last line replaces it, so networks can nest and the
// destructor can hand the role back.
AdNetwork::AdNetwork(engine::EngineWorld& world) : world_(world), previous_(gCurrent) {
  adapters_ = {{kOwnAdapterClass, AdapterStatus{AdapterStatus::State::Ready, "Ready.", 0}}};
  world_.AddWorker(&worker_);
  world_.events().AddOverlay(this);
  focusListener_ = world_.application().AddFocusListener(
      [this](bool background) { RaiseAppState(background ? AppState::Background : AppState::Foreground); });
  gCurrent = this;
}

AdNetwork::~AdNetwork() {
  // Detaches in the reverse of the constructor's order, so focus changes and pointers stop
  // arriving before the worker is withdrawn.
  world_.application().RemoveFocusListener(focusListener_);
  world_.events().RemoveOverlay(this);
  world_.RemoveWorker(&worker_);
  if (gCurrent == this) gCurrent = previous_;
}

AdNetwork* AdNetwork::Current() { return gCurrent; }

void AdNetwork::SetFill(const std::string& unitId, Fill fill) {
  std::lock_guard lock(mutex_);
  fill_[unitId] = fill;
}
void AdNetwork::SetShowOutcome(const std::string& unitId, ShowOutcome outcome) {
  std::lock_guard lock(mutex_);
  show_[unitId] = outcome;
}
// A negative latency is stored as 0, which makes results due at once.
void AdNetwork::SetLatency(double seconds) {
  std::lock_guard lock(mutex_);
  latency_ = seconds < 0 ? 0 : seconds;
}
void AdNetwork::SetDwell(FullScreenFormat format, double seconds) {
  std::lock_guard lock(mutex_);
  dwell_[format] = seconds < 0 ? 0 : seconds;
}
void AdNetwork::SetRewardOrder(RewardOrder order) {
  std::lock_guard lock(mutex_);
  rewardOrder_ = order;
}
void AdNetwork::SetAdapters(std::vector<std::pair<std::string, AdapterStatus>> adapters) {
  std::lock_guard lock(mutex_);
  adapters_ = std::move(adapters);
}
// A unit that was never configured counts as filling. The lookup uses find, so asking about a unit
// does not add it to the map.
Fill AdNetwork::FillOf(const std::string& unitId) const {
  std::lock_guard lock(mutex_);
  auto it = fill_.find(unitId);
  return it == fill_.end() ? Fill::Fill : it->second;
}
// The checks run from the general to the particular: being offline wins over an empty id, and both
// win over the configured fill. An empty id while offline therefore gives code 2, not 1. No lock
// is held here, because FillOf takes it.
std::optional<AdError> AdNetwork::LoadErrorFor(const std::string& unitId) const {
  if (world_.device().reachability() == engine::NetworkReachability::NotReachable) return AdError{2, "Network error."};
  if (unitId.empty()) return AdError{1, "Invalid request: no ad-unit id."};
  switch (FillOf(unitId)) {
    case Fill::Fill: return std::nullopt;
    case Fill::NoFill: return AdError{3, "No fill."};
    case Fill::Error: break;
  }
  return AdError{0, "Internal error."};
}

ShowOutcome AdNetwork::ShowOutcomeOf(const std::string& unitId) const {
  std::lock_guard lock(mutex_);
  auto it = show_.find(unitId);
  return it == show_.end() ? ShowOutcome::Ok : it->second;
}
double AdNetwork::latency() const {
  std::lock_guard lock(mutex_);
  return latency_;
}
double AdNetwork::DwellOf(FullScreenFormat format) const {
  std::lock_guard lock(mutex_);
  // at() finds an entry for each of the three formats because dwell_ starts with all of them and
  // SetDwell only overwrites.
  return dwell_.at(format);
}
RewardOrder AdNetwork::rewardOrder() const {
  std::lock_guard lock(mutex_);
  return rewardOrder_;
}
std::vector<std::pair<std::string, AdapterStatus>> AdNetwork::adapters() const {
  std::lock_guard lock(mutex_);
  return adapters_;
}

void AdNetwork::CountRequest(const std::string& unitId) {
  std::lock_guard lock(mutex_);
  ++requests_[unitId];
}
uint64_t AdNetwork::RequestsFor(const std::string& unitId) const {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(unitId);
  return it == requests_.end() ? 0 : it->second;
}
uint64_t AdNetwork::NextResponseNumber() {
  std::lock_guard lock(mutex_);
  // Increments before returning, so the first number handed out is 1.
  return ++responses_;
}

void AdNetwork::SetOnScreen(const std::shared_ptr<FullScreenAd>& ad) {
  std::lock_guard lock(mutex_);
  onScreen_ = ad;
  ++onScreenChanges_;
  world_.application().SetCovered(onScreen_ != nullptr);
}
std::shared_ptr<FullScreenAd> AdNetwork::OnScreen() const {
  std::lock_guard lock(mutex_);
  return onScreen_;
}
void AdNetwork::ClearOnScreen(const FullScreenAd* ad) {
  std::lock_guard lock(mutex_);
  // Only the ad that holds the screen may clear it; an ad that ends after another has taken its
  // place must not uncover the game.
  if (onScreen_.get() != ad) return;
  onScreen_.reset();
  ++onScreenChanges_;
  world_.application().SetCovered(false);
}

AdNetwork::Pressed AdNetwork::PartAt(engine::Vec2 at) const {
  // A full-screen ad hides the banners from the pointer: each point then yields part 1, 2 or 3,
  // and the banners are not looked at.
  if (OnScreen()) {
    FullScreenCard card = CardOnScreen();
    // The close button lies inside the card, so it has to be tested first or a press on it would
    // count as a click on the ad.
    if (card.close.Contains(at)) return {1, {}};
    return {card.card.Contains(at) ? 2 : 3, {}};
  }
  std::vector<std::shared_ptr<BannerView>> banners = Banners();
  // Goes from newest to oldest, so where banners overlap the newest one takes the press.
  for (auto it = banners.rbegin(); it != banners.rend(); ++it)
    if ((*it)->visible() && BannerOnScreen((*it)->size(), (*it)->position()).Contains(at)) return {4, (*it)->size()};
  return {0, {}};
}

// `what` may be null when the caller needs only the yes or no. The ad is fetched again for its
// name, since the callback thread may have cleared it after PartAt looked.
bool AdNetwork::Covers(engine::Vec2 at, std::string* what) const {
  Pressed part = PartAt(at);
  if (what != nullptr) {
    if (part.part == 4) *what = "a banner ad";
    else if (std::shared_ptr<FullScreenAd> ad = OnScreen()) *what = "the full-screen ad of " + ad->unitId();
  }
  return part.part != 0;
}

void AdNetwork::OnPointerDown(int pointer, engine::Vec2 at) { pressed_[pointer] = PartAt(at); }

void AdNetwork::OnPointerUp(int pointer, engine::Vec2 at) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  Pressed down = it->second;
  // The press is forgotten whatever follows, so one press gives at most one click.
  pressed_.erase(it);
  // A click: released on the part it pressed.
  Pressed up = PartAt(at);
  // The layer may have changed between press and release. If a full-screen ad opens over a pressed
  // banner, the parts are 4 and 1 to 3, and nothing is clicked. Two banners count as the same part
  // only if their sizes match.
  if (up.part != down.part || (down.part == 4 && !(up.size.width == down.size.width && up.size.height == down.size.height))) return;
  if (down.part == 1) CloseOnScreen();
  else if (down.part == 2) ClickOnScreen();
  else if (down.part == 4) ClickBanner(down.size);
}

// Changes in the layer alter this number, so a caller can compare it with an earlier value. With
// no full-screen change so far and one banner, it is 1 while hidden and 7 + 1 = 8 when shown at
// Bottom.
uint64_t AdNetwork::version() const {
  // What the layer covers: the full-screen ad and the banners shown, and where.
  uint64_t v;
  {
    std::lock_guard lock(mutex_);
    v = onScreenChanges_ * 1000003u;
  }
  for (const auto& b : Banners())
    v = v * 31 + (b->visible() ? 7u + static_cast<uint64_t>(b->position()) : 1u);
  return v;
}

void AdNetwork::AddBanner(const std::shared_ptr<BannerView>& view) {
  std::lock_guard lock(mutex_);
  // The network holds banners weakly, so expired entries are dropped here to keep the list from
  // growing with each new view.
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
  banners_.push_back(view);
}
std::vector<std::shared_ptr<BannerView>> AdNetwork::Banners() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& w : banners_)
    if (auto v = w.lock()) out.push_back(v);
  return out;
}

namespace {
// Queues f for the callback thread and returns at once; true means an ad was there, not that f had
// an effect. The captured pointer keeps the ad alive, and the ad's own methods do nothing if it
// has left the screen by then.
template <class F>
bool ToOnScreen(AdNetwork& n, F f) {
  std::shared_ptr<FullScreenAd> ad = n.OnScreen();
  if (!ad) return false;
  n.callbackThread().After(0, [ad, f] { f(*ad); });
  return true;
}
std::shared_ptr<BannerView> NewestVisible(const AdNetwork& n, const AdSize& size) {
  std::shared_ptr<BannerView> found;
  // Does not stop at the first match: Banners() lists oldest first, so the last match is the
  // newest.
  for (auto& v : n.Banners())
    if (v->visible() && v->size().width == size.width && v->size().height == size.height) found = v;
  return found;
}
}  // namespace

bool AdNetwork::CloseOnScreen() { return ToOnScreen(*this, [](FullScreenAd& ad) { ad.Close(); }); }
bool AdNetwork::RewardOnScreen() { return ToOnScreen(*this, [](FullScreenAd& ad) { ad.EarnReward(); }); }
bool AdNetwork::ClickOnScreen() { return ToOnScreen(*this, [](FullScreenAd& ad) { ad.Click(); }); }
bool AdNetwork::FailOnScreen() {
  return ToOnScreen(*this, [](FullScreenAd& ad) { ad.FailToShow(AdError{1, "The ad could not be shown."}); });
}

bool AdNetwork::ClickBanner(const AdSize& size) {
  std::shared_ptr<BannerView> v = NewestVisible(*this, size);
  if (!v) return false;
  worker_.After(0, [v] {
    v->OnAdClicked.Raise();
    v->OnAdFullScreenContentOpened.Raise();
  });
  return true;
}

bool AdNetwork::CloseBannerOverlay(const AdSize& size) {
  std::shared_ptr<BannerView> v = NewestVisible(*this, size);
  if (!v) return false;
  worker_.After(0, [v] { v->OnAdFullScreenContentClosed.Raise(); });
  return true;
}

uint64_t AdNetwork::SubscribeAppState(std::function<void(AppState)> handler) {
  std::lock_guard lock(mutex_);
  // Ids start at 1, which leaves 0 free for AppStateEventNotifier::Subscribe to return when there
  // is no network.
  uint64_t id = nextSubscription_++;
  appState_[id] = std::move(handler);
  return id;
}
void AdNetwork::UnsubscribeAppState(uint64_t id) {
  std::lock_guard lock(mutex_);
  appState_.erase(id);
}
void AdNetwork::RaiseAppState(AppState state) {
  worker_.After(0, [this, state] {
    std::vector<std::function<void(AppState)>> handlers;
    {
      std::lock_guard lock(mutex_);
      // Handlers are copied under the lock and called after it is released, so a handler may
      // subscribe or unsubscribe without deadlock. One removed during the round is still called in
      // that round.
      for (auto& [id, h] : appState_) handlers.push_back(h);
    }
    for (auto& h : handlers) h(state);
  });
}

void AdNetwork::ToMainThread(std::function<void()> action) { world_.mainThread().Post(std::move(action)); }

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (AdNetwork* n = AdNetwork::Current()) n->ToMainThread(std::move(action));
}

void AdsSdk::Initialize(std::function<void(const InitializationStatus&)> onInitialized) {
  AdNetwork* n = AdNetwork::Current();
  if (n == nullptr) return;
  // The adapter states are taken now; SetAdapters calls made during the latency do not alter what
  // this caller receives.
  InitializationStatus status{n->adapters()};
  n->callbackThread().After(n->latency(), [status, onInitialized] { onInitialized(status); });
}

uint64_t AppStateEventNotifier::Subscribe(std::function<void(AppState)> handler) {
  AdNetwork* n = AdNetwork::Current();
  return n ? n->SubscribeAppState(std::move(handler)) : 0;
}
void AppStateEventNotifier::Unsubscribe(uint64_t id) {
  if (AdNetwork* n = AdNetwork::Current()) n->UnsubscribeAppState(id);
}

}  // namespace ads_sdk
