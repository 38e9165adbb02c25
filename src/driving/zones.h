// Registration of the track zones, the goal zone and the countdown.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers TriggerDetector, StationsCheck, CheckPoint, Failed, TrainCol, LevelComplete, Timer.
void registerZoneTypes(Registry& r);
}  // namespace sw
