// Keeps an object aimed at another one.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Aims its object at target every frame, after all per-frame work.
class LookAt : public Behaviour {
 public:
  Ref<SceneObject> target;

  int order() const override;
  void lateUpdate() override;
  static void describe(TypeInfo<LookAt>& t);
};

}  // namespace sw
