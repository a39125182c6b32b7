// The engine's one input path on a small canvas of its own: what a pointer lands on (draw order,
// raycast targets, a label passing its press to its button, a backdrop), drags that take a press
// over, several fingers at once, and keys that act only through controls a click would reach.
#include <gtest/gtest.h>

#include "app/game.h"
#include "test_support.h"
#include "engine/event_system.h"
#include "engine/keyboard.h"
#include "vehicle/vehicle.h"

namespace {

using engine::EventSystem;
using engine::GameObject;
using engine::Vec2;

// Screen units of a point given in canvas units from the centre, y up (the scene's own units).
Vec2 At(float x, float y) { return {960 + x, 540 - y}; }

// A button "Go" that hides "Target" when clicked, with its label; a picture over it that lets
// clicks through; a scroll view whose content holds a button; a dialog with a backdrop.
constexpr const char* kCanvas = R"({"name": "ui", "objects": [
  {"name": "Target", "components": [{"type": "Panel"}]},
  {"name": "Canvas", "layer": 5, "size": [1920, 1080], "children": [
    {"name": "Go", "layer": 5, "position": [-400, 200, 0], "size": [300, 120], "components": [
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "Target", "type": "Panel", "operation": "Hide"}]}}],
     "children": [{"name": "Label", "layer": 5, "components": [{"type": "Text", "fields": {"text": "Go"}}]}]},
    {"name": "Glass", "layer": 5, "position": [-400, 200, 0], "size": [600, 400],
     "components": [{"type": "Image", "fields": {"raycastTarget": false}}]},
    {"name": "Scroll", "layer": 5, "position": [400, 0, 0], "size": [400, 400], "components": [{"type": "ScrollRect"}],
     "children": [{"name": "Content", "layer": 5, "size": [400, 1200], "children": [
       {"name": "Row", "layer": 5, "position": [0, 500, 0], "size": [300, 100], "components": [
         {"type": "Image"},
         {"type": "Button", "fields": {"onClick": [{"target": "Target", "type": "Panel", "operation": "Hide"}]}}]}]}]},
    {"name": "Dialog", "layer": 5, "active": false, "position": [0, -300, 0], "size": [400, 200],
     "components": [{"type": "Image"}, {"type": "Backdrop"}]}
  ]}]})";

class InputPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    ASSERT_TRUE(world.LoadSceneFromText(kCanvas, "ui.json"));
    target = world.FindObject("Target");
    ASSERT_NE(target, nullptr);
  }
  void Click(Vec2 at) {
    events().PointerDown(1, at);
    events().PointerUp(1, at);
  }
  EventSystem& events() { return world.events(); }
  engine::EngineWorld world;
  GameObject* target = nullptr;
};

TEST_F(InputPathTest, APressGoesToTheTopmostTargetAndALabelPassesItToItsButton) {
  // The picture over the button takes no pointers; the button's label passes the press on.
  EXPECT_EQ(events().HitAt(At(-400, 200)).object->name(), "Label");
  EXPECT_EQ(events().PressTargetAt(At(-400, 200)), world.FindObject("Go"));
  EXPECT_TRUE(events().ReachableAtCentre(*world.FindObject("Go")));
  // Outside every target nothing is hit.
  EXPECT_EQ(events().HitAt(At(-900, -500)).object, nullptr);
  // Pressed on the button and released off it: no click. Pressed and released on it: a click.
  events().PointerDown(1, At(-400, 200));
  events().PointerUp(1, At(0, 0));
  EXPECT_TRUE(target->activeSelf());
  Click(At(-400, 200));
  EXPECT_FALSE(target->activeSelf());
}

TEST_F(InputPathTest, ADialogsBackdropTakesEveryPointerUnderIt) {
  world.FindObject("Canvas/Dialog")->SetActive(true);
  std::string why;
  EXPECT_FALSE(events().ReachableAtCentre(*world.FindObject("Go"), &why));
  EXPECT_EQ(why, "covered by Dialog");
  EventSystem::Hit hit = events().HitAt(At(-400, 200));
  EXPECT_TRUE(hit.backdrop);
  Click(At(-400, 200));
  EXPECT_TRUE(target->activeSelf());
  // The dialog itself is on top of its backdrop.
  EXPECT_FALSE(events().HitAt(At(0, -300)).backdrop);
  world.FindObject("Canvas/Dialog")->SetActive(false);
  EXPECT_TRUE(events().ReachableAtCentre(*world.FindObject("Go")));
}

TEST_F(InputPathTest, ADragInsideAScrollViewMovesItsContentAndTakesTheButtonsClickAway) {
  auto* scroll = world.FindObject("Canvas/Scroll")->GetComponent<engine::ScrollRect>();
  // The row sits near the top of the content, shown at the start (normalized y 1).
  ASSERT_TRUE(events().ReachableAtCentre(*world.FindObject("Canvas/Scroll/Content/Row")));
  Vec2 row = At(400, 100);
  events().PointerDown(1, row);
  events().PointerMove(1, {row.x, row.y - 4});  // within the threshold: still a press
  EXPECT_FLOAT_EQ(scroll->normalizedPosition.y, 1);
  events().PointerMove(1, {row.x, row.y - 200});  // dragging the content up shows what is below
  EXPECT_NEAR(scroll->normalizedPosition.y, 1 - 196.0f / 800, 1e-4);
  events().PointerUp(1, {row.x, row.y - 200});
  EXPECT_TRUE(target->activeSelf());
  // The mouse wheel scrolls it too.
  events().Scroll(At(400, 0), 1);
  EXPECT_NEAR(scroll->normalizedPosition.y, 1 - 196.0f / 800 + 0.1f, 1e-4);
}

