/*
 * Runs the game's desktop window: SDL supplies the window, the events and an OpenGL 3.3 context,
 * in which the 3D view, the canvases and the ads are drawn. Open starts the pieces in order of
 * dependence and returns a window only if the required ones came up; State owns them and takes
 * them down. A frame is ReadInput, which passes events to the world and tells whether to go on,
 * then Draw or DrawBare, then Present. SaveScreenshot reads the back buffer, so it belongs after
 * drawing and before Present, which leaves that buffer undefined.
 */
#include "game_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "ad_overlay.h"
#include "canvas_view.h"
#include "engine/engine_world.h"
#include "engine/event_system.h"
#include "engine/keyboard.h"
#include "png_writer.h"
#include "scene_view.h"
#include "tones.h"
#include "vehicle/vehicle.h"

namespace window {

namespace {

// Fonts the desktop is likely to have (Debian's fonts-dejavu-core); Dear ImGui's own small font
// otherwise.
constexpr const char* kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
// The letters are rasterised once at this height and scaled to the sizes the drawing code asks
// for.
constexpr float kFontPixels = 48;

// A variable that exists but is empty counts as not set.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// The first match wins and case matters, so the order of the tests decides: a clip called
// "countdown_go" gets Go, not Beep. A name that matches none of them gets Chime.
Tone ToneFor(const engine::AudioClip& clip) {
  const std::string& n = clip.name;
  if (n.find("horn") != std::string::npos) return Tone::Horn;
  if (n.find("go") != std::string::npos) return Tone::Go;
  if (n.find("count") != std::string::npos || n.find("beep") != std::string::npos) return Tone::Beep;
  return Tone::Chime;
}

}  // namespace

// This looks only at the environment and contacts no display, so Open can still fail after it has
// said yes.
bool DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

// The members start out null or false, so a half-built State can be destroyed at any point where
// Open gives up.
struct GameWindow::State {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool imgui = false, imguiSdl = false, imguiGl = false;
  ImFont* font = nullptr;
  std::unique_ptr<SceneView> scene;
  CanvasView canvas;
  AdOverlay ads;
  std::unique_ptr<Tones> tones;
  // SDL's touch fingers by the engine's pointer ids they were given.
  std::vector<SDL_FingerID> fingers;
  bool minimised = false;
  bool closed = false;
  bool pace = false;
  Uint64 lastPresent = 0;
  struct Sound {
    engine::Handle<engine::AudioSource> source;
    bool playing = false;
  };
  // Keyed by the component's address. An address can be reused by a new component, so the handle
  // stored with it is compared as well.
  std::unordered_map<const void*, Sound> sounds;

  // Takes things down in reverse order of need: what uses OpenGL goes while the context exists,
  // the back ends before the Dear ImGui context, and the GL context before its window. The scene
  // and the tones are reset by hand because members are otherwise destroyed after this body, and
  // so after SDL_Quit.
  ~State() {
    scene.reset();
    if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl) ImGui_ImplSDL2_Shutdown();
    if (imgui) ImGui::DestroyContext();
    tones.reset();
    if (gl != nullptr) SDL_GL_DeleteContext(gl);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

GameWindow::GameWindow(std::unique_ptr<State> state) : s_(std::move(state)) {}
// Defined here, after State, because the unique_ptr needs the complete type to delete it.
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::Open(const WindowSettings& settings, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  // With no display in reach SDL falls back to drivers that show nothing: a window there would
  // play on unseen and never be closed. Only SDL_VIDEODRIVER asks for one of them on purpose.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
    // Goes on to the next name unless this is the driver in use and it was not asked for. With
    // "dummy" in use, an unset SDL_VIDEODRIVER ends in the error below, while
    // SDL_VIDEODRIVER=dummy lets the window open.
    if (driver == nullptr || SDL_strcmp(driver, unseen) != 0 || (asked != nullptr && SDL_strcmp(asked, unseen) == 0)) continue;
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    error = std::string("no display can be reached (DISPLAY ") + (display != nullptr ? "\"" + std::string(display) + "\"" : "unset") +
            ", WAYLAND_DISPLAY " + (wayland != nullptr ? "\"" + std::string(wayland) + "\"" : "unset") +
            "): SDL found only its " + driver + " video driver, which shows no window";
    SDL_Quit();
    return nullptr;
  }
  // From here on a plain return is enough on failure, since destroying the State also quits SDL.
  // The returns above had no State yet and quit SDL themselves.
  auto s = std::make_unique<State>();
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  s->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s->window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  s->gl = SDL_GL_CreateContext(s->window);
  if (s->gl == nullptr) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(s->window, s->gl);
  // Without vsync from the driver, Present paces the frames itself.
  s->pace = settings.vsync && SDL_GL_SetSwapInterval(1) != 0;
  // With vsync not wanted, pace is false as well, so neither the driver nor Present holds the
  // frames back.
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  s->imgui = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the window's layout is kept between runs
  io.LogFilename = nullptr;
  for (const char* file : kFontFiles) {
    // Dear ImGui can stop on an assertion when a font file is missing, so SDL tries to open each
    // one first. The first font that loads is kept.
    if (SDL_RWops* probe = SDL_RWFromFile(file, "rb")) {
      SDL_RWclose(probe);
      s->font = io.Fonts->AddFontFromFileTTF(file, kFontPixels);
      if (s->font != nullptr) break;
    }
  }
  if (s->font == nullptr) s->font = io.Fonts->AddFontDefault();
  s->imguiSdl = ImGui_ImplSDL2_InitForOpenGL(s->window, s->gl);
  s->imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!s->imguiSdl || !s->imguiGl) {
    error = "cannot start Dear ImGui's SDL and OpenGL back ends";
    return nullptr;
  }
  s->scene = std::make_unique<SceneView>();
  // Init returns an error text, empty on success. It comes after the context has been made
  // current.
  if (std::string e = s->scene->Init(); !e.empty()) {
    error = "cannot build the 3D view: " + e;
    return nullptr;
  }
  s->tones = std::make_unique<Tones>(settings.sound);
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(s)));
}

