// Registration and automation hooks of the shared game pieces.
#pragma once

namespace sw {
/// Core has no component types; this installs what it gives the platform instead: the script
/// command `select`, the typing of stored keys for the store commands and the store's merge rules.
void installCoreHooks();
}  // namespace sw
