// The sky dome's shape and how much of it a camera can see past the ground below it.
#pragma once
#include <vector>

#include "platform/engine/math.h"

namespace sw {

/// The dome's rings, zenith to nadir, and the segments around each.
inline constexpr int kSkyRings = 16, kSkySides = 32;

/// The dome as triangles of unit directions, ring by ring from the zenith down: the first
/// n x kSkySides x 6 vertices are the top n rings.
std::vector<Vec3> skyDomeTriangles();

/// A flat field's top face in world space (its corners in order around it).
struct GroundField {
  Vec3 corners[4];
};

/// The ground shape's top face, or false when it does not lie flat (a tilted field hides
/// nothing this check can count on).
bool groundFieldOf(const glm::mat4& model, const Vec3& size, GroundField& out);

/// How many of the dome's rings, from the zenith, can show from a camera: every direction below
/// those rings meets one of the fields within the far plane, so the ground covers it. All of them
/// when the camera is not above a field (past its edge, under it, in a cutting below it).
int skyRingsSeen(const Vec3& camPos, float farClip, const std::vector<GroundField>& fields);

/// How far below the horizon (radians) the sky can show from a camera, the fields covering every
/// direction steeper than that; pi / 2 when nothing covers it. The last ring kept reaches well past
/// this, so the dome is cut here too.
float skyDropSeen(const Vec3& camPos, float farClip, const std::vector<GroundField>& fields);

/// The rings of the dome that reach above a drop below the horizon (what skyDropSeen gives).
int skyRingsFor(float drop);

}  // namespace sw
