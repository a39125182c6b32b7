/*
 * Applies a zone's camera changes when the player enters, then turns its collider off. DisableZone
 * is shared with PlayAnimations, which fires once by the same means.
 */
#include "stuntlevel_trigger.h"

#include "ui_handler.h"

bool DisableZone(engine::GameObject& zone) {
  auto* box = zone.GetComponent<physics::BoxCollider>();
  if (box == nullptr || !box->enabled()) return false;
  box->SetEnabled(false);
  return true;
}

void stuntlevel_trigger::OnTriggerEnter(physics::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  auto* box = GetComponent<physics::BoxCollider>();
  if (box != nullptr && !box->enabled()) return;
  if (UI_Handler* hud = UI_Handler::instance.Get(); hud != nullptr && hud->vektacam_scr) {
    vehicle::VehicleCamera& cam = *hud->vektacam_scr;
    // The flags are independent and applied in order, so with both view flags set the fixed view
    // is requested last, and with both lock flags the unlock is.
    if (camerachange_state_fixed_to_tps) cam.ChaseView();
    if (camerachange_state__tps_to_fixed) cam.FixedView();
    if (lockXangle) cam.SetRotationLock('x', true);
    if (UnlocklockXangle) cam.SetRotationLock('x', false);
  }
  DisableZone(gameObject());
}
