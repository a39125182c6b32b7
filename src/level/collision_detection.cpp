/*
 * Turns the bus's contacts into hits, a win or a failure. Solid contacts with tagged objects show
 * a random message and report a hit to the parking handler; trigger zones lead to the bay check,
 * the stunt finish or the fail path. Both finishes share winStarted_, so whichever comes first
 * starts the one win coroutine, which shows its effects in timed steps, opens the win panel and
 * removes the bus last. After parking, Update glides the bus to its spot while that coroutine
 * waits.
 */
#include "collision_detection.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "parking_bay.h"
#include "parking_mode_handler.h"
#include "progress/progress.h"
#include "shown.h"
#include "stunt_mode_handler.h"
#include "ui_handler.h"
#include "vehicle/vehicle.h"
#include "vehicle_controller.h"

namespace {
// The random picks for hit_no run from 0 to 2, so this count and that range have to change
// together.
constexpr size_t kMessagesUsed = 3;

// Presses an on-screen button on the player's behalf; nothing in this component releases it again.
void HoldButton(const engine::Handle<engine::GameObject>& button) {
  if (!button) return;
  if (auto* b = button->GetComponent<vehicle::VehicleButton>()) b->SetPressed(true);
}
}  // namespace

void collision_detection::Start() { inst = Self<collision_detection>(); }

// Hides the usable messages before showing the chosen one, so two quick hits don't leave two texts
// on screen. With no entry at hit_no, msg_obj is emptied instead of keeping the previous message.
void collision_detection::ShowMessage(std::vector<engine::Handle<engine::GameObject>>& messages) {
  for (size_t i = 0; i < kMessagesUsed; ++i)
    if (auto* m = progress::EntryAt(messages, static_cast<int>(i))) level::SetShown(*m, false);
  auto* chosen = progress::EntryAt(messages, hit_no);
  msg_obj = chosen ? *chosen : engine::Handle<engine::GameObject>();
  level::SetShown(msg_obj, true);
}

void collision_detection::OnCollisionEnter(const physics::Collision& collision) {
  engine::GameObject* touched = collision.gameObject;
  ParkingMode_Handler* parking = ParkingMode_Handler::instanced.Get();
  if (touched == nullptr || parking == nullptr) return;
  std::uniform_int_distribution<int> pick(0, 2);
  if (touched->CompareTag("hitprop")) {
    hit_no = pick(world().random());
    ShowMessage(parking->hit_msg);
    current_obj = touched->handle();
    // Dropping the tag makes each prop count once: later contacts with it match neither branch.
    touched->SetTag("Untagged");
    car_prop = true;
    engine::Log::Info("The bus hit \"" + touched->name() + "\"");
    parking->Hits_calculations();
    if (!IsAlive()) return;  // the hit limit ended the attempt
  }
  if (touched->CompareTag("hitcar")) {
    hit_no = pick(world().random());
    currentcar = touched->handle();
    touched->SetTag("Untagged");
    ShowMessage(parking->hitmsg_car);
    car_prop = false;
    engine::Log::Info("The bus hit \"" + touched->name() + "\"");
    parking->Hits_calculations();
  }
}

void collision_detection::OnTriggerEnter(physics::Collider& other) {
  engine::GameObject& zone = other.gameObject();
  if (zone.CompareTag("autofinish")) EnterBay(other);
  // The step before may have ended this component, so its state is not touched again until this
  // has been checked.
  if (!IsAlive()) return;
  if (zone.CompareTag("FinishStunt")) CrossStuntFinish();
  if (!IsAlive()) return;
  if (zone.CompareTag("LevelFail")) {
    engine::Vec3 at = transform().position();
    char where[96];
    std::snprintf(where, sizeof where, "%.1f %.1f %.1f", at.x, at.y, at.z);
    engine::Log::Info("The bus entered the fail zone \"" + zone.name() + "\" at " + where);
    FailAttempt();
  }
}

