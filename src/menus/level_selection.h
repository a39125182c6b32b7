/*
 * Declares a component whose handles, sprites and scene name are listed by string in Describe,
 * while the chosen level number lives in progress::Selection. The two per-mode unlock methods
 * share UnlockPass and differ just in the button list and mode they hand it. A rewarded unlock
 * comes back from outside: Rewaded_Achievements calls GetReward_levels once its video has paid.
 */
#pragma once
// Level selection: the unlocked levels of the chosen mode, the rewarded unlock of the next one,
// and the start of the chosen level (the gameplay scene loads 3 s later).
#include <memory>
#include <string>
#include <vector>

#include "ads/mediation_handler.h"
#include "engine/engine.h"
#include "progress/progress.h"

class LevelSelection : public engine::Component {
 public:
  engine::Handle<engine::GameObject> ModeselectionPanel, LevelSelectionPanel, Loadinganel, ParkingModeButtons, StuntModeButtons;
  // A reference, not a copy: writing it changes progress::Selection::currentlevel itself, so the
  // value is shared by all instances and outlives this component.
  static inline int& currentlevel = progress::Selection::currentlevel;
  std::vector<engine::Handle<engine::Button>> LevelButtonss_ParkingMode, LevelButtonss_StuntMode;
  std::shared_ptr<engine::Sprite> LevelLock, LevelUnlock, LevelSelected;
  std::string SceneName;
  engine::Handle<engine::ScrollRect> newscroll;
  engine::Handle<engine::GameObject> Next_button, topabanner, RewardedMsg_Panel;
  // Has no entry in Describe, unlike the other handles, so it cannot be reached by name there.
  engine::Handle<MediationHandler> mediationHandler;

  static constexpr double kLoadDelaySeconds = 3;

  void Awake() override;
  void OnEnable() override;
  void Rewarded_Videad();
  // Called by Rewaded_Achievements::GetRewarded when LevelScript_Number is 2, while that method's
  // progress::EventTransaction is still open.
  void GetReward_levels();
  void Selected_level(int lvlno);
  void PlayLevel();
  void backlevel();

  // The strings are separate from the C++ names: renaming a member leaves its string as it was,
  // and a new member stays unlisted until it gets a line here. Being a member, Describe can also
  // list the private methods, which it marks Visibility::Private.
  template <class B>
  static void Describe(B& t) {
    t.Field("ModeselectionPanel", &LevelSelection::ModeselectionPanel);
    t.Field("LevelSelectionPanel", &LevelSelection::LevelSelectionPanel);
    t.Field("Loadinganel", &LevelSelection::Loadinganel);
    t.Field("ParkingModeButtons", &LevelSelection::ParkingModeButtons);
    t.Field("StuntModeButtons", &LevelSelection::StuntModeButtons);
    t.Field("LevelButtonss_ParkingMode", &LevelSelection::LevelButtonss_ParkingMode);
    t.Field("LevelButtonss_StuntMode", &LevelSelection::LevelButtonss_StuntMode);
    t.Field("LevelLock", &LevelSelection::LevelLock);
    t.Field("LevelUnlock", &LevelSelection::LevelUnlock);
    t.Field("LevelSelected", &LevelSelection::LevelSelected);
    t.Field("SceneName", &LevelSelection::SceneName);
    t.Field("newscroll", &LevelSelection::newscroll);
    t.Field("Next_button", &LevelSelection::Next_button);
    t.Field("topabanner", &LevelSelection::topabanner);
    t.Field("RewardedMsg_Panel", &LevelSelection::RewardedMsg_Panel);
    t.Operation("Rewarded_Videad", &LevelSelection::Rewarded_Videad);
    t.Operation("GetReward_levels", &LevelSelection::GetReward_levels);
    t.Operation("Selected_level", &LevelSelection::Selected_level);
    t.Operation("PlayLevel", &LevelSelection::PlayLevel);
    t.Operation("backlevel", &LevelSelection::backlevel);
    t.Operation("loadscene", &LevelSelection::loadscene, engine::Visibility::Private);
    t.Operation("unlocklevel_parkingmode", &LevelSelection::unlocklevel_parkingmode, engine::Visibility::Private);
    t.Operation("unlocklevel_StuntMode", &LevelSelection::unlocklevel_StuntMode, engine::Visibility::Private);
    t.Operation("checkRewarded_Button", &LevelSelection::checkRewarded_Button, engine::Visibility::Private);
  }

 private:
  void unlocklevel_parkingmode() { UnlockPass(LevelButtonss_ParkingMode, progress::kParkingMode); }
  void unlocklevel_StuntMode() { UnlockPass(LevelButtonss_StuntMode, progress::kStuntMode); }
  // Takes the list by reference, so it works on the component's own handles and not on a copy of
  // the vector.
  void UnlockPass(std::vector<engine::Handle<engine::Button>>& buttons, int mode);
  void checkRewarded_Button();
  void loadscene();
  void LookSelected(engine::Button& button);
};
