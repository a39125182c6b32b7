/*
 * Measures how much of a bus lies in a parking bay and how far its heading is off, as flat
 * geometry on x and z in which height plays no part. FitInBay turns the zone's box and each solid
 * box of the bus into footprints. ShareInside then cuts one rectangle's corners by the other's
 * edges and compares areas, and the shares are averaged by area before the two limits are applied.
 */
#include "parking_bay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace level {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

struct P2 {
  float x, z;
};

// Twice the signed area of the triangle o, a, b: the sign tells on which side of the line from o
// through a the point b lies, and 0 means on the line.
float Cross(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// The corners go round the rectangle in order, which Area and Clip both depend on.
std::array<P2, 4> Corners(const Footprint& f) {
  float s = std::sin(f.yaw * kDegToRad), c = std::cos(f.yaw * kDegToRad);
  P2 fwd{s * f.halfLength, c * f.halfLength};   // the z axis turned by the yaw
  P2 right{c * f.halfWidth, -s * f.halfWidth};  // the x axis turned by the yaw
  return {P2{f.x - right.x - fwd.x, f.z - right.z - fwd.z}, P2{f.x + right.x - fwd.x, f.z + right.z - fwd.z},
          P2{f.x + right.x + fwd.x, f.z + right.z + fwd.z}, P2{f.x - right.x + fwd.x, f.z - right.z + fwd.z}};
}

// Shoelace sum over neighbouring corners; the absolute value makes either winding give the same
// area.
float Area(const std::vector<P2>& poly) {
  float twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const P2& a = poly[i];
    const P2& b = poly[(i + 1) % poly.size()];
    twice += a.x * b.z - b.x * a.z;
  }
  return std::fabs(twice) / 2;
}

// Sutherland-Hodgman: the part of `subject` on the inner side of each edge of the convex `clip`.
std::vector<P2> Clip(std::vector<P2> subject, const std::array<P2, 4>& clip) {
  // The inner side is the one the clip polygon's own winding puts its centre on.
  P2 centre{(clip[0].x + clip[2].x) / 2, (clip[0].z + clip[2].z) / 2};
  float winding = Cross(clip[0], clip[1], centre) >= 0 ? 1.0f : -1.0f;
  for (size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
    P2 a = clip[e], b = clip[(e + 1) % clip.size()];
    auto inside = [&](P2 p) { return winding * Cross(a, b, p) >= 0; };
    std::vector<P2> kept;
    for (size_t i = 0; i < subject.size(); ++i) {
      P2 p = subject[i], q = subject[(i + 1) % subject.size()];
      bool pin = inside(p), qin = inside(q);
      if (pin) kept.push_back(p);
      if (pin != qin) {
        float dp = Cross(a, b, p), dq = Cross(a, b, q);
        // Exactly one of p and q is inside, so dp and dq differ and the divisor is not 0. With dp
        // = 2 and dq = -6, t is 0.25: the cut lies a quarter of the way from p to q.
        float t = dp / (dp - dq);
        kept.push_back({p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t});
      }
    }
    // The next edge cuts what this one left, so after four edges only the overlap remains.
    subject = std::move(kept);
  }
  return subject;
}

float YawOf(const engine::Quat& rotation) {
  engine::Vec3 f = rotation.Rotate({0, 0, 1});
  return std::atan2(f.x, f.z) / kDegToRad;
}

Footprint FootprintOf(const physics::BoxCollider& box) {
  engine::Vec3 c = box.WorldCenter();
  engine::Vec3 h = box.WorldHalfExtents();
  return {c.x, c.z, h.x, h.z, YawOf(box.transform().rotation())};
}

}  // namespace

float ShareInside(const Footprint& a, const Footprint& b) {
  const float whole = 4 * a.halfWidth * a.halfLength;
  // A rectangle without area would be divided by below, so it counts as not inside.
  if (whole <= 0) return 0;
  std::array<P2, 4> subject = Corners(a);
  std::vector<P2> inside = Clip({subject.begin(), subject.end()}, Corners(b));
  // Fewer than three points enclose no area, and the clamp takes off rounding that would push the
  // share past 1.
  return inside.size() < 3 ? 0.0f : std::clamp(Area(inside) / whole, 0.0f, 1.0f);
}

BayFit FitInBay(const physics::BoxCollider& zone, const engine::GameObject& bus) {
  const ParkingBay* rules = zone.gameObject().GetComponent<ParkingBay>();
  const float share = rules ? rules->insideShare : ParkingBay::kInsideShare;
  const float tolerance = rules ? rules->headingTolerance : ParkingBay::kHeadingTolerance;
  const bool reverseIn = rules != nullptr && rules->reverseIn;
  const Footprint bay = FootprintOf(zone);

  // The body's solid boxes, each weighed by its own footprint.
  float inside = 0, whole = 0;
  for (const auto& component : bus.components()) {
    const auto* box = dynamic_cast<const physics::BoxCollider*>(component.get());
    if (box == nullptr || !component->IsAlive() || box->isTrigger || !box->enabled()) continue;
    Footprint f = FootprintOf(*box);
    float area = 4 * f.halfWidth * f.halfLength;
    // Weighing by area keeps a small box from counting as much as the body: 20 square units fully
    // inside and 5 with a share of 0.2 give 21 / 25 = 0.84, below the default 0.9.
    inside += ShareInside(f, bay) * area;
    whole += area;
  }
  BayFit fit;
  fit.inside = whole > 0 ? inside / whole : 0;
  // The remainder brings the difference into -180 to 180, so headings of 170 and -170 are 20
  // degrees apart, not 340.
  float off = std::fabs(std::remainder(YawOf(bus.transform().rotation()) - bay.yaw, 360.0f));
  // When either way round is accepted, 170 degrees off counts as 10; a reverse-in bay keeps the
  // 170.
  fit.headingError = reverseIn ? off : std::min(off, 180 - off);
  fit.parked = fit.inside >= share && fit.headingError <= tolerance;
  return fit;
}

}  // namespace level
