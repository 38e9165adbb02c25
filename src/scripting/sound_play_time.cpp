// SoundPlayTime: the delayed, once-only or repeated play of one clip.
#include "scripting/sound_play_time.h"

#include "platform/audio/audio_source.h"

namespace sw {

// Shared by the immediate and the delayed play. The clip is assigned before each play, so a clip
// set on the source in between does not stay.
void SoundPlayTime::playClip() {
  AudioSource& source = *audioSource;
  source.clip = sound01->name;
  source.play();
}

// A play at start loads the full countdown so that update() does not repeat it at once; otherwise
// the countdown is 0 and waitTime alone delays the first play.
void SoundPlayTime::start() {
  loopTime = loopWaitTime;
  audioSource = object().get<AudioSource>();
  audioSource->playOnAwake = playOnAwake;
  if (!playOnAwake) {
    loopTime = 0;
    return;
  }
  playClip();
  if (!loopCheck) engine().destroy(*this);
}

void SoundPlayTime::update() {
  const float dt = static_cast<float>(engine().clock().deltaTime);
  loopTime -= dt;
  timer += dt;
  // With waitTime 1 and loopWaitTime 5, a delayed loop plays at about 1, 6 and 11 seconds.
  if (timer >= waitTime && !flag && loopTime <= 0) {
    playClip();
    loopTime = loopWaitTime;
    if (!loopCheck) engine().destroy(*this);
  }
}

void SoundPlayTime::describe(TypeInfo<SoundPlayTime>& t) {
  t.field("playOnAwake", &SoundPlayTime::playOnAwake)
      .field("loopCheck", &SoundPlayTime::loopCheck)
      .field("timer", &SoundPlayTime::timer)
      .field("waitTime", &SoundPlayTime::waitTime)
      .field("loopTime", &SoundPlayTime::loopTime)
      .field("loopWaitTime", &SoundPlayTime::loopWaitTime)
      .field("flag", &SoundPlayTime::flag)
      .field("sound01", &SoundPlayTime::sound01)
      .field("audioSource", &SoundPlayTime::audioSource);
}

}  // namespace sw
