// Registration of the drive control, junction choice and brake types.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers CustomTrainController, AutopilotRoute, ControlPointSelector, ConnectionBranches,
/// Follower, BreakTrigger, OnPointerDownscript, the stop marks and the driver's HUD.
void registerDrivingTypes(Registry& r);
}  // namespace sw
