/*
 * Declares the HUD component that the rest of the level reaches through one static handle. Its
 * parts fall into three groups: scene objects and sounds filled in from outside through Describe,
 * operations registered by name, and private routines that spread work over time. The mode flag
 * and the constants are shared by the whole class, while the horn and music numbers belong to the
 * one HUD. EndAttempt stands apart from the operations: it is public but not registered, so it is
 * reached from C++ code.
 */
#pragma once
// The level HUD: the panels, the driving controls' container, the HUD's sounds, and the outcome
// actions (win, fail, pause, resume, restart, next level, menu) with their ads and analytics.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/mediation_handler.h"
#include "engine/engine.h"
#include "progress/progress.h"
#include "vehicle/vehicle.h"

class UI_Handler : public engine::Component {
 public:
  // Static, so a caller needs no reference to the HUD object. It is a handle and can be empty, so
  // test it before use.
  static inline engine::Handle<UI_Handler> instance;
  // A reference, not a copy: writing it here changes progress::Selection::playstuntMode itself,
  // and the flag outlives the HUD. LevelSelection::PlayLevel clears the same flag before it loads
  // a level.
  static inline bool& playstuntMode = progress::Selection::playstuntMode;

  // Divide by the time scale to get real time: 0.004 / 0.01 is 0.4 real seconds for a step.
  // Changing either constant alone changes how long the player waits.
  static constexpr double kResumeStepSeconds = 0.004;  // game time, at the resume's time scale
  // Small but above zero, because game time has to keep moving for a wait counted in it to end.
  static constexpr float kResumeTimeScale = 0.01f;
  static constexpr double kFlashSeconds = 0.15;
  static constexpr int kMenuScene = 1;

  // Scene objects and components are held by handle, which can be empty; the clips are held by
  // shared_ptr and stay loaded at least as long as the list holds them.
  engine::Handle<engine::AudioSource> BusHorn_Source;
  std::vector<std::shared_ptr<engine::AudioClip>> BusHorn_Sounds;
  engine::Handle<engine::GameObject> PausePanel;  // child 0 the pause menu, child 2 the resume overlay
  engine::Handle<engine::GameObject> WinPanel;
  engine::Handle<engine::GameObject> FailPanel;
  engine::Handle<engine::GameObject> LoadingScreen;
  engine::Handle<engine::GameObject> ControllerButtons;
  engine::Handle<engine::GameObject> StartEngine_button;
  engine::Handle<engine::GameObject> GearButtons;
  engine::Handle<engine::GameObject> Instruction_panel;  // may be empty
  engine::Handle<engine::Animator> ControllerButtons_Anim;
  engine::Handle<engine::Camera> MainCamera;
  engine::Handle<vehicle::VehicleCamera> vektacam_scr;
  engine::Handle<engine::GameObject> MainSound_Parent;
  engine::Handle<engine::AudioSource> bg_SoundSource;
  engine::Handle<engine::AudioSource> clicksound;
  std::vector<std::shared_ptr<engine::AudioClip>> gp_sounds;
  engine::Handle<engine::GameObject> WinParticles;
  engine::Handle<engine::GameObject> WinStarParticles;
  // Mind the letter case: checkpoint_reward is an object to show or hide, while CheckPoint_Reward
  // further down is a text label.
  engine::Handle<engine::GameObject> checkpoint_reward;
  engine::Handle<engine::GameObject> checkpoint_particle;
  engine::Handle<engine::AudioSource> WinSound;
  engine::Handle<engine::Text> CheckPoint_Reward;
  engine::Handle<engine::Text> Total_Reward;
  engine::Handle<engine::Text> levelno;

  void Awake() override;
  void Start() override;

  // The operations from here to ReturnMenu take no arguments and return nothing, and Describe
  // registers each of them under its own name. A new one needs a line there too.
  void Bus_Horn();
  void changemusic();
  void Dimper_lights_Bus();
  void EngineStart();
  void Instructionoff();
  void PauseLevel();
  void ResumeLevel();
  void LevelComplete();
  void LevelFail();
  void RestartGame();
  void NextLevel();
  void ReturnMenu();
  // The attempt is over (a finish reached, the win or the fail panel): the engine button goes,
  // so that nothing brings the driving controls back over the outcome.
  void EndAttempt();

