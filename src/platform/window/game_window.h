#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, the 3D view, the user-interface
// canvases and the ads on screen drawn each frame, and the player's mouse and keyboard read
// into the engine's input. The game never knows it is there: the same World::Frame runs with
// the real frame times.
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

// Keys the window reads for driving and for the camera, in one frame.
struct DrivingKeys {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steer = 0;     // -1 (left) .. 1 (right)
  bool handbrake = false;
  // Pressed in this frame.
  bool cameraView = false, horn = false, headlights = false, engine = false;
};

class GameWindow {
 public:
  // Null, with `error` set, when no window can be opened.
  static std::unique_ptr<GameWindow> Open(const WindowSettings& settings, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Reads what happened since the last call. With `play` the pointer presses the buttons and
  // ads under it and the keyboard drives; without it (a scripted run) only the window's own
  // events count. False once the player has closed the window.
  bool ReadInput(engine::World& world, ads_sdk::AdNetwork* ads, bool play);
  const DrivingKeys& drivingKeys() const { return keys_; }

  // Draws the scene, the canvases and the ads on screen into the back buffer.
  void Draw(engine::World& world, const ads_sdk::AdNetwork* ads);
  // Writes what the last Draw made as a PNG (call before Present); an error text, or empty.
  std::string SaveScreenshot(const std::filesystem::path& file);
  void Present();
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
  void PlaySounds(engine::World& world);
  std::unique_ptr<State> s_;
  DrivingKeys keys_;
};

}  // namespace window
