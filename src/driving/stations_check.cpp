// Station zone behaviour.
#include "driving/stations_check.h"

namespace sw {

// Keeps no record of earlier visits, so each tagged entry fires the event again.
void StationsCheck::onTriggerEnter(const TriggerContact& c) {
  if (c.tag() == tags::SpeedLimiter) attachedEvent.invoke();
}

void StationsCheck::describe(TypeInfo<StationsCheck>& t) {
  t.field("attachedEvent", &StationsCheck::attachedEvent);
}

}  // namespace sw
