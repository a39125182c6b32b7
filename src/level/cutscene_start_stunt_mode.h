#pragma once
// The stunt cutscene: its clip's events show the three-two-one-go countdown and, at its end,
// hand the driving controls to the player.
#include "engine/engine.h"

class CutsceneStart_StuntMode : public engine::Component {
 public:
  static constexpr float kFarClip = 500;

  engine::Handle<engine::GameObject> MainParent;  // the cutscene's root, removed at its end

  // Flies the level's own flight, once the mode's set-up has loaded the level.
  void Start() override;

  void count3() { Count(0); }
  void count2() { Count(1); }
  void count1() { Count(2); }
  void countGo() { Count(3); }
  void EndMovement_Stunt();

  template <class B>
  static void Describe(B& t) {
    t.ExecutionOrder(10);
    t.Field("MainParent", &CutsceneStart_StuntMode::MainParent);
    t.Operation("count3", &CutsceneStart_StuntMode::count3);
    t.Operation("count2", &CutsceneStart_StuntMode::count2);
    t.Operation("count1", &CutsceneStart_StuntMode::count1);
    t.Operation("countGo", &CutsceneStart_StuntMode::countGo);
    t.Operation("EndMovement_Stunt", &CutsceneStart_StuntMode::EndMovement_Stunt);
  }

 private:
  // Step n of the countdown: 0 three, 1 two, 2 one, 3 go.
  void Count(int n);
};
