// The window with a display (run under a virtual one): clicks and holds of the mouse reach the
// game's buttons and driving controls as a player's would.
#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "../unit/test_support.h"
#include "app/game.h"
#include "app/session_recorder.h"
#include "vehicle/vehicle.h"
#include "window/window.h"

// Drives a real game window by pushing synthetic SDL events and checking what the game makes of
// them. The tests share one loop: queue an event, let the window read it into the world, advance
// the game, then look at saved values, vehicle controls or the active scene. Positions come from
// where the window last drew an object, so a picture has to be drawn before anything can be
// clicked. The last test also records its session and has a separate headless process replay it.
extern char** environ;

namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.dataDir = dir_.path();
    options_.assetDir = app::DefaultAssetDir();
    options_.device.Parse("memory=512");
    window::WindowSettings settings;
    // Without vsync, presenting doesn't wait for the display's refresh, so long runs of frames
    // finish quickly.
    settings.vsync = false;
    settings.sound = false;
    std::string error;
    win_ = window::GameWindow::Open(settings, error);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use win_
    // unchecked.
    ASSERT_NE(win_, nullptr) << error;
  }

  // One frame as the play loop runs it: input, the game, the picture.
  void Frame(app::Game& game) {
    win_->ReadInput(game.world(), true);
    game.Frame();
    win_->Draw(game.world(), &game.adNetwork());
    win_->Present();
  }

  static void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }

  static void WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }

  // Only queues the event, which takes effect when a later frame reads input. The casts drop
  // fractions, so a centre of 100.5 is sent as 100.
  void Mouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    SDL_PushEvent(&e);
  }

  // Returns false for a missing object or one without a screen rectangle, leaving x and y
  // untouched.
  bool Centre(engine::GameObject* o, float& x, float& y) {
    float x0, y0, x1, y1;
    if (o == nullptr || !win_->ScreenRectOf(*o, x0, y0, x1, y1)) return false;
    x = (x0 + x1) / 2, y = (y0 + y1) / 2;
    return true;
  }

  // Declared first and so destroyed last: the directory object outlives the window and the options
  // that hold its path.
  testing_support::TestDir dir_{"window-input"};
  app::GameOptions options_;
  std::unique_ptr<window::GameWindow> win_;
};

TEST_F(WindowInputTest, AClickOnAcceptGivesConsentAndAPressAndReleaseElsewhereDoesNothing) {
  app::Game game(options_);
  game.Boot();
  for (int i = 0; i < 30; ++i) Frame(game);
  engine::GameObject* accept = game.world().FindObject("Canvas/PrivcyImage/AcceptButton");
  float x = 0, y = 0;
  ASSERT_TRUE(Centre(accept, x, y));
  // Pressed on the button but released off it: no click.
  Mouse(SDL_MOUSEBUTTONDOWN, x, y);
  Frame(game);
  Mouse(SDL_MOUSEBUTTONUP, 2, 2);
  Frame(game);
  // The default of 0 means a key that was never written passes as well.
  EXPECT_EQ(game.store().GetInt("splash", 0), 0);
  Mouse(SDL_MOUSEBUTTONDOWN, x, y);
  // Press and release are queued together, so a click that fits within one frame must still count.
  Mouse(SDL_MOUSEBUTTONUP, x, y);
  Frame(game);
  EXPECT_EQ(game.store().GetInt("splash", 0), 1);
}

