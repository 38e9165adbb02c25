// The services folder's registration: the sound service (ads and analytics join here).
#pragma once
#include "platform/engine/reflection.h"

namespace sw {

/// Registers every service component type of the game.
void registerServiceTypes(Registry& r);

}  // namespace sw