TEST_F(InputPathTest, TheFirstPointerDrivesTheEnginesMouseButtonAndAxes) {
  engine::Input& input = world.input();
  events().PointerDown(engine::EventSystem::kMouse, At(0, 0));
  events().PointerDown(2, At(100, 0));  // a second finger is not the mouse
  events().PointerMove(engine::EventSystem::kMouse, At(30, 0));
  events().PointerMove(2, At(400, 0));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 30 * EventSystem::kAxisPerUnit);
  // Nothing took the press: nothing is selected, so the world behind may be dragged.
  EXPECT_EQ(world.selectedUiObject(), nullptr);
  world.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0);
  EXPECT_TRUE(input.GetMouseButton(0));
  events().PointerUp(2, At(400, 0));
  EXPECT_TRUE(input.GetMouseButton(0));
  events().PointerUp(engine::EventSystem::kMouse, At(30, 0));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST(KeyTableTest, AnEntryThatCannotBeReadNamesItsPlaceAndLeavesNoKeys) {
  app::RegisterAllTypes();
  engine::EngineWorld world;
  engine::Keyboard& keys = world.keyboard();
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"([])", "expected {\"keys\": [...]}"},
      {R"({"keys": [{"keys": ["E"]}]})", "keys[0]: expected one of \"hold\" and \"click\""},
      {R"({"keys": [{"keys": ["E"], "click": [{"button": "UI_Handler.NoSuchThing"}]}]})",
       "keys[0]: target 0: UI_Handler has no operation \"NoSuchThing\""},
      {R"({"keys": [{"keys": ["W"], "hold": [{"component": "VehicleButton", "where": {"control": "Rocket"}}]}]})",
       "keys[0]: target 0: \"where\": control: "},
      {R"({"keys": [{"keys": ["C"], "click": [{"component": "VehicleButton", "drag": [1, 0]}]}]})",
       "keys[0]: target 0: \"drag\" belongs to a key that holds"},
      {R"({"keys": [{"keys": ["A"], "hold": [{"component": "SteeringWheel"}]}, {"keys": ["A"], "click": [{"button": "Panel.Hide"}]}]})",
       "keys[1]: key \"A\" is bound twice"},
      {R"({"keys": [{"keys": ["A"], "hold": [{"component": "SteeringWheel", "drag": [1e300, 0]}]}]})",
       "keys[0]: target 0: \"drag\": "},
  };
  for (const Case& c : cases) {
    std::string error = keys.LoadTable(engine::Json::parse(c.json), "keys.json");
    EXPECT_NE(error.find(std::string("keys.json: ") + c.says), std::string::npos) << c.json << " gave: " << error;
    EXPECT_FALSE(keys.Knows("A") || keys.Knows("E") || keys.Knows("W") || keys.Knows("C")) << c.json;
  }
}

// On the proving ground the controls are always on screen: the steer keys turn the wheel with
// one shared finger, and a key held on a control that goes lets it go and takes it back when it
// returns.
TEST(KeyboardTest, SteerKeysShareOneFingerOnTheWheelAndFollowTheControls) {
  testing_support::TestDir dir("keys");
  app::GameOptions options;
  options.dataDir = dir.path();
  options.assetDir = app::DefaultAssetDir();
  options.device.Parse("memory=512");
  {
    app::Game game(options);
    engine::EngineWorld& world = game.world();
    game.Boot();
    world.LoadScene("proving_ground");
    game.RunFor(0.5);
    GameObject* wheelObject = world.FindObject("SteeringWheel");
    GameObject* throttleObject = world.FindObject("ThrottlePedal");
    ASSERT_NE(wheelObject, nullptr);
    ASSERT_NE(throttleObject, nullptr);
    auto* wheel = wheelObject->GetComponent<vehicle::SteeringWheel>();
    auto* throttle = throttleObject->GetComponent<vehicle::VehicleButton>();
    ASSERT_NE(wheel, nullptr) << "the first object named SteeringWheel carries no steering wheel";
    ASSERT_NE(throttle, nullptr) << "the first object named ThrottlePedal carries no vehicle button";
    engine::Keyboard& keys = world.keyboard();
    keys.Press("Left");
    EXPECT_TRUE(wheel->pressed);
    EXPECT_FLOAT_EQ(wheel->angle, -wheel->maxAngle);
    keys.Press("Right");  // both: straight ahead
    EXPECT_NEAR(wheel->angle, 0, 1e-3);
    keys.Release("Left");
    EXPECT_FLOAT_EQ(wheel->angle, wheel->maxAngle);
    keys.Release("Right");
    EXPECT_FALSE(wheel->pressed);
    // Two keys on one pedal hold it with one finger: it stays down until both are up.
    keys.Press("Up");
    keys.Press("W");
    EXPECT_TRUE(throttle->pressed);
    keys.Release("Up");
    EXPECT_TRUE(throttle->pressed);
    // The pedal goes off the screen with the key held, and comes back.
    throttle->gameObject().SetActive(false);
    game.Frame();
    throttle->gameObject().SetActive(true);
    EXPECT_FALSE(throttle->pressed);
    game.Frame();
    EXPECT_TRUE(throttle->pressed);
    keys.Release("W");
    EXPECT_FALSE(throttle->pressed);
    // A key the table does not know does nothing.
    EXPECT_FALSE(keys.Press("F13"));
  }
}

}  // namespace
