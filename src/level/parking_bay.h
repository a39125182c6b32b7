#pragma once
// A parking bay: on the "autofinish" zone of a parking template, whose box collider is the
// painted bay (the spot marker's rectangle) and whose forward axis is the way a parked bus faces.
// A bus is parked when at least `insideShare` of its footprint (its body's box seen from above)
// lies inside the bay and its heading is within `headingTolerance` degrees of the bay's axis,
// either way round; a bay with `reverseIn` takes only a bus facing as the bay faces, so one that
// backed in. An "autofinish" zone without a ParkingBay is a bay with these defaults.
#include "engine/engine.h"
#include "physics/physics.h"

class ParkingBay : public engine::Component {
 public:
  static constexpr float kInsideShare = 0.9f;
  static constexpr float kHeadingTolerance = 15;  // degrees

  float insideShare = kInsideShare;            // 0..1 of the bus's footprint
  float headingTolerance = kHeadingTolerance;  // degrees either side of the axis
  bool reverseIn = false;

  template <class B>
  static void Describe(B& t) {
    t.Field("insideShare", &ParkingBay::insideShare);
    t.Field("headingTolerance", &ParkingBay::headingTolerance);
    t.Field("reverseIn", &ParkingBay::reverseIn);
  }
};

namespace level {

struct BayFit {
  float inside = 0;        // share of the bus's footprint inside the bay, 0..1
  float headingError = 0;  // degrees off the bay's axis (off its facing for a reverse-in bay)
  bool parked = false;
};

// How `bus` (the solid box colliders on its root) stands in the bay that `zone` (a box
// collider, with its object's ParkingBay, if any) marks.
BayFit FitInBay(const physics::BoxCollider& zone, const engine::GameObject& bus);

// The share of rectangle `a` lying inside rectangle `b`, both seen from above (x and z): each
// is a centre, two half extents and the yaw of its z axis in degrees.
struct Footprint {
  float x = 0, z = 0;
  float halfWidth = 0, halfLength = 0;
  float yaw = 0;
};
float ShareInside(const Footprint& a, const Footprint& b);

}  // namespace level
