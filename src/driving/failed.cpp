// Failure zone behaviour.
#include "driving/failed.h"

#include "core/level_link.h"

namespace sw {

void Failed::onTriggerEnter(const TriggerContact& c) {
  if (c.tag() != tags::SpeedLimiter) return;
  // Every failure zone of the levels is the buffer stop at the end of a branch off the route.
  if (LevelLink* gm = LevelLink::running.get(); gm && gm->failCause == FailCause::None)
    gm->failCause = FailCause::BufferStop;
  event01.invoke();
}

void Failed::describe(TypeInfo<Failed>& t) {
  t.field("event01", &Failed::event01);
}

}  // namespace sw