// Counts pixels, not points: at a display scale of 2, a window 1280 points wide is 2560 pixels
// wide. Viewports and read-back need pixels, whereas SDL's mouse positions and the canvases are in
// points.
int GameWindow::pixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(s_->window, &w, &h);
  return w;
}

int GameWindow::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(s_->window, &w, &h);
  return h;
}

// The result is in window points, and the four outputs are left untouched when the object was not
// drawn.
bool GameWindow::ScreenRectOf(const engine::GameObject& object, float& x0, float& y0, float& x1, float& y1) const {
  UiRect r;
  if (!s_->canvas.RectOf(object, r)) return false;
  x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
  return true;
}

namespace {

// The engine's pointer id of an SDL finger: 1 and up, in the order they touched (0 is the mouse).
int FingerPointer(std::vector<SDL_FingerID>& fingers, SDL_FingerID id, bool add) {
  for (size_t i = 0; i < fingers.size(); ++i)
    if (fingers[i] == id) return static_cast<int>(i) + 1;
  // A move or lift of a finger whose touch was never registered, for instance because it came
  // while play was off, gives -1 and is ignored by the caller.
  if (!add) return -1;
  // Freed slots are filled before the list grows. If fingers A and B hold ids 1 and 2 and A lifts,
  // the next finger gets 1 while B keeps 2.
  for (size_t i = 0; i < fingers.size(); ++i)
    if (fingers[i] == SDL_FingerID(-1)) {
      fingers[i] = id;
      return static_cast<int>(i) + 1;
    }
  fingers.push_back(id);
  return static_cast<int>(fingers.size());
}

}  // namespace

