// Keeps a train body's look on the rig car it belongs to.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Copies its car's world pose after the rig has moved the cars; one per car of each train body.
class BodyMount : public Behaviour {
 public:
  Ref<SceneObject> car;  ///< the rig car this body rides on
  void onEnable() override;
  void lateUpdate() override;
  /// Runs after the rig and before the cameras that follow the train.
  int order() const override { return 90; }
  static void describe(TypeInfo<BodyMount>& t);

 private:
  void follow();
};

}  // namespace sw
