/*
 * Declares the component that records the chosen mode in two forms: a number shared through
 * progress::Selection, set by SelectedMode, and a name set by currentModeName. NextButton logs the
 * name, so currentModeName has to run before it.
 */
#pragma once
// Mode selection: parking or stunt mode; stunt mode opens at parking level 5 (or for the visit,
// for a rewarded video).
#include <string>
#include <vector>

#include "ads/mediation_handler.h"
#include "engine/engine.h"
#include "progress/progress.h"

class ModeSelection : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Busselection_panel, Modeselection_panel, Levelselection_panel, Nextbutton;
  // Refers to the shared selection, so SelectedMode's choice remains after this component is gone.
  static inline int& currentMode = progress::Selection::currentMode;
  // The position is the mode number: SelectedMode uses the same value as index here and as
  // currentMode, so reordering the list changes what each button means.
  std::vector<engine::Handle<engine::Button>> ModeButtons;
  engine::Handle<engine::Text> title_txt, Msg_txt;
  // Parallel lists: print_messages takes the title and the body from the same index.
  std::vector<std::string> title_msg, messages_str;
  engine::Handle<engine::GameObject> msgpanel, UnlockMsg_panel, RewardedMsg_Panel;

  // Index into ModeButtons, counted from zero, so the second entry is the stunt button.
  static constexpr int kStuntButton = 1;

  void Awake() override;
  void Start() override;
  void SelectedMode(int modeno);
  void currentModeName(const std::string& ModeName);
  void Rewarded_Video();
  // Called by Rewaded_Achievements when LevelScript_Number is 1. It opens the button without
  // checking the parking counter.
  void GetReward_Modes();
  void NextButton();
  void backmode();
  void print_messages(int no);

  template <class B>
  static void Describe(B& t) {
    t.Field("Busselection_panel", &ModeSelection::Busselection_panel);
    t.Field("Modeselection_panel", &ModeSelection::Modeselection_panel);
    t.Field("Levelselection_panel", &ModeSelection::Levelselection_panel);
    t.Field("Nextbutton", &ModeSelection::Nextbutton);
    t.Field("ModeButtons", &ModeSelection::ModeButtons);
    t.Field("title_txt", &ModeSelection::title_txt);
    t.Field("Msg_txt", &ModeSelection::Msg_txt);
    t.Field("title_msg", &ModeSelection::title_msg);
    t.Field("messages_str", &ModeSelection::messages_str);
    t.Field("msgpanel", &ModeSelection::msgpanel);
    t.Field("UnlockMsg_panel", &ModeSelection::UnlockMsg_panel);
    t.Field("RewardedMsg_Panel", &ModeSelection::RewardedMsg_Panel);
    t.Field("CurrentmodeName", &ModeSelection::CurrentmodeName);
    t.Operation("SelectedMode", &ModeSelection::SelectedMode);
    t.Operation("currentModeName", &ModeSelection::currentModeName);
    t.Operation("Rewarded_Video", &ModeSelection::Rewarded_Video);
    t.Operation("GetReward_Modes", &ModeSelection::GetReward_Modes);
    t.Operation("NextButton", &ModeSelection::NextButton);
    t.Operation("backmode", &ModeSelection::backmode);
    t.Operation("print_messages", &ModeSelection::print_messages);
  }

 private:
  void OpenStuntMode();
  // Changes looks only; currentMode is written by SelectedMode.
  void Highlight(int chosen);
  engine::Handle<MediationHandler> mediationHandler;
  std::string CurrentmodeName;
};
