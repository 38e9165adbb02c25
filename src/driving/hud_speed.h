// The driver's speed figure beside the gauge, in km/h.
#pragma once
#include "platform/ui/controls.h"

namespace sw {

/// Shows the running train's speed (and the chosen train's top speed) as whole km/h.
class HudSpeed : public Behaviour {
 public:
  Ref<Text> figure;         ///< "82"
  Ref<Text> limit;          ///< "MAX 90", optional
  float kmhPerUnit = 3.6f;  ///< path units are metres
  /// The figure last shown, in km/h.
  int shown = 0;
  void lateUpdate() override;
  /// After the rig has moved the train this frame (50), before the cameras (100).
  int order() const override { return 60; }
  static void describe(TypeInfo<HudSpeed>& t);
};

}  // namespace sw
