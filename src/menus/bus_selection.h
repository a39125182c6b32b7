/*
 * Declares the showroom component and the lists that describe its stock. A bus is known by its
 * index, which picks its model, card, price and stored unlock key alike. The button operations
 * change the displayed index or the stored progress, and the private helpers then bring the screen
 * into line. The selection itself is kept outside the component, where the level reads it.
 */
#pragma once
// The showroom: browse the buses, buy a locked one with cash (or for a rewarded video), confirm
// the bus to drive.
#include <vector>

#include "ads/mediation_handler.h"
#include "engine/engine.h"
#include "progress/progress.h"

class BusSelection : public engine::Component {
 public:
  // Both lists run in bus order, as does busprices. An entry missing from one is skipped, but
  // inserting a bus means inserting it at the same place in all three.
  std::vector<engine::Handle<engine::GameObject>> BusModels, BusSpecifications;
  engine::Handle<engine::GameObject> NextBus, PreBus, SelectButton, BuyButton, PurchaseFailed, PurchaseSuccessfully;
  engine::Handle<engine::Animator> ParentPanel;
  engine::Handle<engine::GameObject> BusSelection_Panel, MainMenu_Panel, ModeSelection_Panel, Msg_Panel;
  // A reference to the shared selection, so the choice survives when the menu scene and this
  // component are gone.
  static inline int& currentSelected_Bus = progress::Selection::currentSelected_Bus;
  std::vector<int> busprices;
  engine::Handle<engine::Animator> MainCamera;
  engine::Handle<engine::Text> totalcash;
  engine::Handle<engine::Text> BusPrice;
  engine::Handle<engine::GameObject> RewardMsg_Panel, RewardVideo_Button;

  // The time between the panel's "out" animation and its "in" animation when browsing.
  static constexpr double kParentPanelDelaySeconds = 2;

  void Awake() override;
  // Each time the showroom opens: the cash label shows the stored balance.
  void OnEnable() override;
  // Makes sure the first bus is owned.
  void Start() override;
  void Nextbus();
  void Prebus();
  void SelectedCurrentBus();
  void BuyCurrent_Bus();
  void Back_BusSelection();
  void RewardedVideo_Ad();
  // Call it once the reward is earned: it unlocks the bus on display at that moment and does not
  // check for a watched video.
  void GetReward_busselection();
  // The bus on display, which may be locked and so differ from currentSelected_Bus.
  int currentBusIndex() const { return currentBus; }

  template <class B>
  static void Describe(B& t) {
    t.Field("BusModels", &BusSelection::BusModels);
    t.Field("BusSpecifications", &BusSelection::BusSpecifications);
    t.Field("NextBus", &BusSelection::NextBus);
    t.Field("PreBus", &BusSelection::PreBus);
    t.Field("SelectButton", &BusSelection::SelectButton);
    t.Field("BuyButton", &BusSelection::BuyButton);
    t.Field("PurchaseFailed", &BusSelection::PurchaseFailed);
    t.Field("PurchaseSuccessfully", &BusSelection::PurchaseSuccessfully);
    t.Field("ParentPanel", &BusSelection::ParentPanel);
    t.Field("BusSelection_Panel", &BusSelection::BusSelection_Panel);
    t.Field("MainMenu_Panel", &BusSelection::MainMenu_Panel);
    t.Field("ModeSelection_Panel", &BusSelection::ModeSelection_Panel);
    t.Field("Msg_Panel", &BusSelection::Msg_Panel);
    t.Field("currentBus", &BusSelection::currentBus);
    t.Field("busprices", &BusSelection::busprices);
    t.Field("MainCamera", &BusSelection::MainCamera);
    t.Field("totalcash", &BusSelection::totalcash);
    t.Field("BusPrice", &BusSelection::BusPrice);
    t.Field("RewardMsg_Panel", &BusSelection::RewardMsg_Panel);
    t.Field("RewardVideo_Button", &BusSelection::RewardVideo_Button);
    t.Operation("Nextbus", &BusSelection::Nextbus);
    t.Operation("Prebus", &BusSelection::Prebus);
    t.Operation("SelectedCurrentBus", &BusSelection::SelectedCurrentBus);
    t.Operation("BuyCurrent_Bus", &BusSelection::BuyCurrent_Bus);
    t.Operation("Back_BusSelection", &BusSelection::Back_BusSelection);
    t.Operation("RewardedVideo_Ad", &BusSelection::RewardedVideo_Ad);
    t.Operation("GetReward_busselection", &BusSelection::GetReward_busselection);
    // Registered although it is private, because Browse starts it by this name through Invoke.
    t.Operation("OnParentPanel", &BusSelection::OnParentPanel, engine::Visibility::Private);
  }

 private:
  // Takes +1 or -1 and does no range check; Nextbus and Prebus stop at the ends before calling it.
  void Browse(int step);
  void ShowButtonsFor(int bus);
  void OnParentPanel();
  int PriceOf(int bus) const;
  int currentBus = 0;
  engine::Handle<MediationHandler> mediationHandler;
};
