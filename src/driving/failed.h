// Failure zone: fires its event when the player's train enters.
#pragma once
#include "core/tags.h"
#include "platform/engine/engine.h"

namespace sw {

/// Fires event01 on a "SpeedLimiter" entry; scenes wire it to GameManger.failed.
class Failed : public Behaviour {
 public:
  FailedEvent event01;
  void onTriggerEnter(const TriggerContact& c) override;
  static void describe(TypeInfo<Failed>& t);
};

}  // namespace sw
