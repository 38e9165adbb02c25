// The driver's count-down to the next station's stop mark.
#pragma once
#include "driving/route_ahead.h"
#include "platform/ui/controls.h"

namespace sw {

/// Shows the distance along the route from the train's front to the next stop mark (the goal
/// once every mark is behind), in whole metres; "--" when no stop lies ahead (off the route).
class HudStopDistance : public Behaviour {
 public:
  Ref<Text> figure;  ///< "450 m"
  /// The distance last shown in path units, -1 for none.
  float distance = -1;
  void start() override;
  void lateUpdate() override;
  /// After the rig has moved the train this frame (50), before the cameras (100).
  int order() const override { return 60; }
  static void describe(TypeInfo<HudStopDistance>& t);

 private:
  RouteLayout route_;
  int retry_ = 0;
};

}  // namespace sw
