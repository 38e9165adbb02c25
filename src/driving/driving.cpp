// Registration of the drive control, junction choice and brake types.
#include "driving/driving.h"

#include "driving/autopilot_route.h"
#include "driving/break_trigger.h"
#include "driving/connection_branches.h"
#include "driving/control_point_selector.h"
#include "driving/custom_train_controller.h"
#include "driving/door_control.h"
#include "driving/first_drive_hints.h"
#include "driving/follower.h"
#include "driving/hud_junction_sign.h"
#include "driving/hud_speed.h"
#include "driving/hud_stop_distance.h"
#include "driving/hud_strip_map.h"
#include "driving/on_pointer_downscript.h"
#include "driving/speed_limits.h"
#include "driving/station_stop.h"
#include "driving/stop_mark.h"

namespace sw {

// Enters the driving behaviours in the given registry, each under a text name that matches its
// class name. CheckPoint and Failed are not added here.
void registerDrivingTypes(Registry& r) {
  r.add<CustomTrainController>("CustomTrainController");
  r.add<AutopilotRoute>("AutopilotRoute");
  r.add<ControlPointSelector>("ControlPointSelector");
  r.add<ConnectionBranches>("ConnectionBranches");
  r.add<Follower>("Follower");
  // BrakeHold itself has no entry: it is the shared base, and its describeHold fills the table of
  // a concrete brake such as BreakTrigger. A new brake type needs its own line here and its own
  // static instance, because describeHold refers to T::instance.
  r.add<BreakTrigger>("BreakTrigger");
  r.add<OnPointerDownscript>("OnPointerDownscript");
  r.add<StopMark>("StopMark");
  r.add<StationStop>("StationStop");
  r.add<DoorControl>("DoorControl");
  r.add<SpeedLimits>("SpeedLimits");
  r.add<FirstDriveHints>("FirstDriveHints");
  r.add<HudSpeed>("HudSpeed");
  r.add<HudStopDistance>("HudStopDistance");
  r.add<HudJunctionSign>("HudJunctionSign");
  r.add<HudStripMap>("HudStripMap");
}

}  // namespace sw
