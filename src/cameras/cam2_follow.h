// Keeps a camera aimed at the rival train.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Aims its object at aiTrain every frame, after all per-frame work.
class Cam2Follow : public Behaviour {
 public:
  Ref<SceneObject> aiTrain;  ///< the rival train

  int order() const override;
  void lateUpdate() override;
  static void describe(TypeInfo<Cam2Follow>& t);
};

}  // namespace sw
