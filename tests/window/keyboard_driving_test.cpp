// The keyboard drives through the on-screen controls on the proving ground.
#include <gtest/gtest.h>

#include "../unit/test_support.h"
#include "app/game.h"
#include "vehicle/vehicle.h"
#include "window/canvas_view.h"
#include "window/game_window.h"
#include "window/keyboard_driving.h"

namespace {

TEST(KeyboardDrivingTest, KeysHoldTheShownControlsAndWorkTheCameraAndEngine) {
  testing_support::TestDir dir("keyboard");
  app::GameOptions options;
  options.dataDir = dir.path();
  options.assetDir = app::DefaultAssetDir();
  options.device.Parse("memory=512");
  app::Game game(options);
  engine::World& world = game.world();
  game.Boot();
  world.LoadScene("proving_ground");
  game.RunFor(0.5);
  vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle();
  ASSERT_NE(bus, nullptr);
  auto* throttle = world.FindObject("ThrottlePedal")->GetComponent<vehicle::VehicleButton>();
  auto* wheel = world.FindObject("SteeringWheel")->GetComponent<vehicle::SteeringWheel>();
  auto* camera = world.FindObjectOfType<vehicle::VehicleCamera>();
  ASSERT_TRUE(throttle && wheel && camera);

  window::CanvasView canvas;  // nothing drawn: no engine button of a level
  window::KeyboardDriving keyboard;
  window::DrivingKeys keys;
  keys.engine = true;
  keyboard.Apply(world, keys, canvas);
  EXPECT_TRUE(bus->engineRunning);
  keys = {};
  keys.throttle = 1;
  keys.steer = -1;
  keyboard.Apply(world, keys, canvas);
  game.Frame();
  EXPECT_TRUE(throttle->pressed);
  EXPECT_FLOAT_EQ(bus->fuelInput, 1);
  // The steering wheel is shown: the key turns it to full lock, and the bus steers with it.
  EXPECT_FLOAT_EQ(wheel->angle, -wheel->maxAngle);
  EXPECT_FLOAT_EQ(bus->steerInput, -1);
  // Held keys that do not change leave a pointer's hold alone.
  throttle->SetPressed(false);
  keyboard.Apply(world, keys, canvas);
  EXPECT_FALSE(throttle->pressed);
  keys = {};
  keys.cameraView = true;
  keyboard.Apply(world, keys, canvas);
  game.RunFor(0.5);
  EXPECT_FALSE(wheel->pressed);
  EXPECT_FLOAT_EQ(bus->steerInput, 0);
  EXPECT_FLOAT_EQ(bus->fuelInput, 0);
  EXPECT_EQ(camera->view, vehicle::VehicleCameraView::Fixed);
  keys = {};
  keys.headlights = true;
  keyboard.Apply(world, keys, canvas);
  EXPECT_TRUE(bus->lowBeam);
}

}  // namespace
