// Control points and the junction marker.
#include "platform/track/control_point.h"

#include "platform/track/spline_path.h"

namespace sw {

// Finds a point's place by looking up its parent object's SplinePath on each call, keeping no
// copy, and tells whether any link is set.
SplinePath* ControlPoint::path() const {
  SceneObject* p = object().parent();
  return p ? p->get<SplinePath>() : nullptr;
}

int ControlPoint::index() const {
  SplinePath* p = path();
  return p ? p->indexOf(*this) : -1;
}

float ControlPoint::distance() const {
  SplinePath* p = path();
  const int i = p ? p->indexOf(*this) : -1;
  // A null p also gives i = -1, so this one test guards the dereference.
  return i < 0 ? 0.0f : p->distanceOfControlPoint(i);
}

bool ControlPoint::hasLinks() const {
  if (followUp) return true;
  // Entries can be unset, so a non-empty list alone proves no link; defaultLink skips unset ones
  // too.
  for (const auto& c : connections)
    if (c) return true;
  return false;
}

void ControlPoint::describe(TypeInfo<ControlPoint>& t) {
  t.field("connections", &ControlPoint::connections).field("followUp", &ControlPoint::followUp);
}

void JunctionMarker::describe(TypeInfo<JunctionMarker>& t) {
  t.field("UseJunction", &JunctionMarker::UseJunction);
}

}  // namespace sw
