/*
 * Opens the stunt button, marks the chosen mode and moves between the bus, mode and level panels.
 * Start and the rewarded path use the same two steps, OpenStuntMode and then Highlight.
 */
#include "mode_selection.h"

#include "panels.h"
#include "rewaded_achievements.h"
#include "services/custom_analytics.h"

using menus::SetShown;

void ModeSelection::Awake() {
  mediationHandler = FindAdInterface(world());
}

void ModeSelection::Start() {
  // Below the threshold nothing opens, even with playstuntMode set. From the threshold on the
  // button opens at each start, but the message needs the flag as well.
  if (progress::ReadCounter(progress::kParkingMode) < progress::kStuntOpensAtParkingCounter) return;
  OpenStuntMode();
  if (!progress::Selection::playstuntMode) return;
  Highlight(kStuntButton);
  SetShown(UnlockMsg_panel, true);
}

void ModeSelection::OpenStuntMode() {
  const auto* stunt = progress::EntryAt(ModeButtons, kStuntButton);
  // Two cases: no entry at that index, or an entry whose handle is unset.
  if (stunt == nullptr || !*stunt) return;
  (*stunt)->interactable = true;
  // Children 2 and 3 are found by position, so reordering the button's children would hide the
  // wrong ones.
  SetShown(menus::ChildOf(*stunt, 2), false);
  SetShown(menus::ChildOf(*stunt, 3), false);
}

void ModeSelection::Highlight(int chosen) {
  // Clears every button before marking one, so at most one stays marked. For chosen 1, all lose
  // child 0 and their animator, then button 1 gets both back; its scale was already reset here.
  for (const auto& button : ModeButtons) {
    if (!button) continue;
    SetShown(menus::ChildOf(button, 0), false);
    menus::SetHighlight(button->gameObject(), false, true);
  }
  const auto* picked = progress::EntryAt(ModeButtons, chosen);
  if (picked == nullptr || !*picked) return;
  SetShown(menus::ChildOf(*picked, 0), true);
  menus::SetHighlight((*picked)->gameObject(), true, false);
}

void ModeSelection::SelectedMode(int modeno) {
  currentMode = modeno;
  Highlight(modeno);
  SetShown(Nextbutton, true);
}

void ModeSelection::currentModeName(const std::string& ModeName) { CurrentmodeName = ModeName; }

void ModeSelection::Rewarded_Video() {
  if (!mediationHandler) return;
  SetShown(RewardedMsg_Panel, true);
  // Setting 1 after showing the panel is early enough: the number is read at the payout, after the
  // countdown and video. It leads back to GetReward_Modes.
  if (RewardedMsg_Panel)
    if (auto* offer = RewardedMsg_Panel->GetComponent<Rewaded_Achievements>()) offer->LevelScript_Number = 1;
}

void ModeSelection::GetReward_Modes() {
  OpenStuntMode();
  Highlight(kStuntButton);
  SetShown(UnlockMsg_panel, true);
}

void ModeSelection::NextButton() {
  SetShown(Levelselection_panel, true);
  SetShown(Modeselection_panel, false);
  CustomAnalytics::logSelectedBus("SelectedBus", CurrentmodeName);
}

void ModeSelection::backmode() {
  SetShown(Busselection_panel, true);
  SetShown(Modeselection_panel, false);
}

void ModeSelection::print_messages(int no) {
  if (const std::string* title = progress::EntryAt(title_msg, no)) menus::SetText(title_txt, *title);
  if (progress::ReadCounter(progress::kParkingMode) > progress::kLastLevel - 1) {
    menus::SetText(Msg_txt, "Comming Soon");
  } else if (const std::string* body = progress::EntryAt(messages_str, no)) {
    menus::SetText(Msg_txt, *body);
  }
  SetShown(msgpanel, true);
}
