#pragma once
// VehicleCamera: the controller on the player's camera. Three views:
//  - Chase: behind and above the bus, following it smoothly. Each rotation axis of the chase
//    view can be locked to the bus: a locked axis turns with the bus, a free one stays level
//    (X: pitch, Z: roll) or keeps its heading (Y). By default only Y is locked. With `lookBack`
//    (and Y locked) it turns round while the bus backs up, to look over it at where it goes.
//  - Fixed: the camera stays where it was when the view was chosen and keeps the bus in view;
//    once the bus is `fixedMaxDistance` away it moves to a spot beside the way ahead
//    (`fixedSpot` in the bus's frame: right, up, ahead), so the bus always shows large enough.
//  - Cab: in the driver's seat, looking ahead through the windscreen; the camera on the same
//    object then leaves the bus's outer body (kBusBodyLayer) out of its view.
// While one of `flights` is active (a cutscene's camera flight, an object moved by its
// animation), the camera takes that object's pose whatever the view; once it is gone, the view
// takes over again from there.
// Every view switch (by code or by the camera button, which cycles chase, fixed, cab) gives
// the shared glass material "_Color" black with alpha 0.1 in the cab and 0.95 in every other
// view. With occlusion handling on, whatever solid stands between the bus and the camera pulls
// the camera in front of it (triggers and light props never do); with too little room left
// behind the bus (backed up against a wall), the chase camera rises to look on over it.
// A swing (SwingRound, an animation event of the camera's own clip) carries the chase view round
// the bus to a raised view from ahead and to the side over `swingSeconds`: it holds there while
// the bus is out of physics' hands (parked, gliding onto its spot); round a bus that is driven
// on it goes only a third of the way, so the road ahead stays in sight, and swings back at once.
// Any change of view ends it.
#include <memory>
#include <vector>

#include "engine/engine.h"

namespace vehicle {

class Vehicle;

enum class VehicleCameraView { Chase, Fixed, Cab };

class VehicleCamera : public engine::Component {
 public:
  static constexpr float kCabGlassAlpha = 0.1f;
  static constexpr float kOutsideGlassAlpha = 0.95f;

  // The bus followed; empty: the package's active player vehicle.
  engine::Handle<engine::GameObject> target;
  VehicleCameraView view = VehicleCameraView::Chase;
  float distance = 14;         // behind the bus, chase view
  float height = 5;            // above the bus's origin, chase view
  float lookHeight = 1.5f;     // the point looked at, above the bus's origin
  float followSharpness = 6;   // 1/s: how fast the chase camera closes on where it should be
  engine::Vec3 cabOffset{-0.6f, 2.05f, 4.5f};  // the driver's eye in the bus's frame
  std::vector<engine::Handle<engine::GameObject>> flights;
  float fixedMaxDistance = 30;
  engine::Vec3 fixedSpot{8, 4, 22};
  bool lockX = false;
  bool lockY = true;
  bool lockZ = false;
  bool occlusion = false;
  bool lookBack = true;
  float swingYaw = 145;        // degrees round from behind the bus, to the right
  float swingHeight = 9;       // the swung camera's height and distance from the bus
  float swingDistance = 16;
  float swingSeconds = 2;
  // The glass of every bus; empty: the catalog's "BusGlass".
  std::shared_ptr<engine::Material> glassMaterial;

  void Start() override;
  void LateUpdate() override;

  void SetView(VehicleCameraView v);
  // Chase, then fixed, then cab, then chase again.
  void CycleView();
  void SetRotationLock(char axis, bool locked);
  void SetOcclusion(bool on) { occlusion = on; }
  void SwingRound();
  // How far round a swing has carried the chase view: 0 behind the bus, 1 swung round.
  float swing() const { return swing_; }
  // Jumps to where the current view wants it, without smoothing.
  void Snap();

