// Registration of the level controller, the level expander and the autopilot.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers GameManger and the level's helpers, the "level" expander and the autopilot.
void registerLevelTypes(Registry& r);
}  // namespace sw