bool GameWindow::ReadInput(engine::EngineWorld& world, bool play) {
  engine::EventSystem& events = world.events();
  engine::Keyboard& keyboard = world.keyboard();
  int w = 0, h = 0;
  // The size is taken in points to match SDL's mouse coordinates; with the pixel size, clicks
  // would land in the wrong place on a high-density display.
  SDL_GetWindowSize(s_->window, &w, &h);
  ScreenFit fit = ScreenFit::For(static_cast<float>(w), static_cast<float>(h));
  auto at = [&](float x, float y) { return fit.ToScreen(x, y); };
  uint64_t pressesBefore = events.presses();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    // Nothing clears this flag again, so once the window has been closed, each later call returns
    // false too.
    if (e.type == SDL_QUIT) s_->closed = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) s_->closed = true;
    // Without play the queue is still emptied, and Dear ImGui and the closing of the window are
    // still served, but nothing reaches the game.
    if (!play) continue;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches come as fingers below; SDL's mouse copies of them are left out.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) events.PointerDown(engine::EventSystem::kMouse, at(e.button.x, e.button.y));
        else events.PointerUp(engine::EventSystem::kMouse, at(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) events.PointerMove(engine::EventSystem::kMouse, at(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        events.Scroll(at(static_cast<float>(mx), static_cast<float>(my)), e.wheel.preciseY);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id = FingerPointer(s_->fingers, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        // SDL gives finger positions as fractions of the window: 0.25 in a window 1280 points wide
        // is 320.
        engine::Vec2 p = at(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        if (e.type == SDL_FINGERDOWN) events.PointerDown(id, p);
        else if (e.type == SDL_FINGERMOTION) events.PointerMove(id, p);
        else {
          events.PointerUp(id, p);
          // The slot is marked free, not erased, because erasing it would shift the ids of the
          // fingers still down. It happens after PointerUp, which still needs the id.
          s_->fingers[static_cast<size_t>(id - 1)] = SDL_FingerID(-1);
        }
        break;
      }
      case SDL_KEYDOWN:
        // Automatic repeats are dropped, so a held key is one press. Press and Release name the
        // key through the same SDL call, which lets them pair up.
        if (e.key.repeat == 0) keyboard.Press(SDL_GetKeyName(e.key.keysym.sym));
        break;
      case SDL_KEYUP: keyboard.Release(SDL_GetKeyName(e.key.keysym.sym)); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // SDL can report one change through several events, such as hidden and minimised. The
            // flag makes the game hear of each change once, and also swallows the shown event of a
            // window that was never hidden.
            if (!s_->minimised) {
              s_->minimised = true;
              world.application().SetInBackground(true);
            }
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            if (s_->minimised) {
              s_->minimised = false;
              world.application().SetInBackground(false);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and buttons held when the window lost them would never come up.
            keyboard.ReleaseAll();
            events.ReleaseAll();
            break;
          default: break;
        }
        break;
      default: break;
    }
  }
  // However many presses one call brings, they make a single click sound.
  if (events.presses() != pressesBefore) s_->tones->Play(Tone::Click);
  return !s_->closed;
}

void GameWindow::PlaySounds(engine::EngineWorld& world) {
  // A sound starts when its source goes from silent to playing.
  std::unordered_map<const void*, State::Sound> now;
  // Each pass builds a fresh map of the sources on active objects and compares it with the map of
  // the pass before. A source that was not in the earlier map has no state to compare with, so it
  // starts no tone.
  world.ForEachObject([&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    auto* source = o.GetComponent<engine::AudioSource>();
    if (source == nullptr) return;
    State::Sound current{source->Self<engine::AudioSource>(), source->isPlaying()};
    auto old = s_->sounds.find(source);
    bool known = old != s_->sounds.end() && old->second.source.SameAs(current.source);
    bool started = known && current.playing && !old->second.playing;
    // Looping and muted sources and those without a clip start no tone, but their state is still
    // recorded below.
    if (started && source->clip && !source->loop && !source->mute) s_->tones->Play(ToneFor(*source->clip));
    now[source] = current;
  });
  // Replacing the whole map drops the sources that are gone or inactive, so it can't grow without
  // end.
  s_->sounds = std::move(now);
}

void GameWindow::Draw(engine::EngineWorld& world, const ads_sdk::AdNetwork* ads) {
  int w = pixelWidth(), h = pixelHeight();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  s_->scene->Draw(world, w, h, s_->font);
  ImGuiIO& io = ImGui::GetIO();
  // Dear ImGui's lists are painted only by RenderDrawData near the end. The foreground list lies
  // above the background one, which puts the ads over the canvases.
  s_->canvas.Draw(world, *ImGui::GetBackgroundDrawList(), s_->font, io.DisplaySize.x, io.DisplaySize.y);
  if (ads != nullptr)
    s_->ads.Draw(*ads, world.unscaledTime(), *ImGui::GetForegroundDrawList(), s_->font, io.DisplaySize.x, io.DisplaySize.y);
  ImGui::Render();
  glViewport(0, 0, w, h);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  PlaySounds(world);
}

std::string GameWindow::SaveScreenshot(const std::filesystem::path& file) {
  int w = pixelWidth(), h = pixelHeight();
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glFinish();
  glReadBuffer(GL_BACK);
  // Rows are packed without padding, which is what the buffer of w * h * 4 bytes is sized for.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows start at the bottom; a picture's at the top. Opaque, whatever the buffer's alpha.
  std::vector<uint8_t> flipped(pixels.size());
  // With a height of 3, picture row 0 is copied from buffer row 2, row 1 from row 1 and row 2 from
  // row 0.
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return WritePng(file, w, h, flipped);
}

void GameWindow::WaitForDrawing() { glFinish(); }

// Clears the window to black without needing a world or a Dear ImGui frame. Binding framebuffer 0
// first makes the clear hit the window itself, whatever target was bound before.
void GameWindow::DrawBare() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, pixelWidth(), pixelHeight());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GameWindow::Present() {
  SDL_GL_SwapWindow(s_->window);
  if (!s_->pace) return;
  // About 60 frames a second when the driver does not wait for the display.
  Uint64 frequency = SDL_GetPerformanceFrequency(), now = SDL_GetPerformanceCounter();
  // At a counter frequency of 1,000,000,000 a frame is 16,666,666 ticks. If 6 ms have passed since
  // the last Present, 10,666,666 ticks remain and the wait is cut to 10 whole milliseconds. The
  // first call, with lastPresent still 0, doesn't wait, and testing for less than a frame keeps
  // the unsigned subtraction from wrapping.
  Uint64 frame = frequency / 60;
  if (s_->lastPresent != 0 && now - s_->lastPresent < frame)
    SDL_Delay(static_cast<Uint32>((frame - (now - s_->lastPresent)) * 1000 / frequency));
  // The clock is read again after the wait, so the time slept is not counted towards the next
  // frame.
  s_->lastPresent = SDL_GetPerformanceCounter();
}

}  // namespace window
