#include "waterfall.h"

#include "progress/progress.h"

const Step& TierRow::On(AdEvent e) const {
  switch (e) {
    case AdEvent::Loaded: return loaded;
    case AdEvent::NoFill: return noFill;
    case AdEvent::Opened: return opened;
    case AdEvent::Closed: return closed;
    case AdEvent::FailedToShow: return failedToShow;
  }
  return failedToShow;
}

Notification* WaterfallBase::Of(Fallback f) const {
  switch (f) {
    case Fallback::ToMedium: return &state_.toMedium;
    case Fallback::ToLow: return &state_.toLow;
    case Fallback::None: break;
  }
  return nullptr;
}

void WaterfallBase::Apply(const Effects& e, AdTier tier, MediationHandler& owner) {
  if (e.status) *table_.status = *e.status;
  if (e.playing) state_.playing = *e.playing;
  if (e.loaded) state_.loaded = *e.loaded;
  if (e.destroyAd) DestroyAd(tier);
  if (Notification* n = Of(e.unsubscribe)) n->Unsubscribe(owner, table_.format);
  if (Notification* n = Of(e.subscribe)) n->Subscribe(owner, table_.format);
  if (e.flags) state_.flags.Set(*e.flags);
  if (e.markInitialized && progress::Read(progress::kRemoveAds) != 1) state_.initialized = true;
  if (e.line) Logging::Log(e.line);
  if (e.report) AdmobGA_Helper::GA_Log(*e.report);
  // The flags, the status and the loaded flag are set by now: the loads the raise calls pass
  // their gates at the new tier.
  if (Notification* n = Of(e.raise); n && !n->empty()) n->Raise();
  if (e.loadAgain) RunLoad(owner, table_.format);
}

void WaterfallBase::Run(AdEvent event, AdTier tier, MediationHandler& owner) {
  const Step& step = Row(tier).On(event);
  // No `always` part moves the flags, so the tier is current before it as after it.
  bool current = state_.flags.IsCurrent(tier);
  Effects always = step.always;
  always.loadAgain = false;
  Apply(always, tier, owner);
  if (current) Apply(step.ifCurrent, tier, owner);
  if (step.always.loadAgain) RunLoad(owner, table_.format);
}
