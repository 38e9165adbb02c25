// The level route's fields, set by the level expander from a level file's "route".
#include "driving/autopilot_route.h"

namespace sw {

void AutopilotRoute::describe(TypeInfo<AutopilotRoute>& t) {
  t.field("paths", &AutopilotRoute::paths)
      .field("cruise", &AutopilotRoute::cruise)
      .field("approach", &AutopilotRoute::approach)
      .field("slowDistance", &AutopilotRoute::slowDistance);
}

}  // namespace sw
