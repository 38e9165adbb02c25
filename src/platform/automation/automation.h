// Hooks the game gives the automation: the autopilot that drives like a good player.
#pragma once
#include <functional>

#include "platform/engine/engine.h"

namespace sw {

struct Automation {
  /// True while the autopilot steers (set by --autopilot or `autopilot on`).
  static bool autopilot;
  /// One autopilot step, called after every frame while it is on; installed by the game.
  static std::function<void(Engine&)> autopilotStep;
  /// Runs after every frame of any front end.
  static void afterFrame(Engine& e) {
    if (autopilot && autopilotStep) autopilotStep(e);
  }
};

}  // namespace sw
