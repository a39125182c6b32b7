// Which lamps the 3D view lights a frame with: a vehicle's pair of headlamps as one, the nearest
// within the budget (those in view before those behind the camera), and none that goes out or
// comes on at once while the camera moves along a row of street lamps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "window/lamps.h"

namespace {

using engine::Vec3;
using window::ChooseLamps;
using window::Lamp;

// A view that takes in everything ahead of the camera (z greater than its own) and nothing behind.
struct AheadOf {
  float planes[6][4] = {};
  explicit AheadOf(float z) {
    for (auto& p : planes) p[3] = 1e9f;  // always inside
    planes[0][0] = 0, planes[0][2] = 1, planes[0][3] = -z;
  }
};

Lamp Headlamp(float x) { return Lamp{{x, 0.9f, 5.5f}, {0, -0.07f, 0.998f}, {2, 2, 2, 1}, 70, 0.5f}; }
Lamp StreetLamp(float x, float z) { return Lamp{{x, 6.7f, z}, {0, -1, 0}, {5, 3.5f, 1.8f, 1}, 16, 0.26f}; }

TEST(LampsTest, AVehiclesPairOfHeadlampsLightsAsOneBetweenThemWithTheLightOfBoth) {
  AheadOf view(-20);
  auto chosen = ChooseLamps({Headlamp(-0.86f), StreetLamp(-10, 10), Headlamp(0.86f)}, {0, 8, -14}, view.planes, 2);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_NEAR(chosen[0].position.x, 0, 1e-5);
  EXPECT_FLOAT_EQ(chosen[0].color.r, 4);
  EXPECT_FLOAT_EQ(chosen[1].position.x, -10);  // the budget's other lamp goes to the street

  // Lamps shining other ways, or far apart, stay apart.
  Lamp turned = Headlamp(0.86f);
  turned.direction = {0.5f, 0, 0.866f};
  EXPECT_EQ(ChooseLamps({Headlamp(-0.86f), turned}, {0, 8, -14}, view.planes, 4).size(), 2u);
  EXPECT_EQ(ChooseLamps({StreetLamp(-10, 10), StreetLamp(-10, 34)}, {0, 8, -14}, view.planes, 4).size(), 2u);
}

TEST(LampsTest, TheBudgetGoesToTheLampsWhoseLightEndsNearestAndInViewFirst) {
  AheadOf view(-20);
  const Vec3 camera{0, 8, -14};
  // The headlights reach far: they come before a street lamp beside the camera.
  auto chosen = ChooseLamps({StreetLamp(-10, 40), StreetLamp(6, -12), Headlamp(-0.86f), Headlamp(0.86f), StreetLamp(10, 10)},
                            camera, view.planes, 3);
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_FLOAT_EQ(chosen[0].range, 70);
  EXPECT_FLOAT_EQ(chosen[1].position.z, -12);
  EXPECT_FLOAT_EQ(chosen[2].position.z, 10);
  EXPECT_TRUE(ChooseLamps({StreetLamp(6, -12)}, camera, view.planes, 0).empty());

  // A lamp whose light lies behind the camera gives way to one ahead, though nearer.
  AheadOf ahead(-14);
  chosen = ChooseLamps({StreetLamp(0, -45), StreetLamp(0, 20)}, camera, ahead.planes, 1);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_FLOAT_EQ(chosen[0].position.z, 20);
  EXPECT_FLOAT_EQ(chosen[0].color.r, 5);  // the one left out is far behind: no fading
}

TEST(LampsTest, NoLampGoesOutOrComesOnAtOnceAsTheCameraMovesAlongARow) {
  // Street lamps taking turns either side of a lane, 12 m apart, and a camera driving down it
  // 5 cm a frame, with the view's budgets of the low and standard levels.
  std::vector<Lamp> row;
  for (int k = 0; k < 12; ++k) row.push_back(StreetLamp(k % 2 == 0 ? -9.5f : 9.5f, 2 + 12.0f * k));
  for (int budget : {1, 3}) {
    std::map<std::pair<float, float>, float> before;
    float dimmest = 1;
    for (float z = -14; z < 100; z += 0.05f) {
      const bool first = before.empty();
      AheadOf view(z - 4);
      std::map<std::pair<float, float>, float> now;
      for (const Lamp& lamp : ChooseLamps(row, {0, 8, z}, view.planes, budget)) now[{lamp.position.x, lamp.position.z}] = lamp.color.r / 5;
      ASSERT_LE(now.size(), static_cast<size_t>(budget));
      for (const Lamp& lamp : row) {
        std::pair<float, float> at{lamp.position.x, lamp.position.z};
        if (!first) {
          EXPECT_NEAR(now[at], before[at], 0.05f) << "budget " << budget << ", lamp at z " << at.second << ", camera at z " << z;
        }
      }
      float brightest = 0;
      for (const auto& [at, weight] : now) brightest = std::max(brightest, weight);
      dimmest = std::min(dimmest, brightest);
      before = std::move(now);
    }
    // Somewhere the brightest lamp chosen may dim while two tie for the last place, but with
    // three to light, one always shines in full.
    if (budget == 3) {
      EXPECT_FLOAT_EQ(dimmest, 1);
    }
  }
}

}  // namespace
