// The published level controller, as the game folders reach it.
#include "core/level_link.h"

namespace sw {
Ref<LevelLink> LevelLink::running;
Ref<LevelLink> LevelLink::enabled;
}  // namespace sw
