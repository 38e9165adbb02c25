// Euler-angle and look-rotation helpers in the left-handed, +Z-forward convention of scene data.
#include "platform/engine/math.h"

#include <cmath>

namespace sw {

// Clamps doubles to int bounds and converts between quaternions, Euler degrees and look
// directions. The two Euler functions share one axis order, Ry * Rx * Rz, so a change to one must
// be mirrored in the other. The clamp tests NaN and both bounds before its cast, since casting an
// out-of-range double is undefined.
int saturatingInt(double v, int lo, int hi) {
  if (std::isnan(v) || v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

Quat eulerDegrees(const Vec3& deg) {
  const Vec3 r = glm::radians(deg);
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 toEulerDegrees(const Quat& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m = Ry * Rx * Rz; column-major: m[col][row]
  const float sx = -m[2][1];
  float x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With pitch near ±90 degrees, yaw and roll turn about the same axis, so roll is fixed at 0
    // and yaw takes the combined turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vec3 d = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    d[i] = std::fmod(d[i], 360.0f);
    if (d[i] < 0) d[i] += 360.0f;
  }
  return d;
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& up) {
  if (glm::length(forwardIn) < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(forwardIn);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace sw
