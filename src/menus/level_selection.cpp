/*
 * Drives the level list for the mode being played. The stored counter of that mode is the index of
 * the highest open level, and the button lists are drawn from it: open buttons up to the counter,
 * the newest one highlighted, and the rewarded-video mark on the one after. Picking a level
 * records it and enables the next button; PlayLevel then shows the loading panel and loads the
 * scene after a delay. Each mode has its own buttons and counter.
 */
#include "level_selection.h"

#include "panels.h"
#include "rewaded_achievements.h"
#include "services/custom_analytics.h"

using menus::SetShown;

namespace {
// Any mode other than stunt reads as parking, so PlayLevel checks for the two known modes before
// it logs.
const char* ModeName(int mode) { return mode == progress::kStuntMode ? "StuntMode" : "ParkingMode"; }

void SetSprite(engine::Button& button, const std::shared_ptr<engine::Sprite>& sprite) {
  if (auto* image = button.GetComponent<engine::Image>()) image->sprite = sprite;
}
}  // namespace

void LevelSelection::Awake() {
  mediationHandler = FindAdInterface(world());
}

void LevelSelection::OnEnable() {
  int mode = progress::Selection::currentMode;
  if (mode == progress::kStuntMode) {
    unlocklevel_StuntMode();
    SetShown(ParkingModeButtons, false);
    SetShown(StuntModeButtons, true);
    // The newest open level is preselected, matching the button that is highlighted.
    currentlevel = progress::ReadCounter(progress::kStuntMode);
  } else if (mode == progress::kParkingMode) {
    unlocklevel_parkingmode();
    SetShown(ParkingModeButtons, true);
    SetShown(StuntModeButtons, false);
    currentlevel = progress::ReadCounter(progress::kParkingMode);
  }
  // Has to follow the unlock call: UnlockPass hides child 3 of the open buttons, and this shows it
  // on the first locked one.
  checkRewarded_Button();
}

void LevelSelection::LookSelected(engine::Button& button) {
  SetShown(button.gameObject().GetChild(1), true);
  SetSprite(button, LevelSelected);
  menus::SetHighlight(button.gameObject(), true, false);
}

void LevelSelection::UnlockPass(std::vector<engine::Handle<engine::Button>>& buttons, int mode) {
  // Stored counters outside 0 to 9 read as the nearest bound, so no button past the list is asked
  // for. Nothing below writes the counter, so one read serves the pass.
  const int u = progress::ReadCounter(mode);
  // The bound is inclusive: a counter of 0 still opens level 0, and a counter of 3 opens buttons 0
  // to 3.
  for (int i = 0; i <= u; ++i) {
    auto* button = progress::EntryAt(buttons, i);
    // A missing or unassigned button is skipped, so a short list does not stop the pass.
    if (button == nullptr || !*button) continue;
    engine::Button& b = **button;
    b.interactable = true;
    SetSprite(b, LevelUnlock);
    for (size_t child : {1u, 2u, 3u}) SetShown(b.gameObject().GetChild(child), false);
    menus::SetHighlight(b.gameObject(), false, true);
  }
  // Done after the loop, which has just given this button the plain unlocked look and hidden its
  // child 1.
  if (auto* last = progress::EntryAt(buttons, u); last != nullptr && *last) LookSelected(**last);
  // Scrolls towards the newest level: a counter of 3 gives (3 - 1) / 10 = 0.2 of the way along.
  if (newscroll) newscroll->normalizedPosition = {static_cast<float>(u - 1) / 10.0f, 0.0f};
}

void LevelSelection::checkRewarded_Button() {
  int mode = progress::Selection::currentMode;
  if (mode != progress::kParkingMode && mode != progress::kStuntMode) return;
  int u = progress::ReadCounter(mode);
  // At the last level there is no next one to offer.
  if (u > progress::kLastLevel - 1) return;
  auto& buttons = mode == progress::kStuntMode ? LevelButtonss_StuntMode : LevelButtonss_ParkingMode;
  if (auto* next = progress::EntryAt(buttons, u + 1); next != nullptr && *next) SetShown(menus::ChildOf(*next, 3), true);
}

void LevelSelection::Rewarded_Videad() {
  if (!mediationHandler) return;
  SetShown(RewardedMsg_Panel, true);
  if (RewardedMsg_Panel)
    if (auto* offer = RewardedMsg_Panel->GetComponent<Rewaded_Achievements>()) offer->LevelScript_Number = 2;
}

void LevelSelection::GetReward_levels() {
  int mode = progress::Selection::currentMode;
  if (mode == progress::kStuntMode || mode == progress::kParkingMode) {
    // The counter must be raised first, because the redraw reads it again. Going from 3 to 4 opens
    // button 4, and checkRewarded_Button then moves the video mark to button 5.
    progress::UnlockNextByReward(mode);
    if (mode == progress::kStuntMode) unlocklevel_StuntMode();
    else unlocklevel_parkingmode();
  }
  checkRewarded_Button();
}

void LevelSelection::Selected_level(int lvlno) {
  currentlevel = lvlno;
  int mode = progress::Selection::currentMode;
  if (mode == progress::kParkingMode || mode == progress::kStuntMode) {
    auto& buttons = mode == progress::kStuntMode ? LevelButtonss_StuntMode : LevelButtonss_ParkingMode;
    const int u = progress::ReadCounter(mode);
    // Resets every open button first, so that the earlier pick loses its highlight before the new
    // one gets it.
    for (int i = 0; i <= u; ++i) {
      auto* button = progress::EntryAt(buttons, i);
      if (button == nullptr || !*button) continue;
      SetSprite(**button, LevelUnlock);
      SetShown((*button)->gameObject().GetChild(1), false);
      menus::SetHighlight((*button)->gameObject(), false, true);
    }
    if (auto* picked = progress::EntryAt(buttons, lvlno); picked != nullptr && *picked) LookSelected(**picked);
    if (mode == progress::kStuntMode) CustomAnalytics::logLevelCompleted("SelectedLevel", "StuntMode", std::to_string(lvlno));
  }
  SetShown(Next_button, true);
}

void LevelSelection::PlayLevel() {
  SetShown(topabanner, false);
  SetShown(Loadinganel, true);
  SetShown(LevelSelectionPanel, false);
  progress::Selection::playstuntMode = false;
  // The delay lets the loading panel appear before the scene load begins. The text must stay equal
  // to the registered operation name.
  Invoke("loadscene", kLoadDelaySeconds);
  int mode = progress::Selection::currentMode;
  if (mode == progress::kParkingMode || mode == progress::kStuntMode)
    CustomAnalytics::logLevelCompleted("PlayLevel", ModeName(mode), std::to_string(currentlevel));
}

void LevelSelection::loadscene() { world().LoadScene(SceneName); }

void LevelSelection::backlevel() {
  SetShown(ModeselectionPanel, true);
  SetShown(LevelSelectionPanel, false);
}
