// Random lightning flashes with thunder, for the rain levels.
#pragma once
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

namespace sw {

class AudioSource;

/// Flashes `lightning` at random pauses and plays one `Thunder` clip per flash on the object's own
/// audio source; starts over each time the component is enabled and never ends by itself.
class Lightning : public Behaviour {
 public:
  float offMin = 5;                     ///< shortest dark pause, seconds
  float offMax = 30;                    ///< longest dark pause, seconds
  float onMin = 0.05f;                  ///< shortest time from the thunder to the end of the flash
  float onMax = 0.1f;                   ///< longest time from the thunder to the end of the flash
  Ref<SceneObject> lightning;           ///< the flash
  std::vector<Ref<AudioClip>> Thunder;  ///< one is picked per flash

  void onEnable() override;
  /// The endless flash sequence (started by onEnable).
  Sequence Flashes();
  static void describe(TypeInfo<Lightning>& t);

 private:
  /// The clip for this flash, or nullptr (logged once) when there is nothing to play it with.
  const AudioClip* pickThunder(AudioSource*& source);
  bool warned_ = false;
};

}  // namespace sw
