// The junction branch table's reflection.
#include "driving/connection_branches.h"

namespace sw {

// Lists the three branch references by name for reflection; ControlPointSelector reads them when
// it answers at a junction.
void ConnectionBranches::describe(TypeInfo<ConnectionBranches>& t) {
  t.field("leftControlPoint", &ConnectionBranches::leftControlPoint)
      .field("currentControlPoint", &ConnectionBranches::currentControlPoint)
      .field("rightControlPoint", &ConnectionBranches::rightControlPoint);
}

}  // namespace sw
