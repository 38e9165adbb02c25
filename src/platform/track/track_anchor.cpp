// Track-relative placement of level items.
#include "platform/track/track_anchor.h"

#include "platform/track/spline_path.h"

namespace sw {

void TrackAnchor::place() {
  SplinePath* sp = path->get<SplinePath>();
  if (!sp) throw MissingReference("path's SplinePath");
  const Vec3 along = sp->tangentAt(distance);
  const Vec3 right = glm::normalize(glm::cross(kUp, along));
  // Both inputs are unit length and at right angles, so the result needs no normalising.
  const Vec3 up = glm::cross(along, right);
  object().setPosition(sp->positionAt(distance) + right * offset.x + up * offset.y +
                       along * offset.z);
  // The yaw is multiplied on the right, so it turns the object about the track's up axis, not the
  // world's.
  object().setRotation(lookRotation(along, up) * eulerDegrees({0, yaw, 0}));
}

void TrackAnchor::awake() {
  // An unset path is passed over here; start() places again without this test.
  if (path) place();
}

void TrackAnchor::start() {
  place();
}

void TrackAnchor::describe(TypeInfo<TrackAnchor>& t) {
  t.field("path", &TrackAnchor::path)
      .field("distance", &TrackAnchor::distance)
      .field("offset", &TrackAnchor::offset)
      .field("yaw", &TrackAnchor::yaw)
      .op("place", &TrackAnchor::place);
}

}  // namespace sw
