// Window scripts: the line-per-frame player and the commands that need a real window.
#include "platform/desktop/window_script.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace sw {
namespace {
// Plays a text script against the engine, one step per call, and adds two commands that reach the
// real window. step either lets a waited frame pass or runs the next non-blank line; false means
// the end of the script, or an error when failure is set. The screenshot command only stores a
// file name in the shared string, which takeRequestedScreenshot hands out once and clears, so a
// second request before that replaces the first.
std::string g_requestedShot;
}

WindowScript::WindowScript(Engine& engine, const std::string& file) : runner_(engine), name_(file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open script '" + file + "'");
  std::string line;
  while (std::getline(in, line)) lines_.push_back(line);
}

bool WindowScript::step(std::string& failure, bool& gameFrame) {
  gameFrame = false;
  if (waitFrames_ > 0) {
    --waitFrames_;
    gameFrame = true;
    return true;
  }
  if (!until_.empty()) {
    // Objects come and go with scene loads, so the REF is looked up afresh each frame; one gone
    // with its scene is inactive.
    std::string err;
    SceneObject* o = runner_.resolveRef(until_[1], err);
    if ((o && o->activeInHierarchy()) != (until_[2] == "active")) {
      if (untilFrames_-- <= 0) {
        failure = name_ + ":" + std::to_string(next_) + ": " + until_[1] + " still not " +
                  until_[2] + " after " + until_[3] + " s";
        return false;
      }
      gameFrame = true;
      return true;
    }
    until_.clear();
  }
  while (next_ < lines_.size()) {
    const std::string& line = lines_[next_++];
    const auto w = tokenizeScriptLine(line);
    if (w.empty()) continue;
    try {
      if (w[0] == "wait" || w[0] == "frames") {
        waitFrames_ = ScriptRunner::framesOf(w);
        return true;
      }
      // A wait for an object runs frame by frame too: run as one line it would hold the window,
      // its drawing and the player's keys, for all its frames.
      if (w[0] == "wait-until" && w.size() == 4 && (w[2] == "active" || w[2] == "inactive")) {
        untilFrames_ = static_cast<int>(std::lround(
            scriptNumber(w[3], "wait-until", 0, kMaxScriptWaitSeconds) / Clock::kFrame));
        std::string err;
        if (!runner_.resolveRef(w[1], err)) {
          failure = name_ + ":" + std::to_string(next_) + ": " + err;
          return false;
        }
        until_ = w;
        return true;
      }
      std::string err = runner_.runLine(line);
      if (!err.empty()) failure = name_ + ":" + std::to_string(next_) + ": " + err;
    } catch (const std::exception& e) {
      failure = name_ + ":" + std::to_string(next_) + ": " + e.what();
    }
    // The player prints each line as it runs; printing its output again here said every line
    // of a window's script twice.
    runner_.output().clear();
    return failure.empty();
  }
  return false;
}

void requestScreenshot(const std::string& file) {
  g_requestedShot = file;
}

std::string takeRequestedScreenshot() {
  return std::exchange(g_requestedShot, {});
}

void registerWindowScriptCommands() {
  ScriptRunner::registerCommand(
      "screenshot", [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() < 2) return "expected screenshot FILE";
        g_requestedShot = w[1];
        return {};
      });
  // `expect-window-size WxH`: the window's size in points as the window system has it now.
  ScriptRunner::registerCommand(
      "expect-window-size", [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "expected expect-window-size WxH";
        int ww = 0, wh = 0;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
        const std::string got = std::to_string(ww) + "x" + std::to_string(wh);
        return got == w[1] ? std::string() : "expected a window of " + w[1] + ", got " + got;
      });
  // `key NAME [down|up]` types a key into the window as the keyboard would (both by default),
  // so scripts reach the overlays and the key table through the real event path.
  ScriptRunner::registerCommand(
      "key", [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "down" && w[2] != "up"))
          return "expected key NAME [down|up]";
        const SDL_Keycode k = SDL_GetKeyFromName(w[1].c_str());
        if (k == SDLK_UNKNOWN) return "unknown key '" + w[1] + "'";
        for (const bool down : {true, false}) {
          if (w.size() == 3 && (w[2] == "down") != down) continue;
          SDL_Event e{};
          e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
          e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
          e.key.keysym.sym = k;
          e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
          e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
          if (SDL_PushEvent(&e) < 0) return std::string("cannot queue the key: ") + SDL_GetError();
        }
        return {};
      });
}

}  // namespace sw
