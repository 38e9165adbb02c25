// The player's display and gamepad settings from the store, applied when the window opens.
#pragma once
#ifdef STEELWAY_HAS_DESKTOP
#include "platform/desktop/desktop.h"

namespace sw {

/// Fills the window size, fullscreen, UI scale and the gamepad's analogue rows from the stored
/// settings; what the command line chose stays.
void applyStoredDesktopSettings(DesktopOptions& options);

}  // namespace sw
#endif
