/*
 * Each showing of the message starts Rearm, which notes the hit object, waits, restores it and
 * hides the message, while Update keeps the message turned to the camera.
 */
#include "rotatewith_cam.h"

#include "collision_detection.h"
#include "parking_mode_handler.h"

void rotatewith_cam::OnEnable() { StartCoroutine(Rearm()); }

void rotatewith_cam::Update() {
  ParkingMode_Handler* parking = ParkingMode_Handler::instanced.Get();
  if (parking != nullptr && parking->MainCar_Cam) transform().LookAt(parking->MainCar_Cam->transform().position());
}

engine::Routine rotatewith_cam::Rearm() {
  co_await engine::WaitForSeconds{kNoteAfter};
  bool wasProp = false;
  // The prop and the kind of hit are noted before the long wait, because the player's fields may
  // change during it.
  if (collision_detection* player = collision_detection::inst.Get()) {
    current_anim = player->current_obj;
    wasProp = player->car_prop;
  }
  co_await engine::WaitForSeconds{kRearmAfter};
  // Looked up again, as the player may have gone during the wait.
  collision_detection* player = collision_detection::inst.Get();
  if (wasProp) {
    if (engine::GameObject* prop = current_anim.Get()) {
      if (auto* anim = prop->GetComponent<engine::Animator>()) {
        anim->SetEnabled(false);
        ParkingMode_Handler* parking = ParkingMode_Handler::instanced.Get();
        if (auto* look = prop->GetComponent<engine::MeshRenderer>(); look != nullptr && parking != nullptr)
          look->SetMaterial(parking->props_material);
      }
    }
    if (player != nullptr && player->current_obj) player->current_obj->SetTag("hitprop");
  } else if (player != nullptr && player->currentcar) {
    player->currentcar->SetTag("hitcar");
  }
  // This comes last because switching the object off cancels its coroutines; the next activation
  // runs OnEnable and starts afresh.
  gameObject().SetActive(false);
}
