/*
 * Runs the HUD's buttons and the end of an attempt: horn, music, lights, engine, pause, win, fail
 * and the moves between scenes. Pausing stops game time, so each way out of the pause has to set
 * the time scale again. The level and mode come from the static selection, which LevelComplete
 * unlocks and reports by and NextLevel advances before loading a scene.
 */
#include "ui_handler.h"

#include "level_template.h"
#include "services/custom_analytics.h"
#include "services/firebase_remote_config_ads.h"
#include "shown.h"

namespace {
constexpr int kMusicTracksUsed = 3;  // the music button cycles tracks 1 to 3
}  // namespace

// Found in Awake so that Start can already decide on the banner.
void UI_Handler::Awake() { mediationHandler = FindAdInterface(world()); }

void UI_Handler::Start() {
  instance = Self<UI_Handler>();
  vehicle::SetClickSound(clicksound);
  level::SetText(levelno, std::to_string(level::LevelIndex() + 1) + " / " + "10");
  if (mediationHandler && Switch0().value_or(false)) ShowTopBanner();
}

// There are three answers: true, false, and empty without a remote configuration. Start shows the
// banner on true, while pause, fail and win show it on an explicit false, so an empty answer shows
// it in none of them.
std::optional<bool> UI_Handler::Switch0() const {
  FirebaseRemoteConfigAds* remote = FirebaseRemoteConfigAds::Instance.Get();
  if (remote == nullptr) return std::nullopt;
  return remote->GetAdStateValues(0);
}

void UI_Handler::ShowTopBanner() {
  if (mediationHandler) mediationHandler->ShowSmallBanner(BannerPosition::Top);
}

void UI_Handler::Report(const std::string& label) {
  const int mode = progress::Selection::currentMode;
  if (mode != progress::kParkingMode && mode != progress::kStuntMode) return;
  CustomAnalytics::logLevelCompleted(label, mode == progress::kStuntMode ? "StuntMode" : "ParkingMode",
                                     std::to_string(progress::Selection::currentlevel));
}

void UI_Handler::Bus_Horn() {
  if (BusHorn_Sounds.empty()) return;
  // HornNo may lie outside the list, for instance when the list is shorter than expected; it then
  // starts again at the first sound.
  if (HornNo < 0 || HornNo >= static_cast<int>(BusHorn_Sounds.size())) HornNo = 0;
  if (BusHorn_Source) {
    BusHorn_Source->clip = BusHorn_Sounds[static_cast<size_t>(HornNo)];
    BusHorn_Source->Play();
  }
  // Advances even without an audio source; with three sounds the presses run 0, 1, 2, 0.
  if (++HornNo >= static_cast<int>(BusHorn_Sounds.size())) HornNo = 0;
}

void UI_Handler::changemusic() {
  // The step comes before the lookup, so from 0 the presses pick entries 1, 2, 3 and then 1 again,
  // and entry 0 is passed over.
  ++musicno;
  if (auto* track = progress::EntryAt(gp_sounds, musicno); track != nullptr && bg_SoundSource) {
    bg_SoundSource->clip = *track;
    bg_SoundSource->Play();
  }
  if (musicno >= kMusicTracksUsed) musicno = 0;
}

void UI_Handler::Dimper_lights_Bus() {
  StartCoroutine(Flash());
  level::PlaySound(clicksound);
}

engine::Routine UI_Handler::Flash() {
  if (vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle()) {
    bus->highBeam = true;
    bus->lowBeam = true;
  }
  co_await engine::WaitForSeconds{kFlashSeconds};
  // The active bus is asked for again, since the one lit before the wait may no longer be there.
  if (vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle()) {
    bus->highBeam = false;
    bus->lowBeam = false;
  }
}

void UI_Handler::EngineStart() {
  if (vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle()) {
    if (bus->engineRunning) {
      bus->fuelInput = 0;
      bus->engineRunning = false;
      engine::Log::Info("Engine stopped");
    } else {
      bus->StartEngine();
      engine::Log::Info("Engine started");
    }
  }
  level::SetShown(ControllerButtons, true);
  level::PlayOn(ControllerButtons_Anim, "ControllersAnimIn");
  // The panel keeps appearing at engine starts until Instructionoff writes 1 under the same key.
  if (Instruction_panel && progress::Read(progress::kIns) == 0) level::SetShown(Instruction_panel, true);
}

void UI_Handler::Instructionoff() {
  level::SetShown(Instruction_panel, false);
  progress::Write(progress::kIns, 1);
}

