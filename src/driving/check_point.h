// Checkpoint zone: a sound once, then the checkpoint is gone for the level.
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

namespace sw {

/// On a "SpeedLimiter" entry plays audioClip once on its own source and hides its parent.
class CheckPoint : public Behaviour {
 public:
  Ref<AudioClip> audioClip;
  void onTriggerEnter(const TriggerContact& c) override;
  static void describe(TypeInfo<CheckPoint>& t);
};

}  // namespace sw
