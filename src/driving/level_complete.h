// The level's goal zone: with every station counted it stops the train and completes the level.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Goal zone; reacts to the player's train (tag "SpeedLimiter") entering or staying.
class LevelComplete : public Behaviour {
 public:
  void onTriggerEnter(const TriggerContact& c) override;
  void onTriggerStay(const TriggerContact& c) override;
  /// Calls the level controller's Complete.
  void Complete_call();
  /// Ends the passenger view of a stop made before every station was counted.
  void MOve_to_Next();
  static void describe(TypeInfo<LevelComplete>& t);
};

}  // namespace sw
