// The dome is drawn only down to where the ground takes over: below that every pixel of it would
// be refused by the depth test, but a software rasteriser still pays to set up and walk it.
#include "platform/render/sky_dome.h"

#include <algorithm>
#include <cmath>

namespace sw {
namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

std::vector<Vec3> skyDomeTriangles() {
  std::vector<Vec3> dome;
  auto dirAt = [](int r, int k) {
    const float th = kPi * r / kSkyRings, ph = 2 * kPi * k / kSkySides;
    return Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
  };
  for (int r = 0; r < kSkyRings; ++r)
    for (int k = 0; k < kSkySides; ++k) {
      const Vec3 a = dirAt(r, k), b = dirAt(r, k + 1), c = dirAt(r + 1, k + 1), d = dirAt(r + 1, k);
      dome.insert(dome.end(), {a, b, c, a, c, d});
    }
  return dome;
}

bool groundFieldOf(const glm::mat4& model, const Vec3& size, GroundField& out) {
  const float x = size.x / 2, z = size.z / 2;
  const Vec3 local[4] = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
  for (int i = 0; i < 4; ++i) out.corners[i] = Vec3(model * glm::vec4(local[i], 1));
  for (const Vec3& c : out.corners)
    if (std::abs(c.y - out.corners[0].y) > 1e-3f) return false;
  return true;
}

float skyDropSeen(const Vec3& camPos, float farClip, const std::vector<GroundField>& fields) {
  float best = kPi / 2;
  for (const GroundField& f : fields) {
    const float h = camPos.y - f.corners[0].y;
    if (h <= 0) continue;
    // The nearest edge, seen from above: the field is convex, so from inside it that is the least
    // distance to the lines of its sides; outside any side, the field gives no cover.
    float edge = 1e30f;
    bool inside = true;
    float turn = 0;
    for (int i = 0; i < 4; ++i) {
      const Vec2 a(f.corners[i].x, f.corners[i].z),
          b(f.corners[(i + 1) % 4].x, f.corners[(i + 1) % 4].z);
      const Vec2 e = b - a, p = Vec2(camPos.x, camPos.z) - a;
      const float len = glm::length(e);
      if (len <= 0) {
        inside = false;
        break;
      }
      const float cross = e.x * p.y - e.y * p.x;
      if (turn == 0) turn = cross >= 0 ? 1.0f : -1.0f;
      if (cross * turn < 0) {
        inside = false;
        break;
      }
      edge = std::min(edge, std::abs(cross) / len);
    }
    if (!inside || edge <= 0) continue;
    // A ray going down at angle a meets the field h / tan(a) away (inside it while that is short
    // of the edge) after h / sin(a) of travel (drawn while that is short of the far plane).
    const float reach = farClip * 0.99f;
    if (h >= reach) continue;
    best = std::min(best, std::max(std::atan2(h, edge), std::asin(h / reach)));
  }
  return best;
}

int skyRingsFor(float down) {
  // Ring r spans the polar angles r..r+1 of pi / kSkyRings: keep every ring that reaches above
  // the covered directions. Its flat triangles sag a little below their ring, never above it.
  if (down >= kPi / 2) return kSkyRings;
  const int rings = static_cast<int>(std::ceil((kPi / 2 + down) / (kPi / kSkyRings)));
  return std::clamp(rings, 1, kSkyRings);
}

int skyRingsSeen(const Vec3& camPos, float farClip, const std::vector<GroundField>& fields) {
  return skyRingsFor(skyDropSeen(camPos, farClip, fields));
}

}  // namespace sw
