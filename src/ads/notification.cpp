/*
 * Keeps an ordered list of load operations, each paired with a handle to its ad interface, and
 * runs them through RunLoad when raised. The JSON form carries only the number of entries, not the
 * entries themselves.
 */
#include "notification.h"

#include "engine/json_reader.h"
#include "mediation_handler.h"

void Notification::Subscribe(MediationHandler& handler, LoadOperation op) {
  entries_.push_back(Entry{handler.Self<MediationHandler>(), op});
}

void Notification::Unsubscribe(MediationHandler& handler, LoadOperation op) {
  engine::Handle<MediationHandler> target = handler.Self<MediationHandler>();
  // Tests before decrementing, since size_t cannot go below zero: with 3 entries i takes 2, 1, 0;
  // with none the body is skipped.
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].op == op && entries_[i].handler.SameAs(target)) {
      entries_.erase(entries_.begin() + static_cast<long>(i));
      return;
    }
  }
}

void RunLoad(MediationHandler& handler, LoadOperation op) {
  switch (op) {
    case LoadOperation::Interstitial: handler.LoadInterstitial(); break;
    case LoadOperation::SmallBanner: handler.LoadSmallBanner(); break;
    case LoadOperation::MediumBanner: handler.LoadMediumBanner(); break;
    case LoadOperation::RewardedVideo: handler.LoadRewardedVideo(); break;
  }
}

void Notification::Raise() const {
  // An entry's load may subscribe more entries: raise the list as it was.
  std::vector<Entry> raised = entries_;
  for (const Entry& e : raised) {
    // An empty handle, as in the entries OfSize makes, is skipped.
    if (MediationHandler* h = e.handler.Get()) RunLoad(*h, e.op);
  }
}

void engine::FieldTraits<Notification>::Read(Notification& slot, const Json& v, const RefContext&) {
  // The sign is tested before the conversion to size_t, where -1 would become a huge count.
  if (!v.is_number_integer() || v.get<long long>() < 0) throw FieldError("a notification is its number of entries");
  slot = Notification::OfSize(v.get<size_t>());
}

void engine::FieldTraits<Notification>::Write(const Notification& slot, Json& out) { out = slot.size(); }
