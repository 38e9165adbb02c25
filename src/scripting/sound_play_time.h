// A sound played after a delay, once or repeatedly (station chimes, birds, crossing bells).
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

namespace sw {

class AudioSource;

/// Plays `sound01` on its object's audio source: at start when `playOnAwake`, else once
/// `waitTime` has passed; with `loopCheck` again every `loopWaitTime` seconds, without it once,
/// after which the component removes itself.
class SoundPlayTime : public Behaviour {
 public:
  bool playOnAwake = false;  ///< play at once when the component starts
  bool loopCheck = false;    ///< keep playing; false: play once and remove the component
  float timer = 0;           ///< seconds since start
  float waitTime = 1;        ///< seconds before the delayed play is allowed
  float loopTime = 0;        ///< countdown to the next play
  float loopWaitTime = 0;    ///< seconds between repeated plays
  bool flag = false;         ///< true blocks the delayed play
  Ref<AudioClip> sound01;
  Ref<AudioSource> audioSource;  ///< the object's own source, looked up at start

  void start() override;
  void update() override;
  static void describe(TypeInfo<SoundPlayTime>& t);

 private:
  void playClip();
};

}  // namespace sw
