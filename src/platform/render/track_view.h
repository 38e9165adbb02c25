// Track ribbons as the renderer sees them: the live spline paths and samples along them.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/mesh_builder.h"

namespace sw {

class SplinePath;

/// One drawable track: its path and a key that changes when the path's shape does.
struct TrackView {
  std::string key;
  const SplinePath* path = nullptr;
};

/// Every active, enabled spline path of the loaded scenes.
std::vector<TrackView> collectTracks(Engine& engine);
/// World-space samples along a path about every `step` metres, both ends included.
std::vector<TrackSample> sampleTrack(const SplinePath& path, float step = 1.5f);

}  // namespace sw
