// Stop boards: their place along the track and on the platform edge.
#include "driving/stop_mark.h"

#include "platform/track/spline_path.h"
#include "platform/track/track_anchor.h"

namespace sw {

TrackAnchor* StopMark::anchor() const {
  return object().parent() ? object().parent()->getInParent<TrackAnchor>() : nullptr;
}

SplinePath* StopMark::path() const {
  const TrackAnchor* a = anchor();
  return a && a->path ? a->path->get<SplinePath>() : nullptr;
}

float StopMark::distance() const {
  const TrackAnchor* a = anchor();
  return a ? a->distance + ahead : ahead;
}

void StopMark::place() {
  SplinePath* sp = path();
  if (!sp) throw MissingReference("the platform's TrackAnchor path");
  const float d = distance();
  const Vec3 along = sp->tangentAt(d);
  const Vec3 right = glm::normalize(glm::cross(kUp, along));
  // The platform's own offset says which side of the track it stands on.
  const float sideSign = anchor()->offset.x < 0 ? -1.0f : 1.0f;
  object().setPosition(sp->positionAt(d) + right * (side * sideSign) + kUp * 1.1f);
  object().setRotation(lookRotation(-along, kUp));
}

void StopMark::start() {
  place();
}

void StopMark::describe(TypeInfo<StopMark>& t) {
  t.field("ahead", &StopMark::ahead).field("side", &StopMark::side).op("place", &StopMark::place);
}

}  // namespace sw
