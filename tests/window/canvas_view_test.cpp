// The canvases as a player sees them: every button shown lies inside the window and a press on
// it reaches it through the engine's pointer path, at several window sizes, through the
// start-up scene and the menu's panels.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>

#include "../unit/test_support.h"
#include "app/game.h"
#include "engine/event_system.h"
#include "engine/keyboard.h"
#include "window/canvas_view.h"
#include "window/ui_icons.h"

namespace {

class CanvasViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    font_ = io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    options_.dataDir = dir_.path();
    options_.assetDir = app::DefaultAssetDir();
    // No ads but the app-open ad, which the tests close (CloseAds).
    options_.device.Parse("memory=512");
  }
  void TearDown() override { ImGui::DestroyContext(); }

  void DrawAt(engine::EngineWorld& world, float width, float height) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    canvas_.Draw(world, *ImGui::GetBackgroundDrawList(), font_, width, height);
    ImGui::EndFrame();
  }

  // Nothing full-screen covers the panels: the app-open ad that shows on any device is closed.
  static void CloseAds(app::Game& game) {
    if (game.adNetwork().CloseOnScreen()) game.RunFor(0.1);
  }

  // Every shown button, at each window size: inside the window; some point of it takes a press,
  // unless the backdrop of a modal panel drawn later covers it, when no point of it does.
  void ExpectEveryButtonReachable(engine::EngineWorld& world, const std::string& where) {
    struct Size {
      float w, h;
    } sizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}};
    int checked = 0;
    for (Size s : sizes) {
      DrawAt(world, s.w, s.h);
      const auto& elements = world.events().layout().elements();
      size_t lastBackdrop = 0;
      for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].kind == engine::UiElement::Kind::Backdrop) lastBackdrop = i;
      world.ForEachObject([&](engine::GameObject& o) {
        auto* button = o.GetComponent<engine::Button>();
        if (button == nullptr || !o.activeInHierarchy()) return;
        window::UiRect r;
        ASSERT_TRUE(canvas_.RectOf(o, r)) << where << ": " << o.Path() << " was not drawn";
        std::string at = where + " at " + std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)) + ": " + o.Path();
        EXPECT_GE(r.x0, -0.5f) << at;
        EXPECT_GE(r.y0, -0.5f) << at;
        EXPECT_LE(r.x1, s.w + 0.5f) << at;
        EXPECT_LE(r.y1, s.h + 0.5f) << at;
        EXPECT_GT(r.x1 - r.x0, 20.0f) << at << " is too narrow to press";
        bool reached = false;
        window::ScreenFit fit = window::ScreenFit::For(s.w, s.h);
        for (float fx : {0.5f, 0.2f, 0.8f})
          for (float fy : {0.5f, 0.2f, 0.8f})
            reached = reached || world.events().PressTargetAt(fit.ToScreen(r.x0 + (r.x1 - r.x0) * fx, r.y0 + (r.y1 - r.y0) * fy)) == &o;
        size_t index = static_cast<size_t>(world.events().layout().Find(o) - elements.data());
        bool underModal = index < lastBackdrop;
        EXPECT_EQ(reached, !underModal) << at << (underModal ? " takes presses under a modal panel" : " is covered");
        ++checked;
      });
    }
    EXPECT_GT(checked, 0) << where;
  }

  // Presses the one pressable button bound to Type.operation, as a player would.
  static void Press(engine::EngineWorld& world, const std::string& type, const std::string& operation) {
    engine::Button* found = nullptr;
    world.ForEachObject([&](engine::GameObject& o) {
      auto* b = o.GetComponent<engine::Button>();
      if (b == nullptr || !b->CanPress()) return;
      for (const auto& binding : b->onClick)
        if (binding.target && binding.target->Type().name == type && binding.operation && binding.operation->name == operation)
          found = b;
    });
    ASSERT_NE(found, nullptr) << "no button bound to " << type << "." << operation;
    found->Press();
  }

  testing_support::TestDir dir_{"canvas"};
  app::GameOptions options_;
  window::CanvasView canvas_;
  ImFont* font_ = nullptr;
};

