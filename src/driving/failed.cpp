// Failure zone behaviour.
#include "driving/failed.h"

namespace sw {

// Passes a trigger entry on as event01, but only for contacts tagged SpeedLimiter.
void Failed::onTriggerEnter(const TriggerContact& c) {
  if (c.tag() == tags::SpeedLimiter) event01.invoke();
}

void Failed::describe(TypeInfo<Failed>& t) {
  t.field("event01", &Failed::event01);
}

}  // namespace sw
