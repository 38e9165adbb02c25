// Vector, rotation and colour types shared by the engine and the game.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace sw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

/// An RGBA colour with components in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

/// Rotation from Euler angles in degrees (applied Z, then X, then Y, as scene data writes them).
Quat eulerDegrees(const Vec3& deg);
/// Euler angles in degrees (0..360) of a rotation, the inverse of eulerDegrees.
Vec3 toEulerDegrees(const Quat& q);
/// Rotation that looks along forward with the given up vector (+Z forward, +Y up).
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

/// v rounded toward zero and held inside [lo, hi] (NaN gives lo): every float-to-int conversion
/// of a loaded or computed value goes through this, since an out-of-range one is undefined.
int saturatingInt(double v, int lo = -2147483647 - 1, int hi = 2147483647);

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

}  // namespace sw
