// The player's hold brake.
#include "driving/break_trigger.h"

namespace sw {

Ref<BreakTrigger> BreakTrigger::instance;

void BreakTrigger::start() {
  instance = this;
}

void BreakTrigger::describe(TypeInfo<BreakTrigger>& t) {
  describeHold(t);
}

}  // namespace sw
