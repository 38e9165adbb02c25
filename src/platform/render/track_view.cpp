// Sampling spline paths into track ribbons.
#include "platform/render/track_view.h"

#include <cmath>
#include <cstdio>

#include "platform/track/spline_path.h"

namespace sw {

std::vector<TrackView> collectTracks(Engine& engine) {
  std::vector<TrackView> out;
  for (SplinePath* p : engine.service<SplinePaths>().all()) {
    if (!p || p->controlPointCount() < 2) continue;
    const SceneObject& o = p->object();
    // The ends and the length catch a path that moved or was reshaped since it was built.
    const float len = p->length();
    const Vec3 a = p->positionAt(0), b = p->positionAt(len), m = p->positionAt(len * 0.5f);
    char buf[320];
    std::snprintf(buf, sizeof buf, "track|%s|%u|%.2f|%.2f,%.2f,%.2f|%.2f,%.2f,%.2f|%.2f,%.2f,%.2f",
                  o.path().c_str(), p->handle().index, len, a.x, a.y, a.z, m.x, m.y, m.z, b.x, b.y,
                  b.z);
    out.push_back({buf, p});
  }
  return out;
}

std::vector<TrackSample> sampleTrack(const SplinePath& path, float step) {
  std::vector<TrackSample> s;
  const float len = path.length();
  if (len <= 0) return s;
  // A path of absurd length still gets a bounded number of samples.
  const int n = saturatingInt(std::ceil(len / std::max(0.25f, step)), 1, 1 << 20);
  s.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    const float d = len * i / n;
    s.push_back({path.positionAt(d), path.tangentAt(d)});
  }
  return s;
}

}  // namespace sw
