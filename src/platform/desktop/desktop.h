// The desktop front end: a window, GL drawing, input and sound around the engine.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/engine.h"

namespace sw {

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool sizeGiven = false;  ///< the command line chose the size: the stored one does not apply
  bool modeGiven = false;  ///< the command line chose fullscreen or windowed
  std::string screenshot;  ///< save a PNG after `frames` frames, then exit
  int frames = 0;          ///< with a screenshot or a script: frames to render
  int benchFrames = 0;     ///< render this many frames and print frame-time figures
  std::string script;      ///< automation script to play in the window
  float uiScale = 1;       ///< the player's UI scale (1: the canvas's own)
  bool padAnalogThrottle = false;  ///< the left stick moves the throttle
  bool padAnalogBrake = false;     ///< the left trigger brakes by its travel
  float renderScale = 0;       ///< share of the window's size the 3D view is drawn at; 0: automatic
  bool endWithReplay = false;  ///< --replay: close the window once the replay has played
  bool queries = false;        ///< answer look-only script lines read from standard input
  /// Start as the player does, print the start-up figures at the first game frame and quit.
  bool benchStart = false;
  /// Reads the player's saved display settings into fresh options; the window applies a change
  /// of them at once (screen mode, window size, UI scale, pad analogues).
  std::function<void(DesktopOptions&)> storedSettings;
};

/// True when a display can be opened (X11 or Wayland); the video subsystem is then left started
/// for runDesktop.
bool desktopAvailable();
/// Runs the game in a window until quit; returns the process exit code.
int runDesktop(Engine& engine, const DesktopOptions& options);

}  // namespace sw
