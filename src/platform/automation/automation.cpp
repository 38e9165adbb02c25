// The automation's hooks: the autopilot the game installs.
#include "platform/automation/automation.h"

namespace sw {
bool Automation::autopilot = false;
std::function<void(Engine&)> Automation::autopilotStep;
}  // namespace sw
