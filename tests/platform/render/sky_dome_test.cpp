// How much of the sky dome a camera can see past the ground: every direction left out must meet
// the ground inside its edges and the far plane.
#include "platform/render/sky_dome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw {
namespace {

// The gameplay scene's field: 1400 x 1600 m, its top at y = -0.5, centred on (100, 400).
GroundField levelGround() {
  GroundField f;
  const glm::mat4 model = glm::translate(glm::mat4(1), Vec3(100, -0.5f, 400));
  EXPECT_TRUE(groundFieldOf(model, Vec3(1400, 1, 1600), f));
  return f;
}

// The lowest direction a dome of `rings` rings still draws, as an angle below the horizon.
float lowestDrawnDown(int rings) {
  return static_cast<float>(rings) * 3.14159265f / kSkyRings - 3.14159265f / 2;
}

// Whether a ray going down at `down` radians meets the field inside its edges and the far plane,
// whichever way the camera looks.
bool groundCovers(const Vec3& cam, float down, float farClip, const GroundField& f) {
  const float h = cam.y - f.corners[0].y;
  if (h <= 0 || down <= 0) return false;
  const float along = h / std::tan(down), travel = h / std::sin(down);
  if (travel >= farClip) return false;
  for (int k = 0; k < 360; ++k) {
    const float a = k * 3.14159265f / 180;
    const Vec3 hit = cam + Vec3(std::cos(a) * along, -h, std::sin(a) * along);
    if (hit.x < -600 || hit.x > 800 || hit.z < -400 || hit.z > 1200) return false;
  }
  return true;
}

TEST(SkyDomeTest, OnlyRingsTheGroundCannotCoverAreDrawn) {
  const GroundField ground = levelGround();
  struct Case {
    const char* what;
    Vec3 cam;
    float farClip;
    int atMost;  // rings drawn at most (all 16 where nothing may be left out)
  };
  const Case cases[] = {
      {"cab of a train mid-field", {100, 3, 400}, 1500, 9},
      {"chase camera near the edge", {780, 6, 400}, 1500, 16},
      {"helicopter shot above the field", {100, 120, 400}, 1500, 10},
      {"high above, far plane short", {100, 400, 400}, 500, 16},
      {"beside the field", {900, 5, 400}, 1500, 16},
      {"below the field's top (a cutting)", {100, -2, 400}, 1500, 16},
      {"on the ground's top itself", {100, -0.5f, 400}, 1500, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int rings = skyRingsSeen(c.cam, c.farClip, {ground});
    EXPECT_GE(rings, 9) << "the horizon and what is above it always show";
    EXPECT_LE(rings, c.atMost);
    // Every direction below the drawn rings is the ground's, seen from anywhere around.
    if (rings < kSkyRings) {
      EXPECT_TRUE(groundCovers(c.cam, lowestDrawnDown(rings), c.farClip, ground));
    }
    // The dome is cut again where the ground's cover begins, above the last ring's foot.
    const float drop = skyDropSeen(c.cam, c.farClip, {ground});
    if (rings < kSkyRings) {
      EXPECT_TRUE(groundCovers(c.cam, drop + 1e-3f, c.farClip, ground));
      EXPECT_LE(drop, lowestDrawnDown(rings));
    } else {
      EXPECT_GE(drop, 3.14159265f / 2 - 1e-3f) << "nothing covers: nothing is cut";
    }
  }
  EXPECT_LT(skyDropSeen({100, 3, 400}, 1500, {ground}), 0.01f)
      << "from a cab mid-field the ground's edge is nearly at the horizon";
  EXPECT_EQ(skyRingsSeen({100, 3, 400}, 1500, {}), kSkyRings) << "no ground, the whole dome";
}

TEST(SkyDomeTest, ATiltedFieldCoversNothingAndTheDomeIsRingsFromTheTop) {
  GroundField f;
  const glm::mat4 tilted = glm::rotate(glm::mat4(1), 0.2f, Vec3(1, 0, 0));
  EXPECT_FALSE(groundFieldOf(tilted, Vec3(100, 1, 100), f));
  const std::vector<Vec3> dome = skyDomeTriangles();
  ASSERT_EQ(dome.size(), static_cast<size_t>(kSkyRings * kSkySides * 6));
  // The first nine rings end just under the horizon and never reach lower.
  for (size_t i = 0; i < static_cast<size_t>(9 * kSkySides * 6); ++i)
    EXPECT_GE(dome[i].y, std::cos(9 * 3.14159265f / kSkyRings) - 1e-5f);
}

}  // namespace
}  // namespace sw
