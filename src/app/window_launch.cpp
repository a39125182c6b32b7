// The window mode of the headless executable: it hands its whole command line over to
// busgame-window beside it (the same program with the window linked). Loading the window's
// libraries (SDL2, OpenGL and some sixty more they bring) at every start would about double the
// time and memory of a headless launch.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "paths.h"
#include "window_play.h"

namespace app {

namespace {

constexpr const char* kWindowExecutable = "busgame-window";

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// This process's own arguments, as it was started.
std::vector<std::string> CommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t from = 0; from < all.size();) {
    size_t end = all.find('\0', from);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(from, end - from));
    from = end + 1;
  }
  return args;
}

}  // namespace

// The window's own rule (window::DisplayAvailable), kept here without linking the window.
bool WindowModeAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

int PlayInWindow(const WindowPlayOptions&, bool& windowFailed) {
  windowFailed = true;
  std::string target = (ExecutableDir() / kWindowExecutable).string();
  std::vector<std::string> args = CommandLine();
  if (args.empty()) {
    std::fprintf(stderr, "busgame: cannot read this process's command line to start %s\n", target.c_str());
    return 1;
  }
  args[0] = target;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  execv(target.c_str(), argv.data());
  // Only reached when the window's executable cannot be started.
  std::fprintf(stderr, "busgame: cannot start %s: %s\n", target.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace app