// Only box colliders can be bays. A bay is listed once however often it is entered, and stays
// listed after the bus leaves it; the check runs at once, without waiting for the next fixed step.
void collision_detection::EnterBay(physics::Collider& zone) {
  auto* box = dynamic_cast<physics::BoxCollider*>(&zone);
  if (box == nullptr) return;
  bool watched = std::any_of(bays_.begin(), bays_.end(), [&](const auto& h) { return h.Get() == box; });
  if (!watched) bays_.push_back(box->Self<physics::BoxCollider>());
  CheckBays();
}

void collision_detection::FixedUpdate() {
  if (!bays_.empty()) CheckBays();
}

// The first listed bay that the bus fits wins. Bays that are gone or disabled are skipped but not
// removed, so one that is enabled again counts again.
void collision_detection::CheckBays() {
  if (winStarted_) return;
  for (size_t i = 0; i < bays_.size(); ++i) {
    physics::BoxCollider* bay = bays_[i].Get();
    if (bay == nullptr || !bay->isActiveAndEnabled()) continue;
    level::BayFit fit = level::FitInBay(*bay, gameObject());
    if (!fit.parked) continue;
    char how[96];
    // The inside value is a fraction: 0.97 with a heading error of 4.2 reads "97 % inside the bay,
    // 4 degrees off its axis".
    std::snprintf(how, sizeof how, ": %.0f %% inside the bay, %.0f degrees off its axis", fit.inside * 100, fit.headingError);
    ReachParkingSpot(how);
    return;
  }
}

void collision_detection::ReachParkingSpot(const std::string& how) {
  ParkingMode_Handler* parking = ParkingMode_Handler::instanced.Get();
  if (parking == nullptr || winStarted_) return;
  winStarted_ = true;
  engine::Log::Info("The bus reached its parking spot" + how);
  if (UI_Handler::instance) UI_Handler::instance->EndAttempt();
  if (parking->MainCam_Sr) parking->MainCam_Sr->ChaseView();
  if (vehicle_Controller::instance) vehicle_Controller::instance->SetGlassOutside();
  // This flag is what lets Update start gliding the bus.
  parking->autofinish = true;
  level::PlaySound(parking->LevelComplete_Sound);
  level::PlayOn(parking->MainCar_Cam, "VektaCamera_Move", 0);
  StartCoroutine(ParkingWin());
}

void collision_detection::CrossStuntFinish() {
  StuntMode_Handler* stunt = StuntMode_Handler::instance.Get();
  UI_Handler* hud = UI_Handler::instance.Get();
  // Checked before winStarted_ is set, so a missing handler or HUD does not use up the attempt's
  // one win.
  if (stunt == nullptr || hud == nullptr || winStarted_) return;
  winStarted_ = true;
  engine::Log::Info("The bus crossed the finish line");
  hud->EndAttempt();
  level::PlayOn(hud->ControllerButtons_Anim, "ControllersAnimOut");
  if (hud->vektacam_scr) hud->vektacam_scr->ChaseView();
  if (vehicle_Controller::instance) vehicle_Controller::instance->SetGlassOutside();
  HoldButton(stunt->Break);
  level::SetShown(stunt->lefttrun, true);
  HoldButton(stunt->lefttrun);
  vehicle::VehicleSettings::SetAutomaticGear(false);
  level::SetShown(hud->WinParticles, true);
  level::PlaySound(hud->WinSound);
  if (hud->vektacam_scr) {
    hud->vektacam_scr->SetRotationLock('y', false);
    hud->vektacam_scr->SetRotationLock('z', true);
  }
  StartCoroutine(StuntWin());
}

// Static, so it needs no live player component: it reaches the bus through the vehicle controller.
// The HUD is told before the bus goes.
void collision_detection::FailAttempt() {
  if (UI_Handler::instance) UI_Handler::instance->LevelFail();
  if (vehicle_Controller::instance && vehicle_Controller::instance->CurrentBus)
    vehicle_Controller::instance->CurrentBus->world().Destroy(vehicle_Controller::instance->CurrentBus.Get());
}

