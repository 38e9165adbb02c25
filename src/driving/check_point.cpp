// Checkpoint zone behaviour.
#include "driving/check_point.h"

#include "core/tags.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "services/audio_manager.h"

namespace sw {

void CheckPoint::onTriggerEnter(const TriggerContact& c) {
  if (c.tag() != tags::SpeedLimiter) return;
  AudioClip* clip = audioClip.checked();
  // The zone's own source goes silent with the holder hidden below, so the sound service plays
  // it when there is one; without it the zone's source is all there is.
  if (AudioManager* am = AudioManager::_instance.get()) {
    am->playEvent(clip);
  } else {
    AudioSource* source = object().get<AudioSource>();
    if (!source) throw MissingReference("CheckPoint's own AudioSource");
    source->playOneShot(clip);
  }
  if (SceneObject* p = object().parent()) p->setActive(false);
}

void CheckPoint::describe(TypeInfo<CheckPoint>& t) {
  t.field("audioClip", &CheckPoint::audioClip);
}

}  // namespace sw
