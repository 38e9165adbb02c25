// The first drive's hints: short lines at the moment each applies, in classic level 1 only.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/controls.h"

namespace sw {

class StationStop;

/// On the driver's HUD. In classic level 1 it shows, once each, a hint on the throttle, on the
/// junction sign before the first junction, on braking to the mark and on the doors, each when
/// it applies. A shown hint is remembered in the store ("HintsSeen", one bit each) until the
/// menu's setting shows them again; OK (`Dismiss`) puts a hint away.
class FirstDriveHints : public Behaviour {
 public:
  enum Hint { Throttle, Junction, Braking, Doors, kHints };
  Ref<SceneObject> panel;      ///< the hint panel
  Ref<Text> text;              ///< its line
  float junctionWithin = 200;  ///< metres before the first junction the sign's hint comes
  float stopWithin = 260;      ///< metres before the stop mark the braking hint comes
  int showing = -1;            ///< the hint on screen, -1 for none

  /// The line of each hint.
  static const char* line(int hint);
  /// Puts the hint on screen away.
  void Dismiss();
  void start() override;
  void lateUpdate() override;
  /// After the HUD's own figures (60).
  int order() const override { return 70; }
  static void describe(TypeInfo<FirstDriveHints>& t);

 private:
  void show(int hint);
  bool active_ = false;
  bool collected_ = false;
  std::vector<Ref<StationStop>> stops_;
};

}  // namespace sw