void UI_Handler::PauseLevel() {
  level::PlaySound(clicksound);
  if (PausePanel) {
    // Child 0 is shown while paused and child 2 while resuming; Resume swaps them. They are found
    // by position, so reordering the panel's children breaks this.
    level::SetShown(PausePanel->GetChild(0), true);
    level::SetShown(PausePanel->GetChild(2), false);
  }
  level::SetShown(PausePanel, true);
  world().SetTimeScale(0);
  if (Switch0() == false) ShowTopBanner();
  Report("PauseLevel");
}

void UI_Handler::ResumeLevel() {
  level::PlaySound(clicksound);
  StartCoroutine(Resume());
}

engine::Routine UI_Handler::Resume() {
  // The waits below run on game time, which PauseLevel stopped, so at a scale of 0 they would not
  // end. Time has to move again before the first one.
  world().SetTimeScale(kResumeTimeScale);
  if (PausePanel) {
    level::SetShown(PausePanel->GetChild(0), false);
    level::SetShown(PausePanel->GetChild(2), true);
  }
  co_await engine::WaitForSeconds{kResumeStepSeconds};
  if (mediationHandler) mediationHandler->ShowInterstitial();
  co_await engine::WaitForSeconds{kResumeStepSeconds};
  world().SetTimeScale(1);
  level::SetShown(PausePanel, false);
  Report("ResumeLevel");
}

void UI_Handler::EndAttempt() { level::SetShown(StartEngine_button, false); }

void UI_Handler::LevelFail() {
  engine::Log::Info("Level failed");
  EndAttempt();
  if (vektacam_scr) vektacam_scr->ChaseView();
  level::SetShown(FailPanel, true);
  if (Switch0() == false) ShowTopBanner();
  Report("LevelFail");
}

void UI_Handler::LevelComplete() {
  // The unlock, the payout and the reset are one event: a kill leaves all of it or none.
  progress::EventTransaction win;
  const int mode = progress::Selection::currentMode;
  if (mode == progress::kParkingMode || mode == progress::kStuntMode) {
    // The index counts from 0 and the message names the following level, so winning index 0
    // reports level 2.
    if (progress::UnlockByPlay(progress::Selection::currentlevel, mode))
      engine::Log::Info("Level " + std::to_string(progress::Selection::currentlevel + 2) + " unlocked");
    Report("LevelComplete");
  }
  // Read before PayOutLevel so that the label and the log show the checkpoint money that belongs
  // to this win.
  const int checkpoints = progress::ReadCount(progress::kCheckpointReward);
  level::SetText(CheckPoint_Reward, std::to_string(checkpoints));
  const int payout = progress::PayOutLevel();
  engine::Log::Info("Level complete: " + std::to_string(payout) + " cash paid (" + std::to_string(checkpoints) +
                    " from checkpoints), " + std::to_string(progress::ReadCash()) + " in all");
  level::SetText(Total_Reward, std::to_string(payout));
  EndAttempt();
  level::SetShown(WinPanel, true);
  level::SetShown(MainSound_Parent, false);
  if (Switch0() == false) ShowTopBanner();
}

void UI_Handler::RestartGame() {
  level::PlaySound(clicksound);
  world().SetTimeScale(1);
  level::SetShown(LoadingScreen, true);
  // Reloading the active scene replays the same level, because the static selection is left
  // unchanged.
  world().LoadScene(world().activeScene().buildIndex);
  Report("RestartLevel");
  if (mediationHandler) mediationHandler->HideSmallBanner();
}

void UI_Handler::NextLevel() {
  level::PlaySound(clicksound);
  world().SetTimeScale(1);
  // A reference, so the increment below changes the selection itself, which the reloaded scene's
  // mode handler reads through LevelIndex.
  int& index = progress::Selection::currentlevel;
  const int mode = progress::Selection::currentMode;
  int target;
  // True from the last level on: with indices 0 to 9, index 8 still moves on to 9, while 9 goes to
  // the menu.
  if (index > progress::kLastLevel - 1) {
    target = kMenuScene;
  } else if (progress::ReadCounter(progress::kParkingMode) < 6 || mode != progress::kParkingMode ||
             progress::ReadCounter(progress::kStuntMode) > 0) {
    ++index;
    target = world().activeScene().buildIndex;
  } else {
    // Reached only from parking mode, with its counter at 6 or more and the stunt counter not
    // above 0: the level stays as it is, and the flag is set before the menu loads.
    playstuntMode = true;
    target = kMenuScene;
  }
  world().LoadScene(target);
  level::SetShown(LoadingScreen, true);
  if (mediationHandler) mediationHandler->HideSmallBanner();
  Report("NextLevel");
}

void UI_Handler::ReturnMenu() {
  level::PlaySound(clicksound);
  world().SetTimeScale(1);
  level::SetShown(LoadingScreen, true);
  world().LoadScene(kMenuScene);
  if (mediationHandler) mediationHandler->HideSmallBanner();
  Report("RestartLevel");
}