TEST_F(WindowInputTest, HoldingThePedalDrivesUntilItIsLetGo) {
  app::Game game(options_);
  game.Boot();
  game.world().LoadScene("proving_ground");
  for (int i = 0; i < 10; ++i) Frame(game);
  vehicle::Vehicle* bus = vehicle::ActivePlayerVehicle();
  ASSERT_NE(bus, nullptr);
  bus->StartEngine();
  float x = 0, y = 0;
  ASSERT_TRUE(Centre(game.world().FindObject("ThrottlePedal"), x, y));
  Mouse(SDL_MOUSEBUTTONDOWN, x, y);
  for (int i = 0; i < 60; ++i) Frame(game);
  EXPECT_FLOAT_EQ(bus->fuelInput, 1);
  EXPECT_GT(bus->speed, 1);
  Mouse(SDL_MOUSEBUTTONUP, x, y);
  Frame(game);
  Frame(game);
  EXPECT_FLOAT_EQ(bus->fuelInput, 0);
  EXPECT_FALSE(game.world().FindObject("ThrottlePedal")->GetComponent<vehicle::VehicleButton>()->pressed);
}

TEST_F(WindowInputTest, ASessionPlayedInTheWindowReplaysHeadlessToTheSameState) {
  std::filesystem::path file = dir_.path() / "session.scenario";
  std::string error;
  options_.recorder = app::SessionRecorder::Create(file, error);
  ASSERT_NE(options_.recorder, nullptr) << error;
  {
    app::Game game(options_);
    options_.recorder->WriteSessionStart(game);
    {
      app::SessionRecorder::Quiet quiet(options_.recorder.get());
      game.Boot();
    }
    // Real frame times vary; the recording keeps each as the game had it. Only the frame whose
    // picture tells where the button is gets drawn.
    int frame = 0;
    // The counter is captured by reference and runs on across calls, so step times keep cycling
    // through 0.0151, 0.0158, 0.0165, 0.0172 and 0.0179.
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i, ++frame) {
        win_->ReadInput(game.world(), true);
        game.Frame(app::SessionRecorder::Exact(0.0151 + 0.0007 * (frame % 5)));
      }
    };
    frames(30);
    win_->Draw(game.world(), &game.adNetwork());
    float x = 0, y = 0;
    ASSERT_TRUE(Centre(game.world().FindObject("Canvas/PrivcyImage/AcceptButton"), x, y));
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    frames(3);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
    frames(300);
    // The steps average 0.0165, so the 300 frames before this add up to about 4.95 seconds of game
    // time.
    ASSERT_EQ(game.world().activeScene().buildIndex, 1);
    // Esc asks whether to leave, the window goes to the background and back, Esc answers no.
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    frames(2);
    Key(SDL_KEYUP, SDLK_ESCAPE);
    WindowEvent(SDL_WINDOWEVENT_HIDDEN);
    frames(60);
    EXPECT_TRUE(game.world().application().inBackground());
    WindowEvent(SDL_WINDOWEVENT_SHOWN);
    frames(20);
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Key(SDL_KEYUP, SDLK_ESCAPE);
    frames(60);
    options_.recorder->WriteEnd(game);
  }
  // Released before the file is read back, since a writer still open could be holding buffered
  // lines.
  options_.recorder.reset();
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The leading newline ties each match to the start of a line. Pointer entries end in a space
  // because more text follows, while a closing newline demands the whole line.
  for (const char* line : {"\npointer down 0 ", "\npointer up 0 ", "\nkey Escape down\n", "\napp background\n", "\napp foreground\n",
                           "\nframe-time 0.0158\n", "\nexpect state "})
    EXPECT_NE(text.find(line), std::string::npos) << "the recording has no line " << line;
  // Replayed by the game's headless executable, as `busgame run FILE`.
  std::string game = BUSGAME_EXECUTABLE, assets = app::DefaultAssetDir().string(), run = "run", path = file.string();
  // posix_spawn takes mutable char pointers and a null terminator. The strings behind them must
  // stay alive through the call.
  std::vector<char*> argv{game.data(), const_cast<char*>("--assets"), assets.data(), run.data(), path.data(), nullptr};
  pid_t pid = 0;
  // Returns an error number directly, with 0 for success, so errno isn't consulted.
  ASSERT_EQ(posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child killed by a signal has no exit code, so WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the replay of " << path << " did not pass";
}

}  // namespace
