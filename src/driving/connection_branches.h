// The three ways on from the control point where a junction begins.
#pragma once
#include "platform/track/control_point.h"

namespace sw {

/// On a junction's control point: where left, straight on and right continue. An unset entry keeps
/// the current path.
class ConnectionBranches : public Behaviour {
 public:
  Ref<ControlPoint> leftControlPoint;
  Ref<ControlPoint> currentControlPoint;
  Ref<ControlPoint> rightControlPoint;
  static void describe(TypeInfo<ConnectionBranches>& t);
};

}  // namespace sw
