// The headless frame loop: frames back to back with no window.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Runs frames with no window until quit or the given game seconds (0: until quit), the
/// automation's hooks after each. Returns the number of frames run.
long runHeadless(Engine& engine, double seconds);

}  // namespace sw
