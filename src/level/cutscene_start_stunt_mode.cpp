/*
 * Runs the stunt cutscene: Start launches the active level's flight, the clip's events step the
 * countdown through Count, and the end event brings in the driving controls before the cutscene's
 * root is destroyed.
 */
#include "cutscene_start_stunt_mode.h"

#include "level_flight.h"
#include "progress/progress.h"
#include "shown.h"
#include "stunt_mode_handler.h"
#include "ui_handler.h"

// The step picks the same index in the pictures and the sounds: Count(1) logs "Two" and uses entry
// 1 of both. A missing entry leaves the previous sprite or clip in place.
void CutsceneStart_StuntMode::Count(int n) {
  static const char* const kSaid[] = {"Three", "Two", "One", "Go!"};
  // A step outside 0 to 3 is logged as "Go!", which keeps the index inside the table.
  engine::Log::Info(std::string("Countdown: ") + kSaid[n < 0 || n > 3 ? 3 : n]);
  StuntMode_Handler* stunt = StuntMode_Handler::instance.Get();
  if (stunt == nullptr || !stunt->countDown) return;
  engine::Image& image = *stunt->countDown;
  if (auto* picture = progress::EntryAt(stunt->numbers_images, n)) image.sprite = *picture;
  if (n == 3) image.SetNativeSize();
  image.gameObject().SetActive(true);
  if (auto* source = image.GetComponent<engine::AudioSource>()) {
    if (auto* sound = progress::EntryAt(stunt->CountDown_Sound, n)) source->clip = *sound;
    source->Play();
  }
}

void CutsceneStart_StuntMode::Start() {
  if (StuntMode_Handler* stunt = StuntMode_Handler::instance.Get()) level::FlyLevelFlight(gameObject(), stunt->Active_Level.Get());
}

void CutsceneStart_StuntMode::EndMovement_Stunt() {
  engine::Log::Info("The cutscene ends: the driving controls are in");
  if (UI_Handler* hud = UI_Handler::instance.Get()) {
    if (hud->MainCamera) hud->MainCamera->farClipPlane = kFarClip;
    level::SetShown(hud->ControllerButtons, true);
    level::PlayOn(hud->ControllerButtons_Anim, "ControllersAnimIn");
  }
  if (MainParent) world().Destroy(MainParent.Get());
}
