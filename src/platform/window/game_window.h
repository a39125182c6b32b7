#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, the 3D view, the user-interface
// canvases and the ads on screen drawn each frame. It only translates what the player does:
// the mouse and touches become the engine's pointer events, the keys its key events, and a
// minimised or hidden window the app in the background (engine/event_system.h, keyboard.h,
// application.h); the engine decides what they reach. The game never knows it is there: the
// same World::Frame runs with the real frame times.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ads_sdk/ads_sdk.h"
#include "engine/engine.h"

namespace window {

// Whether a display can be reached (DISPLAY or WAYLAND_DISPLAY is set).
bool DisplayAvailable();

struct WindowSettings {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool sound = true;  // tones through SDL audio, when a device exists
  std::string title = "busgame";
};

class GameWindow {
 public:
  // Null, with `error` set, when no window can be opened.
  static std::unique_ptr<GameWindow> Open(const WindowSettings& settings, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Reads what happened since the last call and hands it to the engine's paths. With `play` the
  // player's mouse, touches, keys and the window's minimising count; without it (a scripted run)
  // only the window's closing does. False once the player has closed the window.
  bool ReadInput(engine::EngineWorld& world, bool play);

  // Draws the scene, the canvases and the ads on screen into the back buffer.
  void Draw(engine::EngineWorld& world, const ads_sdk::AdNetwork* ads);
  // Writes what the last Draw made as a PNG (call before Present); an error text, or empty.
  std::string SaveScreenshot(const std::filesystem::path& file);
  void Present();
  // Clears the back buffer and draws nothing: the cheapest frame the window can show, for timing.
  void DrawBare();
  // Blocks until the GPU has finished what Draw asked for (for timing it).
  void WaitForDrawing();

  int pixelWidth() const;
  int pixelHeight() const;
  // Where an object of the canvases was drawn by the last Draw, in window points (y down);
  // false when it was not drawn.
  bool ScreenRectOf(const engine::GameObject& object, float& x0, float& y0, float& x1, float& y1) const;

 private:
  struct State;
  explicit GameWindow(std::unique_ptr<State> state);
  void PlaySounds(engine::EngineWorld& world);
  std::unique_ptr<State> s_;
};

}  // namespace window
