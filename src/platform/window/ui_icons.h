#pragma once
// The interface's drawn pictures: the symbols a sprite names (a coin, a countdown's badge, the
// outcome panels' banners) and the white symbols on the driving controls, drawn with Dear
// ImGui's shapes so that they stay sharp at any window size.
#include <string>

#include "canvas_view.h"
#include "engine/engine.h"
#include "vehicle/vehicle.h"

struct ImDrawList;
struct ImFont;

namespace window {

// Draws the sprite's symbol `icon` in `r` with the sprite's colour `color` in place of its plain
// rectangle; false (nothing drawn) for a symbol it does not know. `unit` is window points per
// canvas unit.
bool DrawSpriteIcon(ImDrawList& list, const std::string& icon, const UiRect& r, engine::Color color, float unit);

// The symbol and short word of a driving control without a label of its own, white on the
// control's dark face, dark on its light face while held.
void DrawControlIcon(ImDrawList& list, ImFont* font, vehicle::VehicleControl control, const UiRect& r, float unit, bool held);

// The on-screen steering wheel, turned by `degrees` (negative to the left) about its centre, on
// a dark disc; light grey while held. Its rim's mark, colour kWheelMark, is at the top at 0.
void DrawSteeringWheel(ImDrawList& list, const UiRect& r, float degrees, bool held);
inline constexpr engine::Color kWheelMark{1.0f, 0.62f, 0.1f, 1};

// A modal panel's backdrop: its colour, a little deeper towards the top and bottom edges, so that
// the panel in the middle stands out.
void DrawBackdrop(ImDrawList& list, const UiRect& r, engine::Color color);

// The face of a driving control: translucent dark, light while held.
engine::Color ControlFace(bool held);

}  // namespace window
