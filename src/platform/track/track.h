// Registration of the track types and the "track" scene expander.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers SplinePath, ControlPoint, JunctionMarker, PathFollower, TrackTrain, TrackCar,
/// TrackAnchor and the "track" expander that turns a compact list of paths and points into objects.
void registerTrackTypes(Registry& r);
}  // namespace sw
