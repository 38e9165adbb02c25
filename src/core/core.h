// Registration and automation hooks of the shared game pieces.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers the core's script commands (select, typed store) and key typing.
void registerCoreTypes(Registry& r);
}  // namespace sw
