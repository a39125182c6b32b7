#pragma once
// A fall-back notification of the waterfall: a list of the manager's load operations.
// Subscribing appends (duplicates included); unsubscribing removes the last equal entry;
// raising calls every entry once, in order, through the ad interface.
#include <vector>

#include "engine/engine.h"

class MediationHandler;

// The four formats, named by their load operation.
enum class LoadOperation { Interstitial, SmallBanner, MediumBanner, RewardedVideo };

// Calls the load operation through the interface, so that the implementation's operation runs.
void RunLoad(MediationHandler& handler, LoadOperation op);

class Notification {
 public:
  void Subscribe(MediationHandler& handler, LoadOperation op);
  void Unsubscribe(MediationHandler& handler, LoadOperation op);
  void Raise() const;
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // A list of `count` entries that call nothing: what a scenario value of a count stands for.
  static Notification OfSize(size_t count) {
    Notification n;
    n.entries_.resize(count, Entry{{}, LoadOperation::Interstitial});
    return n;
  }

 private:
  struct Entry {
    engine::Handle<MediationHandler> handler;
    LoadOperation op;
  };
  std::vector<Entry> entries_;
};

// Seen from a scenario: the number of entries.
template <>
struct engine::FieldTraits<Notification> {
  static constexpr const char* kKind = "notification";
  static void Read(Notification& slot, const Json& v, const RefContext&);
  static void Write(const Notification& slot, Json& out);
  static GameObject* Object(const Notification&) { return nullptr; }
};
