// A private X server (Xvfb) for tests that play the game in a real window with real key events.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "run_steelway.h"

namespace sw::test {

/// Starts Xvfb on a free display and points DISPLAY at it (with leak checks off: the windowed
/// game's X11, D-Bus and GL libraries keep allocations of their own to the end); the destructor
/// puts both back and ends the server. Xvfb and xdotool come from Debian (scripts/setup).
class XServer {
 public:
  XServer(int width, int height) {
    // The server picks a free display itself and says which once it takes connections: it takes
    // the display's lock as it starts, so two tests starting at once never share one (a test that
    // picked a number and saw the other's socket used to type into the other's game) and the
    // locks of killed servers are no obstacle.
    server_ = std::make_unique<Child>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24",
                                 "-nolisten", "tcp"},
        RunOptions{.timeoutSeconds = 900});
    size_t from = 0;
    for (std::string line; server_->lineAfter("", from, line);)
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
        display_ = ":" + line;
        break;
      }
    up_ = !display_.empty();
    keep("DISPLAY", display_);
    keep("ASAN_OPTIONS", "detect_leaks=0");
  }
  ~XServer() {
    for (const auto& [name, value] : saved_)
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  /// True once the server's socket is there.
  bool up() const { return up_; }
  const std::string& display() const { return display_; }

  /// Finds the game's window once it is shown and gives it the keyboard, seen to have it before
  /// this returns; the window id, empty when no window showed or it never took the keyboard.
  static std::string focusGameWindow() {
    const auto win =
        runProgram("/usr/bin/xdotool", {"search", "--sync", "--onlyvisible", "--name", "Steelway"},
                   {.timeoutSeconds = 60});
    if (win.exit != 0) return {};
    const std::string id = win.output.substr(0, win.output.find('\n'));
    for (int tries = 0; tries < 100; ++tries) {
      runProgram("/usr/bin/xdotool", {"windowfocus", "--sync", id}, {.timeoutSeconds = 20});
      const auto now = runProgram("/usr/bin/xdotool", {"getwindowfocus"});
      if (now.output.substr(0, now.output.find('\n')) == id) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

 private:
  void keep(const std::string& name, const std::string& value) {
    const char* before = std::getenv(name.c_str());
    saved_.emplace_back(name, before ? before : "");
    setenv(name.c_str(), value.c_str(), 1);
  }
  std::string display_;
  std::unique_ptr<Child> server_;
  bool up_ = false;
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace sw::test
