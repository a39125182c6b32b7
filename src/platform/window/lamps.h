#pragma once
// Which of a scene's lamps (headlights, street lamps, spot and point lights) the 3D view lights a
// frame with. Each lamp costs every pixel it may reach, so a quality level allows only a few:
// those whose light ends nearest the camera (a vehicle's headlights, reaching far, before the
// street lamps round it), and of those the ones whose light the camera can see.
#include <vector>

#include "engine/engine.h"

namespace window {

struct Lamp {
  engine::Vec3 position, direction;
  engine::Color color;     // linear, times the intensity
  float range = 1;         // metres to where its light ends
  float cosCutoff = -2;    // a spot light's half angle's cosine; below -1 a point light
};

// Metres apart within which two lamps may light as one, over which a lamp fades as the first one
// left out comes as near, and how many metres nearer a lamp counts for each metre its light lies
// out of view.
constexpr float kLampPairApart = 2.5f;
constexpr float kLampFade = 4.0f;
constexpr float kLampOutOfView = 2.0f;

// The at most `budget` lamps of `lamps` to light with, seen from `camera` with the view's six
// `planes` (a, b, c, d with a x + b y + c z + d >= 0 inside; (a, b, c) of unit length), nearest first:
// - lamps side by side that shine the same way with the same reach, a vehicle's pair of
//   headlamps, light as one between them with the light of both: the same pool a few metres off
//   for half the cost, which leaves one more lamp to the street;
// - a lamp counts as far as the camera is from where its light ends, and farther by the metres
//   its light lies out of view, so that lamps behind the camera give way to those ahead;
// - the last ones chosen fade (their colour scaled down) as the first one left out comes as near,
//   so that no lamp goes out or comes on at once as the camera moves along a row of them; one
//   faded out altogether is left out.
std::vector<Lamp> ChooseLamps(std::vector<Lamp> lamps, const engine::Vec3& camera, const float (&planes)[6][4], int budget);

}  // namespace window