  // A template over the binder type, so one list serves whichever binder is passed in. As a member
  // it can also register the private HornNo and musicno.
  template <class B>
  static void Describe(B& t) {
    // Registered before the mode handlers' set-up uses it.
    t.ExecutionOrder(-50);
    t.Static("instance", &UI_Handler::instance);
    t.Field("BusHorn_Source", &UI_Handler::BusHorn_Source);
    t.Field("BusHorn_Sounds", &UI_Handler::BusHorn_Sounds);
    t.Field("HornNo", &UI_Handler::HornNo);
    t.Field("PausePanel", &UI_Handler::PausePanel);
    t.Field("WinPanel", &UI_Handler::WinPanel);
    t.Field("FailPanel", &UI_Handler::FailPanel);
    t.Field("LoadingScreen", &UI_Handler::LoadingScreen);
    t.Field("ControllerButtons", &UI_Handler::ControllerButtons);
    t.Field("StartEngine_button", &UI_Handler::StartEngine_button);
    t.Field("GearButtons", &UI_Handler::GearButtons);
    t.Field("Instruction_panel", &UI_Handler::Instruction_panel);
    t.Field("ControllerButtons_Anim", &UI_Handler::ControllerButtons_Anim);
    t.Field("MainCamera", &UI_Handler::MainCamera);
    t.Field("vektacam_scr", &UI_Handler::vektacam_scr);
    t.Field("MainSound_Parent", &UI_Handler::MainSound_Parent);
    t.Field("bg_SoundSource", &UI_Handler::bg_SoundSource);
    t.Field("clicksound", &UI_Handler::clicksound);
    t.Field("gp_sounds", &UI_Handler::gp_sounds);
    t.Field("WinParticles", &UI_Handler::WinParticles);
    t.Field("WinStarParticles", &UI_Handler::WinStarParticles);
    t.Field("checkpoint_reward", &UI_Handler::checkpoint_reward);
    t.Field("checkpoint_particle", &UI_Handler::checkpoint_particle);
    t.Field("WinSound", &UI_Handler::WinSound);
    t.Field("CheckPoint_Reward", &UI_Handler::CheckPoint_Reward);
    t.Field("Total_Reward", &UI_Handler::Total_Reward);
    t.Field("levelno", &UI_Handler::levelno);
    t.Field("musicno", &UI_Handler::musicno);
    t.Operation("Bus_Horn", &UI_Handler::Bus_Horn);
    t.Operation("changemusic", &UI_Handler::changemusic);
    t.Operation("Dimper_lights_Bus", &UI_Handler::Dimper_lights_Bus);
    t.Operation("EngineStart", &UI_Handler::EngineStart);
    t.Operation("Instructionoff", &UI_Handler::Instructionoff);
    t.Operation("PauseLevel", &UI_Handler::PauseLevel);
    t.Operation("ResumeLevel", &UI_Handler::ResumeLevel);
    t.Operation("LevelComplete", &UI_Handler::LevelComplete);
    t.Operation("LevelFail", &UI_Handler::LevelFail);
    t.Operation("RestartGame", &UI_Handler::RestartGame);
    t.Operation("NextLevel", &UI_Handler::NextLevel);
    t.Operation("ReturnMenu", &UI_Handler::ReturnMenu);
  }

 private:
  // Returns a Routine where ResumeLevel returns nothing, so the resume can run in timed steps.
  engine::Routine Resume();
  engine::Routine Flash();
  // Remote switch 0 when the remote-config component exists; empty otherwise.
  std::optional<bool> Switch0() const;
  void ShowTopBanner();
  void Report(const std::string& label);

  int HornNo = 0;
  // Left out of Describe, unlike the two numbers around it, so the binder does not fill it.
  engine::Handle<MediationHandler> mediationHandler;
  int musicno = 0;
};
