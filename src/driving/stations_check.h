// Station zone: fires its event when the player's train enters.
#pragma once
#include "core/tags.h"
#include "platform/engine/engine.h"

namespace sw {

/// Fires attachedEvent on a "SpeedLimiter" entry; scenes wire it to GameManger.StationReached.
class StationsCheck : public Behaviour {
 public:
  MyEvents attachedEvent;
  void onTriggerEnter(const TriggerContact& c) override;
  static void describe(TypeInfo<StationsCheck>& t);
};

}  // namespace sw
