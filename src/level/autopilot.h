// The autopilot: drives a level as a good player would, through the same controls.
#pragma once
#include <string>
#include <vector>

#include "driving/autopilot_route.h"
#include "platform/engine/engine.h"

namespace sw {

/// What the autopilot decided in its last step (for tests and the log).
struct AutopilotState {
  float throttle = 0;
  int branch = 1;               ///< branch wanted at the next junction
  float distanceToStop = -1;    ///< to the next station or goal zone on this path, -1 when none
  float distanceToHurdle = -1;  ///< to the next live hurdle before the next junction, -1 when none
};

/// Installs the road step into the automation hooks.
void installAutopilot();
/// One step of a new player's whole road: waits on the splash, presses Play, the classic mode
/// (the cargo mode once classic level 10 is done) and the highest open level in the menu, the
/// choose button at the station, drives the level, and presses next on the complete panel (restart
/// on the failed panel). Each press goes through the scene's own Button; a missing control is
/// logged once by its path and the road waits.
void autopilotRoadStep(Engine& e);
/// How far the road got: the whole road (classic levels 1 to 10, then cargo 1 to 10) or why not.
struct AutopilotRoadOutcome {
  bool finished = false;    ///< cargo level 10 completed after classic level 10
  int levelsCompleted = 0;  ///< distinct levels completed through the menus
  std::string reason;       ///< why the road is not finished, empty when it is
};
/// The road so far; a road that is still going reports where it stands. Reaching its end, or
/// failing one level five times in a row, asks the engine to quit.
AutopilotRoadOutcome autopilotRoadOutcome(const Engine& e);
/// The milestone lines printed so far ("autopilot: ..."), oldest first.
const std::vector<std::string>& autopilotMilestones();
/// Forgets the road's progress and milestones (a new run or a new test).
void resetAutopilotRoad();
/// One step: throttle, branch toward the goal, slow into stations, stand before a live hurdle
/// (a closed crossing) until it clears, revive after a hurdle.
void autopilotStep(Engine& e);
/// The decision of the last step.
const AutopilotState& autopilotState();

}  // namespace sw
