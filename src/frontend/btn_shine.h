// A shine stripe that sweeps across a button after random pauses.
#pragma once
#include "platform/engine/tween.h"

namespace sw {

/// Sweeps `shine` along its local x from where it stands to `offset`, jumps it back to -offset,
/// and sweeps again after a fresh random pause, for as long as the behaviour is enabled. On a UI
/// stripe the local x is its anchored position.
class btnShine : public Behaviour {
 public:
  Ref<SceneObject> shine;  ///< the stripe
  float offset = 0;    ///< local x at the end of a sweep; sweeps after the first start at -offset
  float speed = 1;     ///< seconds one sweep takes
  float minDelay = 1;  ///< bounds of the random pause before each sweep, seconds
  float maxDelay = 3;

  void start() override;
  /// A re-enabled shine starts a new sweep from where its stripe stands.
  void onEnable() override;
  /// Ends the pending sweep with the behaviour.
  void onDisable() override;
  static void describe(TypeInfo<btnShine>& t);

 private:
  Tween moveX(float to, double seconds);
  void sweep();
  Tween tween_;
  bool started_ = false;
};

}  // namespace sw
