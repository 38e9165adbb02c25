// The rival train of classic level 2: a zone that starts its scene animation.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// When any body enters its zone, enables the Animator of `aiLvl3` (left disabled by the scene),
/// so the rival train runs its clip; later entries change nothing.
class AiLvl3 : public Behaviour {
 public:
  Ref<SceneObject> aiLvl3;
  void onTriggerEnter(const TriggerContact& c) override;
  static void describe(TypeInfo<AiLvl3>& t);
};

}  // namespace sw
