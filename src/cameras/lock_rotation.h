// Keeps an object's world rotation as it was when it was created.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Holds the world rotation fixed while parents turn, after all per-frame work.
class LockRotation : public Behaviour {
 public:
  Quat rotation{1, 0, 0, 0};  ///< the world rotation kept

  int order() const override;
  void awake() override;
  void lateUpdate() override;
  static void describe(TypeInfo<LockRotation>& t);
};

}  // namespace sw
