// Keeps an object aimed at another one.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Aims its object at target when enabled and every frame after all per-frame work.
class LookAt : public Behaviour {
 public:
  Ref<SceneObject> target;

  int order() const override;
  /// A camera shown mid-frame draws this frame, before its first lateUpdate: aim it at once.
  void onEnable() override;
  void lateUpdate() override;
  static void describe(TypeInfo<LookAt>& t);
};

}  // namespace sw