  // Operations for scenes (buttons, animation events) and scenario calls.
  void ChaseView() { SetView(VehicleCameraView::Chase); }
  void FixedView() { SetView(VehicleCameraView::Fixed); }
  void CabView() { SetView(VehicleCameraView::Cab); }
  void LockX() { SetRotationLock('x', true); }
  void UnlockX() { SetRotationLock('x', false); }
  void LockY() { SetRotationLock('y', true); }
  void UnlockY() { SetRotationLock('y', false); }
  void LockZ() { SetRotationLock('z', true); }
  void UnlockZ() { SetRotationLock('z', false); }
  void OcclusionOn() { SetOcclusion(true); }
  void OcclusionOff() { SetOcclusion(false); }

  template <class B>
  static void Describe(B& t) {
    t.Field("target", &VehicleCamera::target);
    t.Field("view", &VehicleCamera::view);
    t.Field("distance", &VehicleCamera::distance);
    t.Field("height", &VehicleCamera::height);
    t.Field("lookHeight", &VehicleCamera::lookHeight);
    t.Field("followSharpness", &VehicleCamera::followSharpness);
    t.Field("cabOffset", &VehicleCamera::cabOffset);
    t.Field("flights", &VehicleCamera::flights);
    t.Field("fixedMaxDistance", &VehicleCamera::fixedMaxDistance);
    t.Field("fixedSpot", &VehicleCamera::fixedSpot);
    t.Field("lockX", &VehicleCamera::lockX);
    t.Field("lockY", &VehicleCamera::lockY);
    t.Field("lockZ", &VehicleCamera::lockZ);
    t.Field("occlusion", &VehicleCamera::occlusion);
    t.Field("lookBack", &VehicleCamera::lookBack);
    t.Field("swingYaw", &VehicleCamera::swingYaw);
    t.Field("swingHeight", &VehicleCamera::swingHeight);
    t.Field("swingDistance", &VehicleCamera::swingDistance);
    t.Field("swingSeconds", &VehicleCamera::swingSeconds);
    t.Field("glassMaterial", &VehicleCamera::glassMaterial);
    t.Operation("SetView", &VehicleCamera::SetView);
    t.Operation("CycleView", &VehicleCamera::CycleView);
    t.Operation("ChaseView", &VehicleCamera::ChaseView);
    t.Operation("FixedView", &VehicleCamera::FixedView);
    t.Operation("CabView", &VehicleCamera::CabView);
    t.Operation("LockX", &VehicleCamera::LockX);
    t.Operation("UnlockX", &VehicleCamera::UnlockX);
    t.Operation("LockY", &VehicleCamera::LockY);
    t.Operation("UnlockY", &VehicleCamera::UnlockY);
    t.Operation("LockZ", &VehicleCamera::LockZ);
    t.Operation("UnlockZ", &VehicleCamera::UnlockZ);
    t.Operation("OcclusionOn", &VehicleCamera::OcclusionOn);
    t.Operation("OcclusionOff", &VehicleCamera::OcclusionOff);
    t.Operation("Snap", &VehicleCamera::Snap);
    t.Operation("SwingRound", &VehicleCamera::SwingRound);
  }

 private:
  Vehicle* Followed() const;
  void ApplyGlass() const;
  void ApplyCulling() const;
  float OcclusionMargin() const;
  // `wanted`, or where the line from `look` to it first meets a solid, pulled the occlusion margin
  // back towards `look`; `blocked` tells which.
  engine::Vec3 Unblocked(const Vehicle& bus, const engine::Vec3& look, const engine::Vec3& wanted, bool* blocked) const;
  engine::Vec3 TracksideSpot(const Vehicle& bus, const engine::Vec3& busPos, const engine::Quat& busRot,
                             const engine::Vec3& look) const;
  bool placed_ = false;
  engine::Vec3 fixedPosition_;
  float yaw_ = 0, pitch_ = 0, roll_ = 0;  // the chase view's own angles, degrees
  bool cramped_ = false;                   // the chase view is over the bus, blocked behind it
  // The swing: where it is (0 to 1), and whether it is on its way out or held there.
  void AdvanceSwing(const Vehicle& bus, float dt);
  float swing_ = 0;
  bool swingOut_ = false;
  bool lookingBack_ = false;  // the chase view looks back over a bus backing up
};

}  // namespace vehicle

template <>
struct engine::EnumTraits<vehicle::VehicleCameraView> {
  static const EnumInfo& Info();
};
