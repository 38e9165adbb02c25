// The master listener volume every audio source is scaled by.
#pragma once

namespace sw {
/// The one listener of the game; volume 0 mutes everything, 1 is full.
struct AudioListener {
  static float volume;
};
}  // namespace sw