TEST_F(CanvasViewTest, EveryShownButtonOfTheStartUpAndMenuPanelsCanBePressed) {
  app::Game game(options_);
  engine::EngineWorld& world = game.world();
  game.Boot();
  game.RunFor(0.5);
  ExpectEveryButtonReachable(world, "privacy consent");
  Press(world, "SplashScreen", "Accept");
  game.RunFor(4);
  ASSERT_EQ(world.activeScene().buildIndex, 1);
  CloseAds(game);
  ExpectEveryButtonReachable(world, "main menu");

  // A step presses the button bound to Type.operation, or the button at a path when the type is null.
  struct Step {
    const char* type;
    const char* operation;
    const char* panel;
  } steps[] = {
      {"MainMenuHandler", "SettingsOn", "settings"},   {"MainMenuHandler", "SettingsOff", "main menu again"},
      {"MainMenuHandler", "ExitPanel", "exit question"}, {"MainMenuHandler", "ExitNo", "main menu after no"},
      {"MainMenuHandler", "PlayButton", "showroom"},     {"BusSelection", "Nextbus", "second bus"},
      {"BusSelection", "Prebus", "first bus"},           {"BusSelection", "SelectedCurrentBus", "mode selection"},
      {nullptr, "Canvas/ModeSelection_Panel/ModeButtons/ParkingMode", "parking chosen"},
      {"ModeSelection", "NextButton", "level selection"},
      {nullptr, "Canvas/LevelSelection_Panel/Scroll/ParkingModeButtons/Level0", "first level chosen"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.panel);
    if (s.type != nullptr) {
      Press(world, s.type, s.operation);
    } else {
      engine::GameObject* o = world.FindObject(s.operation);
      ASSERT_NE(o, nullptr) << s.operation;
      ASSERT_TRUE(o->GetComponent<engine::Button>()->Press()) << s.operation;
    }
    game.RunFor(1);
    CloseAds(game);
    ExpectEveryButtonReachable(world, s.panel);
  }
}

TEST_F(CanvasViewTest, APanelOverButtonsTakesThePressAndTextLetsItThrough) {
  app::Game game(options_);
  engine::EngineWorld& world = game.world();
  game.Boot();
  game.RunFor(0.5);
  DrawAt(world, 1280, 720);
  engine::GameObject* accept = world.FindObject("Canvas/PrivcyImage/AcceptButton");
  engine::GameObject* panel = world.FindObject("Canvas/PrivcyImage");
  ASSERT_NE(accept, nullptr);
  window::UiRect button, frame;
  ASSERT_TRUE(canvas_.RectOf(*accept, button));
  ASSERT_TRUE(canvas_.RectOf(*panel, frame));
  window::ScreenFit fit = window::ScreenFit::For(1280, 720);
  engine::EventSystem& events = world.events();
  // The label over the button's middle does not stop the press.
  EXPECT_EQ(events.PressTargetAt(fit.ToScreen((button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2)), accept);
  EXPECT_EQ(events.HitAt(fit.ToScreen((button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2)).object->name(), "Label");
  // The panel's own area outside its buttons takes the press and presses nothing.
  engine::EventSystem::Hit onPanel = events.HitAt(fit.ToScreen(frame.x0 + 5, frame.y0 + 5));
  EXPECT_EQ(onPanel.object, panel);
  EXPECT_EQ(events.PressTargetAt(fit.ToScreen(frame.x0 + 5, frame.y0 + 5)), nullptr);
  // Outside every element nothing is hit.
  EXPECT_EQ(events.HitAt(fit.ToScreen(2, 2)).object, nullptr);
  // Esc finds no resume, close, back or no button on the consent panel: it stays.
  EXPECT_TRUE(world.keyboard().Press("Escape"));
  world.keyboard().Release("Escape");
  game.RunFor(0.2);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(game.store().GetInt("splash", 0), 0);
}

// The wheel's picture turns with its angle, so that a player sees it turn: its rim's mark sits
// where the angle puts it, a full lock of more than a turn included, and no angle draws the
// same picture as another (a wheel with three like spokes looks the same a third of a turn on).
TEST_F(CanvasViewTest, TheSteeringWheelsMarkSitsWhereItsAngleTurnsIt) {
  const ImU32 mark = ImGui::ColorConvertFloat4ToU32(ImVec4(window::kWheelMark.r, window::kWheelMark.g, window::kWheelMark.b, 1));
  const window::UiRect r{100, 200, 300, 400};
  for (float degrees : {0.0f, 30.0f, 90.0f, 120.0f, 240.0f, -90.0f, -200.0f, 450.0f, -450.0f}) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(640, 480);
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    window::DrawSteeringWheel(list, r, degrees, false);
    float x = 0, y = 0;
    int n = 0;
    for (const ImDrawVert& v : list.VtxBuffer)
      if (v.col == mark) x += v.pos.x - 200, y += v.pos.y - 300, ++n;
    ImGui::EndFrame();
    ASSERT_GT(n, 0) << degrees;
    x /= n, y /= n;
    // Clockwise from the top (screen y down): positive to the right.
    float seen = std::atan2(x, -y) * 180 / 3.14159265f;
    float off = std::remainder(seen - degrees, 360.0f);
    EXPECT_NEAR(off, 0, 2) << "wheel at " << degrees << " degrees shows its mark at " << seen;
    EXPECT_NEAR(std::hypot(x, y), 80, 8) << "on the rim";
  }
}

}  // namespace
