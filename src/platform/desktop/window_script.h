// Automation scripts in the window: one line per drawn frame, plus the window-only commands.
#pragma once
#include <string>
#include <vector>

#include "platform/automation/script.h"

namespace sw {

/// Plays a script one line per frame; `wait`, `frames` and `wait-until` hold it for their frames
/// while the window keeps drawing and taking input, so a scripted run is watchable, can be
/// screenshotted mid-way and can wait for what a player does.
class WindowScript {
 public:
  /// Reads the script; throws std::runtime_error naming the file when it cannot be read.
  WindowScript(Engine& engine, const std::string& file);
  /// Runs the next line (or counts down a wait); false once the script has ended or failed.
  /// `failure` gets "file:line: message"; `gameFrame` says whether a game frame is due.
  bool step(std::string& failure, bool& gameFrame);
  const std::string& name() const { return name_; }

 private:
  ScriptRunner runner_;
  std::string name_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
  int waitFrames_ = 0;
  std::vector<std::string> until_;  // the words of a wait-until being waited out
  int untilFrames_ = 0;
};

/// Adds `screenshot FILE` and `expect-window-size WxH` to the script player, and puts a `key NAME
/// [down|up]` that types into the window (the overlays first, then the key table) in place of the
/// one that goes straight to the key table.
void registerWindowScriptCommands();
/// Asks the window to save its next frame to a file (what a `screenshot` line does).
void requestScreenshot(const std::string& file);
/// The file a `screenshot` line asked for since the last call (empty when none), cleared.
std::string takeRequestedScreenshot();

}  // namespace sw
