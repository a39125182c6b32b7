#pragma once
// Draws the user-interface canvases of the loaded scenes with Dear ImGui's draw lists, element
// by element as the engine lays them out (engine/ui_layout.h): the engine's screen, 1920 x 1080
// units, is fitted to the window with its aspect kept and centred. What a pointer hits is the
// engine's to say (engine/event_system.h); this only draws.
#include <filesystem>

#include "engine/engine.h"
#include "engine/ui_layout.h"
#include "look_table.h"

struct ImDrawList;
struct ImFont;

namespace window {

using engine::UiRect;

// How the engine's screen sits in a window of some size (points, y down).
struct ScreenFit {
  float k = 1;         // window points per screen unit
  float x = 0, y = 0;  // where the screen's top left is
  static ScreenFit For(float windowWidth, float windowHeight);
  engine::Vec2 ToScreen(float windowX, float windowY) const { return {(windowX - x) / k, (windowY - y) / k}; }
  UiRect ToWindow(const UiRect& r) const { return {x + r.x0 * k, y + r.y0 * k, x + r.x1 * k, y + r.y1 * k}; }
};

class CanvasView {
 public:
  // Draws every canvas; a backdrop and a canvas's own background cover the whole window.
  void Draw(engine::EngineWorld& world, ImDrawList& list, ImFont* font, float windowWidth, float windowHeight);
  // Where an object was drawn by the last Draw, in window points; false when it was not.
  bool RectOf(const engine::GameObject& object, UiRect& out) const;

 private:
  void DrawElement(engine::EngineWorld& world, const engine::UiElement& e, ImDrawList& list);

  ScreenFit fit_;
  UiRect window_;
  LookTable look_;  // the sprites' symbols, read from the world's asset folder
  std::filesystem::path lookFolder_;
  ImFont* font_ = nullptr;
  std::vector<std::pair<engine::Handle<engine::GameObject>, UiRect>> drawn_;
};

}  // namespace window
