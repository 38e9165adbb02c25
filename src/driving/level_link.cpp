// The published level controller, as the track rules reach it.
#include "driving/level_link.h"

namespace sw {
Ref<LevelLink> LevelLink::running;
Ref<LevelLink> LevelLink::enabled;
}  // namespace sw
