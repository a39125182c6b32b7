/*
 * Plays the configured animator states when an object tagged Player enters, using the zone's own
 * box collider as the mark that it has fired.
 */
#include "play_animations.h"

#include "parking_mode_handler.h"
#include "shown.h"
#include "stuntlevel_trigger.h"

void PlayAnimations::OnTriggerEnter(physics::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // False from DisableZone means the box was already off, so the zone has fired. A zone with no
  // box collider also gets false but goes on, and so plays at every entry.
  if (!DisableZone(gameObject()) && GetComponent<physics::BoxCollider>() != nullptr) return;
  for (size_t i = 0; i < ObjectAnimator.size(); ++i) {
    // An entry without its state or layer is skipped (the lists come with the level's assets).
    if (i >= AnimationName.size() || i >= layerno.size()) {
      engine::Log::Error("PlayAnimations on \"" + gameObject().name() + "\": animator " + std::to_string(i) +
                         " has no state or layer configured");
      // The lists are matched by index, so once one is too short every later entry is too.
      break;
    }
    if (ObjectAnimator[i]) ObjectAnimator[i]->Play(AnimationName[i], layerno[i]);
  }
  if (cameramove && ParkingMode_Handler::instanced)
    level::PlayOn(ParkingMode_Handler::instanced->MainCar_Cam, "VektaCamera_Move");
}
