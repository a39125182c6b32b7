/*
 * Declares the main menu component: configured handles and links, operations without arguments,
 * and a private ad handle. Awake obtains that handle and showintersial uses it later. Start picks
 * the quality mark and may go straight on to mode selection, while the other panel changes come
 * from the operations.
 */
#pragma once
// The menu scene's first panel: cash balance, quality-tier mark, play, settings with music,
// links, exit; it opens mode selection at once when a level promoted stunt mode.
#include <string>

#include "ads/mediation_handler.h"
#include "engine/engine.h"

class MainMenuHandler : public engine::Component {
 public:
  engine::Handle<engine::GameObject> MainMenu_Panel, BusSelection_Panel, ModeSelection_Panel, Setting_Panel, Exit_Panel;
  // Passed unchanged to OpenURL by RateUs, MoreGames and PrivcyPolicy, so each must hold a
  // complete address.
  std::string RateUsLink, MoreGameslink, PrivcyLink;
  engine::Handle<engine::Animator> MainCamera;
  engine::Handle<engine::Text> totalcash;
  // The music methods toggle the first child of each of these, not the buttons themselves, so both
  // buttons keep their own shown state.
  engine::Handle<engine::Button> MusicOn, MusicOff;
  engine::Handle<engine::AudioSource> bg_Music;
  // applyauto_graphics shows the one that matches GPULevelChecker::graphicLevelGPUBased; any other
  // value shows none.
  engine::Handle<engine::GameObject> LowQuality, MediumQuality, HighQuality;

  void Awake() override;
  // Each time the main menu comes back into view (from the showroom, say): the cash label shows
  // the stored balance, which a purchase may have changed.
  void OnEnable() override;
  void Start() override;
  void PlayButton();
  void RateUs();
  void MoreGames();
  void PrivcyPolicy();
  void SettingsOn();
  void SettingsOff();
  void ExitPanel();
  void ExitNo();
  void ExitYes();
  void MusicOn_();
  void MusicOFF_();
  // Does nothing when Awake found no ad interface.
  void showintersial();

  // Lists the members by string. A renamed method still compiles under its old string, so calls by
  // name depend on the text here and not on the C++ name.
  template <class B>
  static void Describe(B& t) {
    t.Field("MainMenu_Panel", &MainMenuHandler::MainMenu_Panel);
    t.Field("BusSelection_Panel", &MainMenuHandler::BusSelection_Panel);
    t.Field("ModeSelection_Panel", &MainMenuHandler::ModeSelection_Panel);
    t.Field("Setting_Panel", &MainMenuHandler::Setting_Panel);
    t.Field("Exit_Panel", &MainMenuHandler::Exit_Panel);
    t.Field("RateUsLink", &MainMenuHandler::RateUsLink);
    t.Field("MoreGameslink", &MainMenuHandler::MoreGameslink);
    t.Field("PrivcyLink", &MainMenuHandler::PrivcyLink);
    t.Field("MainCamera", &MainMenuHandler::MainCamera);
    t.Field("totalcash", &MainMenuHandler::totalcash);
    t.Field("MusicOn", &MainMenuHandler::MusicOn);
    t.Field("MusicOff", &MainMenuHandler::MusicOff);
    t.Field("bg_Music", &MainMenuHandler::bg_Music);
    t.Field("LowQuality", &MainMenuHandler::LowQuality);
    t.Field("MediumQuality", &MainMenuHandler::MediumQuality);
    t.Field("HighQuality", &MainMenuHandler::HighQuality);
    t.Operation("PlayButton", &MainMenuHandler::PlayButton);
    t.Operation("RateUs", &MainMenuHandler::RateUs);
    t.Operation("MoreGames", &MainMenuHandler::MoreGames);
    t.Operation("PrivcyPolicy", &MainMenuHandler::PrivcyPolicy);
    t.Operation("SettingsOn", &MainMenuHandler::SettingsOn);
    t.Operation("SettingsOff", &MainMenuHandler::SettingsOff);
    t.Operation("ExitPanel", &MainMenuHandler::ExitPanel);
    t.Operation("ExitNo", &MainMenuHandler::ExitNo);
    t.Operation("ExitYes", &MainMenuHandler::ExitYes);
    t.Operation("MusicOn_", &MainMenuHandler::MusicOn_);
    t.Operation("MusicOFF_", &MainMenuHandler::MusicOFF_);
    t.Operation("showintersial", &MainMenuHandler::showintersial);
    // Listed although private; Describe may take its address because it belongs to the class.
    t.Operation("applyauto_graphics", &MainMenuHandler::applyauto_graphics, engine::Visibility::Private);
  }

 private:
  void applyauto_graphics();
  // Set in Awake and left out of Describe, since it is looked up in the world and not configured.
  engine::Handle<MediationHandler> mediationHandler;
};
