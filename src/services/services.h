// The services folder's registration: the sound service and the ads and analytics service.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {

/// Registers every service component type of the game.
void registerServiceTypes(Registry& r);

}  // namespace sw