// The bus carries this component, so both win routines call this as their last step.
void collision_detection::RemoveBus() { world().Destroy(&gameObject()); }

// The win panel comes 0.53 + 2 + 3 = 5.53 seconds after parking. The level's child 0, the spot
// marker, is hidden first, and child 1 is shown after the first wait.
engine::Routine collision_detection::ParkingWin() {
  ParkingMode_Handler* parking = ParkingMode_Handler::instanced.Get();
  engine::GameObject* lvl = parking ? parking->Active_Level.Get() : nullptr;
  if (lvl != nullptr) level::SetShown(lvl->GetChild(0), false);
  // A kinematic body is not pushed by forces or gravity, so only the glide moves the bus from here
  // on.
  if (auto* body = GetComponent<physics::Rigidbody>()) body->SetKinematic(true);
  co_await engine::WaitForSeconds{kControlsOutAfter};
  if (UI_Handler::instance) level::PlayOn(UI_Handler::instance->ControllerButtons_Anim, "ControllersAnimOut");
  // Looked up again because the handler or the level may have gone during the wait; the pointers
  // from before it can't be relied on.
  parking = ParkingMode_Handler::instanced.Get();
  lvl = parking ? parking->Active_Level.Get() : nullptr;
  if (lvl != nullptr) level::SetShown(lvl->GetChild(1), true);
  co_await engine::WaitForSeconds{kStarsAfter};
  if (UI_Handler::instance) level::SetShown(UI_Handler::instance->WinStarParticles, true);
  co_await engine::WaitForSeconds{kWinPanelAfter};
  if (UI_Handler::instance) UI_Handler::instance->LevelComplete();
  RemoveBus();
}

engine::Routine collision_detection::StuntWin() {
  co_await engine::WaitForSeconds{kStarsAfter};
  if (UI_Handler::instance) level::SetShown(UI_Handler::instance->WinStarParticles, true);
  co_await engine::WaitForSeconds{kWinPanelAfter};
  if (UI_Handler::instance) UI_Handler::instance->LevelComplete();
  RemoveBus();
}

// Moves at most kGlideStep per frame, whatever the frame time, and lands exactly on the spot: from
// 0.35 units away the steps are 0.1, 0.1, 0.1 and 0.05. The target is the level's child 0, whose
// position still serves after ParkingWin has hidden it.
void collision_detection::Update() {
  ParkingMode_Handler* parking = ParkingMode_Handler::instanced.Get();
  if (progress::Selection::currentMode != progress::kParkingMode || parking == nullptr || !parking->autofinish) return;
  engine::GameObject* lvl = parking->Active_Level.Get();
  engine::GameObject* spot = lvl ? lvl->GetChild(0) : nullptr;
  if (spot == nullptr) return;
  engine::Vec3 target = spot->transform().position();
  engine::Vec3 at = transform().position();
  engine::Vec3 d = target - at;
  float distance = d.Length();
  // Compares squares: closer than 0.00001 units counts as arrived, which also keeps the division
  // below away from zero.
  if (distance * distance < 1e-10f) return;
  engine::Vec3 step = distance <= kGlideStep ? d : d * (kGlideStep / distance);
  if (!GlideIsClear(step)) return;
  transform().SetPosition(at + step);
}

// Compares how deep the body sits in other colliders now and after the step, so a bus already
// touching something can still slide along or out. From a depth of 0.010, a step to 0.011 passes
// and one to 0.015 is refused. A refused step is tried again on the next frame.
bool collision_detection::GlideIsClear(const engine::Vec3& step) {
  auto* body = GetComponent<physics::Rigidbody>();
  if (body == nullptr) return true;
  float now = physics::Penetration(world(), *body, {0, 0, 0});
  float next = physics::Penetration(world(), *body, step);
  if (next <= now + kGlideSlack) {
    glideHeld_ = false;
    return true;
  }
  // Logged once per hold, not on every waiting frame; a clear step resets the flag.
  if (!glideHeld_) engine::Log::Info("The glide to the spot waits: something is in the way");
  glideHeld_ = true;
  return false;
}
