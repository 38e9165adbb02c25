// Trigger tags and scene-wired event lists shared by the zones, the level and the scripting.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {

namespace tags {
inline constexpr const char* SpeedLimiter = "SpeedLimiter";    ///< carried by the player's train
inline constexpr const char* warningBreak = "warningBreak";    ///< warning zones before stations
inline constexpr const char* SpeedDetector = "SpeedDetector";  ///< detector zones
}  // namespace tags

/// Parameterless lists of calls that the level scene fills.
using MyEvent = Event;
using MyEvents = Event;
using FailedEvent = Event;
using MEvent = Event;

}  // namespace sw
