#include "vehicle_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine_world.h"
#include "vehicle.h"
#include "vehicle_raycaster.h"

const engine::EnumInfo& engine::EnumTraits<vehicle::VehicleCameraView>::Info() {
  static const EnumInfo info{"VehicleCameraView", {{"Chase", 0}, {"Fixed", 1}, {"Cab", 2}}};
  return info;
}

namespace vehicle {

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// The chase view turns to look back once the bus backs up faster than this (km/h), and ahead
// again once it goes forwards faster than this: a bus stopping or creeping keeps its view.
constexpr float kLookBackKmh = 2.5f;
constexpr float kLookAheadKmh = 2.5f;
// Round a bus driven on, a swing goes this share of the way.
constexpr float kDrivenSwingShare = 1.0f / 3;
// How far in front of a blocking surface the camera stops, towards the bus: at least this, and
// past the corners of its near plane (at 60 degrees and 16:9 they reach 1.8 times the near clip
// distance out), so that a wall never cuts into the picture.
constexpr float kOcclusionMargin = 0.3f;
constexpr float kNearPlaneReach = 1.8f;
// When what blocks the chase camera leaves it less than this share of its way back from the
// bus, it rises over the bus instead: this much higher, and only this share of the way back.
constexpr float kCrampedShare = 0.7f;
constexpr float kOverheadRise = 1.8f;
constexpr float kOverheadBack = 0.45f;
// ...and looks this far (m) ahead of the bus, over it at the way it faces.
constexpr float kOverheadAimAhead = 8.0f;

// The shortest turn from `from` to `to`, degrees in (-180, 180].
float AngleDelta(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// A parked bus: physics no longer moves it (the parking glide carries it onto its spot).
bool Parked(const Vehicle& bus) {
  const auto* body = bus.GetComponent<physics::Rigidbody>();
  return body != nullptr && body->isKinematic;
}

// Eases in and out over 0 to 1.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// A signed angle in (-180, 180] from an Euler angle in [0, 360).
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

engine::Quat LookRotation(const engine::Vec3& direction) {
  float len = direction.Length();
  if (len < 1e-6f) return {};
  engine::Vec3 d = direction * (1.0f / len);
  float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  float pitch = std::asin(std::clamp(-d.y, -1.0f, 1.0f)) * kRadToDeg;
  return engine::Quat::FromEuler({pitch, yaw, 0});
}

}  // namespace

Vehicle* VehicleCamera::Followed() const {
  if (engine::GameObject* o = target.Get()) return o->GetComponent<Vehicle>();
  return ActivePlayerVehicle();
}

void VehicleCamera::Start() {
  ApplyCulling();
  Snap();
}

void VehicleCamera::SetView(VehicleCameraView v) {
  VehicleCameraView previous = view;
  view = v;
  swing_ = 0;
  swingOut_ = false;
  if (v == VehicleCameraView::Fixed && (previous != VehicleCameraView::Fixed || !placed_))
    fixedPosition_ = transform().position();
  ApplyGlass();
  ApplyCulling();
}

void VehicleCamera::CycleView() {
  switch (view) {
    case VehicleCameraView::Chase: SetView(VehicleCameraView::Fixed); break;
    case VehicleCameraView::Fixed: SetView(VehicleCameraView::Cab); break;
    case VehicleCameraView::Cab: SetView(VehicleCameraView::Chase); break;
  }
}

void VehicleCamera::SwingRound() { swingOut_ = true; }

void VehicleCamera::AdvanceSwing(const Vehicle& bus, float dt) {
  if (!swingOut_ && swing_ <= 0) return;
  if (swing_ >= 1 && !Parked(bus)) swingOut_ = false;
  const float step = swingSeconds > 0 ? dt / swingSeconds : 1.0f;
  swing_ = std::clamp(swing_ + (swingOut_ ? step : -step), 0.0f, 1.0f);
}

void VehicleCamera::SetRotationLock(char axis, bool locked) {
  if (axis == 'x') lockX = locked;
  else if (axis == 'y') lockY = locked;
  else if (axis == 'z') lockZ = locked;
}

void VehicleCamera::ApplyGlass() const {
  std::shared_ptr<engine::Material> glass = glassMaterial ? glassMaterial : engine::EngineWorld::Of(world()).assets().FindMaterial(kGlassMaterial);
  if (!glass) return;
  glass->color = {0, 0, 0, view == VehicleCameraView::Cab ? kCabGlassAlpha : kOutsideGlassAlpha};
}

void VehicleCamera::ApplyCulling() const {
  auto* camera = GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  constexpr int kBody = 1 << kBusBodyLayer;
  if (view == VehicleCameraView::Cab) camera->cullingMask &= ~kBody;
  else camera->cullingMask |= kBody;
}

void VehicleCamera::Snap() {
  placed_ = false;
  LateUpdate();
}

float VehicleCamera::OcclusionMargin() const {
  const auto* camera = GetComponent<engine::Camera>();
  return std::max(kOcclusionMargin, camera != nullptr ? camera->nearClipPlane * kNearPlaneReach : 0.0f);
}

engine::Vec3 VehicleCamera::Unblocked(const Vehicle& bus, const engine::Vec3& look, const engine::Vec3& wanted,
                                      bool* blocked) const {
  engine::Vec3 hit;
  bool hits = CastPastTriggers(world(), look, wanted, bus.GetComponent<physics::Rigidbody>(), &hit);
  if (blocked != nullptr) *blocked = hits;
  if (!hits) return wanted;
  engine::Vec3 back = look - hit;
  float len = back.Length();
  float margin = OcclusionMargin();
  return len > margin ? hit + back * (margin / len) : look;
}

// Where the fixed camera goes when the bus has left it too far behind: beside the way ahead, so
// that the bus drives towards it and past it, on the side it can see the bus from.
engine::Vec3 VehicleCamera::TracksideSpot(const Vehicle& bus, const engine::Vec3& busPos, const engine::Quat& busRot,
                                          const engine::Vec3& look) const {
  float ahead = bus.speed < -1 ? -fixedSpot.z : fixedSpot.z;
  engine::Vec3 first = busPos + busRot.Rotate({fixedSpot.x, fixedSpot.y, ahead});
  bool blocked = false;
  engine::Vec3 spot = Unblocked(bus, look, first, &blocked);
  if (!blocked) return spot;
  bool otherBlocked = false;
  engine::Vec3 other = Unblocked(bus, look, busPos + busRot.Rotate({-fixedSpot.x, fixedSpot.y, ahead}), &otherBlocked);
  return otherBlocked ? spot : other;
}

void VehicleCamera::LateUpdate() {
  for (const auto& flight : flights)
    if (engine::GameObject* f = flight.Get(); f != nullptr && f->activeInHierarchy()) {
      transform().SetPositionAndRotation(f->transform().position(), f->transform().rotation());
      return;
    }
  Vehicle* bus = Followed();
  if (bus == nullptr || !bus->gameObject().activeInHierarchy()) return;
  engine::Vec3 busPos = bus->InterpolatedPosition();
  engine::Quat busRot = bus->InterpolatedRotation();
  engine::Vec3 busEuler = busRot.ToEuler();
  engine::Vec3 look = busPos + busRot.Rotate({0, lookHeight, 0});
  float dt = world().deltaTime();
  float blend = placed_ ? 1.0f - std::exp(-followSharpness * dt) : 1.0f;

  // Chase angles follow the bus on the locked axes (turned round while it looks back over a bus
  // backing up) and stay level or put on the free ones.
  if (!lookBack || !lockY || bus->speed > kLookAheadKmh) lookingBack_ = false;
  else if (bus->speed < -kLookBackKmh) lookingBack_ = true;
  const float turned = lookingBack_ ? -1.0f : 1.0f;
  float wantPitch = lockX ? Signed(busEuler.x) * turned : 0;
  float wantYaw = lockY ? busEuler.y + (lookingBack_ ? 180.0f : 0.0f) : yaw_;
  float wantRoll = lockZ ? Signed(busEuler.z) * turned : 0;
  if (!placed_) yaw_ = busEuler.y;
  pitch_ += AngleDelta(pitch_, wantPitch) * blend;
  yaw_ += AngleDelta(yaw_, wantYaw) * blend;
  roll_ += AngleDelta(roll_, wantRoll) * blend;

  engine::Vec3 position = transform().position();
  engine::Quat rotation = transform().rotation();
  switch (view) {
    case VehicleCameraView::Chase: {
      AdvanceSwing(*bus, dt);
      const float round = Smooth(swing_) * (Parked(*bus) ? 1.0f : kDrivenSwingShare);
      engine::Quat frame = engine::Quat::FromEuler({pitch_, yaw_ + swingYaw * round, roll_});
      const float up = height + (swingHeight - height) * round, back = distance + (swingDistance - distance) * round;
      const engine::Vec3 behind = busPos + frame.Rotate({0, up, -back});
      const float room = (behind - look).Length() * kCrampedShare;
      engine::Vec3 wanted = behind;
      // Backed up against a wall, the camera looks on over the bus from above its rear, until
      // there is room behind it again.
      if (occlusion && cramped_) {
        bool blocked = false;
        engine::Vec3 clear = Unblocked(*bus, look, behind, &blocked);
        cramped_ = blocked && (clear - look).Length() < room;
        if (cramped_) wanted = busPos + frame.Rotate({0, height * kOverheadRise, -distance * kOverheadBack});
      }
      position = placed_ ? position + (wanted - position) * blend : wanted;
      if (occlusion) {
        bool blocked = false;
        position = Unblocked(*bus, look, position, &blocked);
        if (blocked && (position - look).Length() < room) cramped_ = true;
      }
      engine::Vec3 aim = cramped_ ? look + frame.Rotate({0, 0, kOverheadAimAhead}) : look;
      engine::Quat facing = LookRotation(aim - position);
      rotation = lockZ ? facing * engine::Quat::FromEuler({0, 0, roll_}) : facing;
      break;
    }
    case VehicleCameraView::Fixed:
      if (!placed_) fixedPosition_ = position;
      // Never so far that the bus is a speck: past `fixedMaxDistance` it moves on ahead.
      if ((look - fixedPosition_).Length() > fixedMaxDistance) fixedPosition_ = TracksideSpot(*bus, busPos, busRot, look);
      position = fixedPosition_;
      rotation = LookRotation(look - position);
      break;
    case VehicleCameraView::Cab:
      position = busPos + busRot.Rotate(cabOffset);
      rotation = busRot;
      break;
  }
  transform().SetPositionAndRotation(position, rotation);
  placed_ = true;
}

}  // namespace vehicle
