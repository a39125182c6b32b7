/*
 * Switches the main menu's panels on and off and passes the remaining work on: links and quitting
 * to the application, music to an audio source, events to CustomAnalytics. Unset handles are
 * skipped, either by SetShown and SetText or by a test at the call.
 */
#include "main_menu_handler.h"

#include "gpu_level_checker.h"
#include "panels.h"
#include "progress/progress.h"
#include "services/custom_analytics.h"

using menus::SetShown;

void MainMenuHandler::Awake() {
  mediationHandler = FindAdInterface(world());
}

void MainMenuHandler::OnEnable() { menus::SetText(totalcash, std::to_string(progress::ReadCash())); }

void MainMenuHandler::Start() {
  menus::SetText(totalcash, std::to_string(progress::ReadCash()));
  applyauto_graphics();
  // The flag is read but not cleared, because ModeSelection::Start tests it too before it
  // highlights the stunt button and shows its message.
  if (progress::Selection::playstuntMode) {
    SetShown(ModeSelection_Panel, true);
    SetShown(MainMenu_Panel, false);
  }
}

void MainMenuHandler::applyauto_graphics() {
  // Turns one mark on and none off, so all three have to start hidden for a single mark to show.
  switch (GPULevelChecker::graphicLevelGPUBased) {
    case GPULevelChecker::GraphicLevelGPUBased::High: SetShown(HighQuality, true); break;
    case GPULevelChecker::GraphicLevelGPUBased::Standered: SetShown(MediumQuality, true); break;
    case GPULevelChecker::GraphicLevelGPUBased::Low: SetShown(LowQuality, true); break;
  }
}

void MainMenuHandler::PlayButton() {
  SetShown(MainMenu_Panel, false);
  SetShown(BusSelection_Panel, true);
  if (MainCamera) MainCamera->Play("Camera_AnimSelection");
  CustomAnalytics::logDesignEvent("PlayButton_MainMenu");
}

void MainMenuHandler::RateUs() {
  world().application().OpenURL(RateUsLink);
  CustomAnalytics::logDesignEvent("RateUs");
}

void MainMenuHandler::MoreGames() {
  world().application().OpenURL(MoreGameslink);
  CustomAnalytics::logDesignEvent("MoreGames");
}

void MainMenuHandler::PrivcyPolicy() { world().application().OpenURL(PrivcyLink); }
void MainMenuHandler::SettingsOn() { SetShown(Setting_Panel, true); }
void MainMenuHandler::SettingsOff() { SetShown(Setting_Panel, false); }
void MainMenuHandler::ExitPanel() { SetShown(Exit_Panel, true); }
void MainMenuHandler::ExitNo() { SetShown(Exit_Panel, false); }

void MainMenuHandler::ExitYes() {
  // Logged before Quit, so the event is handed over before the application begins to close.
  CustomAnalytics::logDesignEvent("GameExit_Yes");
  world().application().Quit();
}

void MainMenuHandler::MusicOn_() {
  if (bg_Music) bg_Music->Play();
  // Child 0 of each button is its mark. MusicOFF_ sets the same two children the other way round,
  // so the pair must change together.
  SetShown(menus::ChildOf(MusicOn, 0), true);
  SetShown(menus::ChildOf(MusicOff, 0), false);
}

void MainMenuHandler::MusicOFF_() {
  if (bg_Music) bg_Music->Stop();
  SetShown(menus::ChildOf(MusicOn, 0), false);
  SetShown(menus::ChildOf(MusicOff, 0), true);
}

void MainMenuHandler::showintersial() {
  if (MediationHandler* ads = mediationHandler.Get()) ads->ShowInterstitial();
}
