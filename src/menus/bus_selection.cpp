/*
 * Runs the bus showroom on two indices: the bus on display, and the selected bus that is shared
 * with the level. Browsing moves the first and lets the second follow only onto owned buses.
 * Ownership, cash and unlocks live in the stored progress, so the labels and buttons are redrawn
 * from it after a change. A rewarded bus goes through the same purchase method as a paid one.
 */
#include "bus_selection.h"

#include "panels.h"
#include "rewaded_achievements.h"
#include "services/custom_analytics.h"

using menus::SetShown;

void BusSelection::Awake() {
  mediationHandler = FindAdInterface(world());
}

void BusSelection::OnEnable() { menus::SetText(totalcash, std::to_string(progress::ReadCash())); }

// Bus 0 is owned from the start; writing the same 1 again on later visits changes nothing.
void BusSelection::Start() { progress::Write(progress::UnlockBusKey(0), 1); }

// A bus without an entry in busprices costs 0.
int BusSelection::PriceOf(int bus) const {
  const int* price = progress::EntryAt(busprices, bus);
  return price ? *price : 0;
}

void BusSelection::Nextbus() {
  // The size becomes an int before 1 is taken off, so an empty list gives -1 and returns here
  // instead of wrapping to a huge number.
  if (currentBus >= static_cast<int>(BusModels.size()) - 1) return;
  Browse(1);
}

void BusSelection::Prebus() {
  if (currentBus <= 0) return;
  Browse(-1);
}

void BusSelection::Browse(int step) {
  // The old model and card must be hidden before currentBus moves, since the index is the only
  // record of what is showing.
  if (auto* model = progress::EntryAt(BusModels, currentBus)) SetShown(*model, false);
  if (auto* card = progress::EntryAt(BusSpecifications, currentBus)) SetShown(*card, false);
  currentBus += step;
  if (auto* model = progress::EntryAt(BusModels, currentBus)) SetShown(*model, true);
  if (auto* card = progress::EntryAt(BusSpecifications, currentBus)) SetShown(*card, true);
  if (ParentPanel) ParentPanel->Play("MainParentOut");
  Invoke("OnParentPanel", kParentPanelDelaySeconds);
  ShowButtonsFor(currentBus);
}

void BusSelection::ShowButtonsFor(int bus) {
  bool owned = progress::Read(progress::UnlockBusKey(bus)) == 1;
  // A locked bus leaves the selection alone: with bus 0 owned and bus 1 locked, looking at bus 1
  // still leaves 0 as the bus to drive.
  if (owned) currentSelected_Bus = bus;
  SetShown(SelectButton, owned);
  SetShown(BuyButton, !owned);
  SetShown(RewardVideo_Button, !owned);
  if (BusPrice) {
    if (!owned) BusPrice->text = std::to_string(PriceOf(bus));
    SetShown(BusPrice->gameObject().parent(), !owned);
  }
}

void BusSelection::OnParentPanel() {
  if (ParentPanel) ParentPanel->Play("MainParentIn");
}

void BusSelection::SelectedCurrentBus() {
  SetShown(BusSelection_Panel, false);
  SetShown(ModeSelection_Panel, true);
  CustomAnalytics::logSelectedBus("SelectedBus", std::to_string(currentSelected_Bus));
}

void BusSelection::BuyCurrent_Bus() {
  int price = PriceOf(currentBus);
  int cash = progress::ReadCash();
  if (cash < price) {
    SetShown(PurchaseFailed, true);
    return;
  }
  {
    // The unlock and the deduction are one event: never a free bus, never cash lost for none.
    progress::EventTransaction purchase;
    progress::Write(progress::UnlockBusKey(currentBus), 1);
    currentSelected_Bus = currentBus;
    progress::Write(progress::kCash, cash - price);
  }
  menus::SetText(totalcash, std::to_string(progress::ReadCash()));
  SetShown(SelectButton, true);
  SetShown(BuyButton, false);
  SetShown(PurchaseSuccessfully, true);
  if (BusPrice) SetShown(BusPrice->gameObject().parent(), false);
  SetShown(RewardVideo_Button, false);
}

void BusSelection::Back_BusSelection() {
  SetShown(BusSelection_Panel, false);
  SetShown(MainMenu_Panel, true);
  if (MainCamera) MainCamera->Play("Camera_AnimSelection 0");
}

// Only opens the offer; the bus itself is granted by GetReward_busselection.
void BusSelection::RewardedVideo_Ad() {
  if (!mediationHandler) return;
  SetShown(RewardMsg_Panel, true);
  if (RewardMsg_Panel)
    if (auto* offer = RewardMsg_Panel->GetComponent<Rewaded_Achievements>()) offer->LevelScript_Number = 3;
}

void BusSelection::GetReward_busselection() {
  // The reward is the bus on display, free: the price is credited and bought back, so the balance
  // ends where it was. A balance too high to hold the whole credit ends there too. The credit,
  // the purchase and the correction are one event.
  progress::EventTransaction reward;
  const int balance = progress::ReadCash();
  progress::AddSaturating(progress::kCash, PriceOf(currentBus));
  // Shows the same result panels and buttons as a paid purchase.
  BuyCurrent_Bus();
  // With 200 cash and a price of 500, the credit gives 700 and the purchase returns it to 200, so
  // nothing is corrected. If the balance is 100 below the cap, the credit stops at the cap and the
  // purchase leaves 400 too little, which is put back here.
  if (progress::ReadCash() != balance && progress::Read(progress::UnlockBusKey(currentBus)) == 1) {
    progress::Write(progress::kCash, balance);
    menus::SetText(totalcash, std::to_string(balance));
  }
}
