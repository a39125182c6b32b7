// The showroom: the orbit's automatic turn, drags, pitch and zoom limits; the bus greeting's
// timeline; the steady spin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game.h"
#include "menus/menus.h"

namespace {

class ShowroomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllTypes();
    engine::GameObject* bus = world.CreateObject("bus");
    engine::GameObject* cam = world.CreateObject("camera");
    // Ten degrees of pitch, set before the orbit is attached, leaves the drag test room to fall to
    // the lower limit of 1.
    cam->transform().SetEulerAngles({10, 0, 0});
    orbit = cam->AddComponent<DragMouseOrbitAutomated>();
    orbit->target = bus->handle();
  }
  // A private field of the orbit, read through its description.
  float Field(const char* name) const { return *static_cast<float*>(orbit->Type().FindField(name)->slot(orbit)); }
  void Step() { world.Frame(engine::EngineWorld::kFixedDeltaTime); }
  engine::EngineWorld world;
  DragMouseOrbitAutomated* orbit = nullptr;
};

TEST_F(ShowroomTest, TheAutomaticTurnSettlesAtTheDampedPush) {
  // By 200 steps the turn has levelled off, so the change over one more step is its steady rate.
  // The bus is never moved, so the length of the camera's position serves as its distance from the
  // bus.
  for (int i = 0; i < 200; ++i) Step();
  float before = Field("rotationYAxis");
  Step();
  EXPECT_NEAR(Field("rotationYAxis") - before, 0.07f, 1e-4f);
  EXPECT_NEAR(orbit->transform().position().Length(), 7.0f, 1e-3f);
}

TEST_F(ShowroomTest, DragsTurnTheCameraAndSetTheAutomaticDirection) {
  engine::Input& input = world.input();
  Step();
  input.PressButton(0);
  input.SetAxis("Mouse X", -1);
  input.SetAxis("Mouse Y", 5);
  Step();
  EXPECT_TRUE(orbit->dragging);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_LT(Field("velocityX"), 0.0f);
  EXPECT_FLOAT_EQ(Field("rotationXAxis"), 1.0f) << "the pitch stops at its lower limit";
  input.ReleaseButton(0);
  // With both axes back at zero, the sign checked 300 steps later has to come from the automatic
  // turn and not from the mouse.
  input.SetAxis("Mouse X", 0);
  input.SetAxis("Mouse Y", 0);
  Step();
  EXPECT_FALSE(orbit->dragging);
  for (int i = 0; i < 300; ++i) Step();
  EXPECT_LT(Field("velocityX"), 0.0f) << "after a leftward drag it keeps turning the same way";

  // A touch that starts on a selected element starts no drag.
  world.SetSelectedUiObject(&orbit->gameObject());
  // The button goes down only after the selection is set, because what counts is where a touch
  // starts.
  input.PressButton(0);
  Step();
  EXPECT_FALSE(orbit->dragging);
  input.ReleaseButton(0);

  // From a distance of 7, scrolling by -10 runs out to the far limit of 10, and +10 then runs in
  // to the near limit of 5.
  input.SetAxis("Mouse ScrollWheel", -10);
  Step();
  EXPECT_FLOAT_EQ(orbit->distance, 10.0f);
  input.SetAxis("Mouse ScrollWheel", 10);
  Step();
  EXPECT_FLOAT_EQ(orbit->distance, 5.0f);
  // A full turn is taken off before the limits apply: -400 + 360 = -40 lies within them, while 400
  // - 360 = 40 is cut to 20.
  EXPECT_FLOAT_EQ(DragMouseOrbitAutomated::ClampAngle(-400, -1000, 1000), -40.0f);
  EXPECT_FLOAT_EQ(DragMouseOrbitAutomated::ClampAngle(400, 1, 20), 20.0f);
}

TEST(ShowroomEffectsTest, TheGreetingBlinksTwiceWithTheHornAndEndsWithTheLightsOn) {
  app::RegisterAllTypes();
  engine::EngineWorld world;
  engine::Assets& assets = world.assets();
  assets.AddClip("horn", 0.5f);
  assets.AddClip("door", 0.5f);
  engine::GameObject* bus = world.CreateObject("bus");
  engine::GameObject* lights = world.CreateObject("lights", bus);
  // Dark beforehand, so the `true` recorded at frame 0 shows that the call itself lights them,
  // before any frame runs.
  lights->SetActive(false);
  auto* horn = world.CreateObject("horn", bus)->AddComponent<engine::AudioSource>();
  auto* door = world.CreateObject("door", bus)->AddComponent<engine::AudioSource>();
  horn->clip = assets.FindClip("horn");
  door->clip = assets.FindClip("door");
  auto* fx = bus->AddComponent<MenuBus_Effacts>();
  fx->HeadLights = lights->handle();
  fx->HornSound = horn->Self<engine::AudioSource>();
  fx->DoorOpen = door->Self<engine::AudioSource>();
  fx->dimpereffect();
  std::vector<std::pair<int, bool>> changes;  // frame, lights
  bool last = lights->activeSelf();
  changes.push_back({0, last});
  // At 0.01 s a frame the changes fall at 0.2, 0.4, 0.8 and 1.0 s; the ten extra frames would
  // catch a further blink.
  for (int f = 1; f <= 110; ++f) {
    world.Frame(0.01);
    if (lights->activeSelf() != last) changes.push_back({f, last = lights->activeSelf()});
  }
  EXPECT_THAT(changes, ::testing::ElementsAre(std::pair{0, true}, std::pair{20, false}, std::pair{40, true},
                                              std::pair{80, false}, std::pair{100, true}));
  EXPECT_TRUE(lights->activeSelf());

  // An inactive bus does not greet.
  bus->SetActive(false);
  fx->dimpereffect();
  EXPECT_EQ(fx->RunningRoutines(), 0u);
}

TEST(ShowroomEffectsTest, RotateSpinsAHundredDegreesASecond) {
  app::RegisterAllTypes();
  engine::EngineWorld world;
  engine::GameObject* o = world.CreateObject("turntable");
  o->transform().SetEulerAngles({0, 30, 0});
  o->AddComponent<Rotate>();
  // 30 frames of 0.01 s add 30 degrees to the starting 30. A single frame turns 1 degree, so the
  // tolerance of 0.05 catches one missed or doubled.
  for (int i = 0; i < 30; ++i) world.Frame(0.01);
  EXPECT_NEAR(o->transform().eulerAngles().y, 30 + 100 * 0.30f, 0.05f);
}

}  // namespace
