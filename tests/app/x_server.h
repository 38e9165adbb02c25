// A private X server (Xvfb) for tests that play the game in a real window with real key events.
#pragma once
#include <sys/stat.h>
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
    // A killed X server leaves its lock and socket behind: a number that still has either would
    // pass the socket check below while this server refuses to start.
    struct stat st {};
    int n = 200 + getpid() % 500;
    for (int tries = 0; tries < 500; ++tries, n = 200 + (n - 199) % 500) {
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      if (stat(lock.c_str(), &st) != 0 && stat(sock.c_str(), &st) != 0) break;
    }
    display_ = ":" + std::to_string(n);
    server_ = std::make_unique<Child>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{display_, "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24",
                                 "-nolisten", "tcp"},
        RunOptions{.timeoutSeconds = 900});
    const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    up_ = stat(socket.c_str(), &st) == 0;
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

  /// Finds the game's window and gives it the keyboard; the window id, empty when none showed.
  static std::string focusGameWindow() {
    const auto win = runProgram("/usr/bin/xdotool", {"search", "--sync", "--name", "Steelway"},
                                {.timeoutSeconds = 60});
    if (win.exit != 0) return {};
    const std::string id = win.output.substr(0, win.output.find('\n'));
    runProgram("/usr/bin/xdotool", {"windowfocus", "--sync", id});
    return id;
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
