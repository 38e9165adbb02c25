// Registration of the level scripting types: level events and rival trains.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers Lightning, SoundPlayTime, MoveAi, AiLvl3 and SimpleWaypoint.
void registerScriptingTypes(Registry& r);
}  // namespace sw
