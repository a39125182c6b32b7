/*
 * Gives the progress rules their access to the current PrefStore, which is looked up on each call
 * and not kept here.
 */
#include "keys.h"

#include "engine/check.h"
#include "prefs/pref_store.h"

namespace progress {

std::string UnlockBusKey(int bus) { return "UnlockBus" + std::to_string(bus); }

namespace {
prefs::PrefStore* Store() {
  // Callers still test the result for null: reads then give 0, the same as an unset key, and
  // writes are dropped.
  prefs::PrefStore* store = prefs::PrefStore::Current();
  ENGINE_EXPECT(store != nullptr, "progress read or written before the game opened its PrefStore");
  return store;
}
}  // namespace

int Read(std::string_view key) {
  prefs::PrefStore* store = Store();
  return store ? store->GetInt(key, 0) : 0;
}

EventTransaction::EventTransaction() : transaction_(Store()) {}

void Write(std::string_view key, int value) {
  if (prefs::PrefStore* store = Store()) store->SetInt(key, value);
}

}  // namespace progress
