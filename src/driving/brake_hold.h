// The held brake shared by BreakTrigger and OnPointerDownscript: decay while held, resume on
// release.
#pragma once
#include "platform/engine/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

namespace sw {

/// While buttonPressed, each frame multiplies the rig's Speed by 1 − BreakSpeedStrength × dt and
/// the drive control's acceleration likewise, stopping both at Speed 1 or below; release resumes
/// driving.
class BrakeHold : public Behaviour, public PointerHandler {
 public:
  bool buttonPressed = false;
  Ref<RectTransform> brakeimg;  ///< the lever picture
  float BreakSpeedStrength = 1;
  float BreakAccelerationStrength = 1;

  /// Holds the brake.
  void OnPointerDown();
  /// Releases it: forWardDirection true, acceleration 0.05, lever up.
  void OnPointerUp();

  void onPointerDown() override { OnPointerDown(); }
  void onPointerUp() override { OnPointerUp(); }
  void update() override;

 protected:
  /// Fills the shared fields and operations into a concrete brake's table.
  template <class T>
  static void describeHold(TypeInfo<T>& t) {
    t.field("buttonPressed", static_cast<bool T::*>(&T::buttonPressed))
        .field("brakeimg", static_cast<Ref<RectTransform> T::*>(&T::brakeimg))
        .field("BreakSpeedStrength", static_cast<float T::*>(&T::BreakSpeedStrength))
        .field("BreakAccelerationStrength", static_cast<float T::*>(&T::BreakAccelerationStrength))
        .op("OnPointerDown", static_cast<void (T::*)()>(&T::OnPointerDown))
        .op("OnPointerUp", static_cast<void (T::*)()>(&T::OnPointerUp))
        .staticField("instance", &T::instance);
  }
};

/// Lever positions of the brake picture.
inline constexpr Vec2 kBrakeLeverDown{6.7f, -18.2f};
inline constexpr Vec2 kBrakeLeverUp{6.7f, 22.3f};

}  // namespace sw
