// Spline paths: arc length, positions through the points, headings, and the track file format.
#include "platform/track/spline_path.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/log.h"
#include "track_test_util.h"

namespace sw {
namespace {

// Splices `points` into the scene as raw JSON text, so it must be a complete array of points;
// malformed text makes the parse throw. The one path is then found at "/Track/P".
json pathScene(const std::string& points) {
  return json::parse(R"({"objects": [{"name": "Track", "expand": {"kind": "track", "paths": [
    {"name": "P", "points": )" +
                     points + "}]}}]}");
}

// GoogleTest builds a new fixture for each test, so each starts with its own Engine. Types are
// registered in SetUp, before a test body loads a scene that names them.
class SplinePathTest : public ::testing::Test {
 protected:
  void SetUp() override { registerAllTypes(); }
  Engine engine;
};

TEST_F(SplinePathTest, StraightPathMeasuresExactlyAndInterpolatesLinearly) {
  engine.loadSceneJson(pathScene("[[0,0,0], [0,0,10], [0,0,30]]"), "t", "straight.json");
  SplinePath& p = test::pathAt(engine, "/Track/P");
  EXPECT_NEAR(p.length(), 30.0f, 1e-3f);
  EXPECT_EQ(p.controlPointCount(), 3);
  EXPECT_NEAR(p.distanceOfControlPoint(1), 10.0f, 1e-3f);
  // The two segments are 10 and 20 long, so 17.5 lies 7.5 into the second. Expecting z to equal d
  // there shows that queries go by distance, not by an even share per segment.
  for (float d : {0.0f, 5.0f, 10.0f, 17.5f, 30.0f}) {
    EXPECT_NEAR(p.positionAt(d).z, d, 5e-3f) << d;
    EXPECT_NEAR(glm::length(p.tangentAt(d) - Vec3(0, 0, 1)), 0.0f, 1e-4f) << d;
  }
  // Queries outside the path clamp to its ends.
  EXPECT_NEAR(p.positionAt(-5).z, 0.0f, 1e-4f);
  EXPECT_NEAR(p.positionAt(99).z, 30.0f, 1e-4f);
}

TEST_F(SplinePathTest, CurveRunsThroughEveryPointWithArcLengthSpacing) {
  engine.loadSceneJson(pathScene("[[0,0,0], [10,0,20], [0,0,40], [-30,0,50], [-30,5,90]]"), "t",
                       "curve.json");
  SplinePath& p = test::pathAt(engine, "/Track/P");
  const Vec3 pts[] = {{0, 0, 0}, {10, 0, 20}, {0, 0, 40}, {-30, 0, 50}, {-30, 5, 90}};
  // Starts below zero so that the first point, at distance 0, passes the strict comparison.
  float prev = -1;
  for (int i = 0; i < 5; ++i) {
    const float d = p.distanceOfControlPoint(i);
    EXPECT_GT(d, prev);
    prev = d;
    EXPECT_LT(glm::length(p.positionAt(d) - pts[i]), 1e-3f) << "point " << i;
  }
  // Longer than the chords, and equal steps of distance are equal steps along the curve.
  float chords = 0;
  // The straight gaps come to about 22.4 + 22.4 + 31.6 + 40.3 = 116.7, which a curve bending
  // through the same points must exceed.
  for (int i = 0; i < 4; ++i) chords += glm::length(pts[i + 1] - pts[i]);
  EXPECT_GT(p.length(), chords);
  const float step = p.length() / 200;
  for (int k = 0; k < 200; ++k) {
    // The gap is a chord, a little shorter than the arc it spans where the path bends, hence the
    // 2% tolerance.
    const float gap = glm::length(p.positionAt((k + 1) * step) - p.positionAt(k * step));
    EXPECT_NEAR(gap, step, step * 0.02f) << k;
    EXPECT_NEAR(glm::length(p.tangentAt(k * step)), 1.0f, 1e-4f);
    // A rider's sample (the curve as a cubic, its own derivative) is the same place and heading.
    Vec3 at, along;
    // Reset for every sample, so each look-up here starts without a remembered place.
    int hint = 0;
    p.sampleAt(k * step, hint, at, along);
    EXPECT_LT(glm::length(at - p.positionAt(k * step)), 1e-3f) << k;
    // `along` is normalized first because only its heading is compared, not its length.
    EXPECT_LT(glm::length(glm::normalize(along) - p.tangentAt(k * step)), 2e-3f) << k;
  }
}

// A rider's remembered place on the table is only a shortcut: whatever it holds, and however the
// rider jumps, the answers are the plain look-up's to the bit.
TEST_F(SplinePathTest, ARidersHintNeverChangesTheAnswer) {
  // The third and fourth points coincide, which puts a zero-length segment in the middle of the
  // path.
  engine.loadSceneJson(pathScene("[[0,0,0], [10,0,20], [0,0,40], [0,0,40], [-30,5,90]]"), "t",
                       "hint.json");
  SplinePath& p = test::pathAt(engine, "/Track/P");
  const float len = p.length();
  int hint = 0;
  // Covers both ends and beyond, tiny steps forward, a small step back (3.02 to 2.9), long jumps,
  // and a return from past the end to 0.5.
  const float walk[] = {-1, 0,       0.01f,       3,   3.02f,   2.9f, 40,
                        41, len / 2, len - 0.01f, len, len + 5, 0.5f};
  for (int start : {0, 1, 7, 1000, -3}) {
    // Set once per walk, not per query: later look-ups use whatever the previous call left in the
    // hint, including after a jump.
    hint = start;
    for (float d : walk) {
      EXPECT_EQ(p.positionAt(d, hint), p.positionAt(d)) << d;
      EXPECT_EQ(p.tangentAt(d, hint), p.tangentAt(d)) << d;
    }
  }
}

TEST_F(SplinePathTest, RefreshFollowsMovedPoints) {
  engine.loadSceneJson(pathScene("[[0,0,0], [0,0,10]]"), "t", "move.json");
  SplinePath& p = test::pathAt(engine, "/Track/P");
  ASSERT_NEAR(p.length(), 10.0f, 1e-3f);
  // Control points are child objects named CP plus their index, so CP1 is the end point. Moving it
  // leaves the measured length at 10 until refresh() is called.
  engine.findObject("/Track/P/CP1")->setPosition({0, 0, 20});
  EXPECT_NEAR(p.length(), 10.0f, 1e-3f) << "cached until refreshed";
  p.refresh();
  EXPECT_NEAR(p.length(), 20.0f, 1e-3f);
}

TEST_F(SplinePathTest, TrackFileLinksAndJunctions) {
  engine.loadSceneJson(test::junctionScene(), "t", "junction.json");
  SceneObject* j = engine.findObject("/Track/Main/CP2");
  ASSERT_TRUE(j);
  ASSERT_TRUE(j->get<JunctionMarker>());
  EXPECT_TRUE(j->get<JunctionMarker>()->UseJunction);
  ControlPoint* cp = j->get<ControlPoint>();
  // The points the branch table names are the junction's links.
  std::set<ControlPoint*> links;
  // Collected into a set so that neither order nor repeats matter. The branch table also names
  // "@Main:2", so the junction's own point is expected among its links.
  for (const auto& c : cp->connections) links.insert(c.get());
  EXPECT_EQ(links,
            (std::set<ControlPoint*>{engine.findObject("/Track/Left/CP0")->get<ControlPoint>(), cp,
                                     engine.findObject("/Track/Right/CP0")->get<ControlPoint>()}));
  EXPECT_EQ(cp->path(), &test::pathAt(engine, "/Track/Main"));
  EXPECT_EQ(cp->index(), 2);
  // Point 2 of Main lies after two straight segments of 50.
  EXPECT_NEAR(cp->distance(), 100.0f, 1e-3f);
}

// One malformed track: `name` becomes the test's suffix, so it must be a valid identifier part and
// unique; `paths` is the raw JSON array; `message` is a fragment the error must contain.
struct BadTrack {
  const char* name;
  const char* paths;
  const char* message;
};

class BadTrackTest : public SplinePathTest, public ::testing::WithParamInterface<BadTrack> {};

TEST_P(BadTrackTest, IsALoadErrorNamingTheSpot) {
  // Parsed outside the try block, so each case must be well-formed JSON; only the track's content
  // may be wrong.
  const json scene = json::parse(
      std::string(R"({"objects": [{"name": "Track", "expand": {"kind": "track", "paths": )") +
      GetParam().paths + "}}]}");
  try {
    engine.loadSceneJson(scene, "t", "bad_track.json");
    // Without this, a bad track that loaded quietly would pass the test.
    FAIL() << "loaded";
  } catch (const SceneLoadError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("bad_track.json"), std::string::npos) << e.what();
  }
}

// References read "@path:index" with indices from 0, so "@A:7" fails on a path whose two points
// are 0 and 1. Spots such as "/expand/paths/0/next" count paths from 0 too.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTrackTest,
    ::testing::Values(
        BadTrack{"UnknownPath", R"([{"name": "A", "points": [[0,0,0], [0,0,1]], "next": "@B:0"}])",
                 "/expand/paths/0/next: '@B:0': the track has no path 'B'"},
        BadTrack{
            "IndexOutOfRange",
            R"([{"name": "A", "points": [[0,0,0], {"position": [0,0,1], "followUp": "@A:7"}]}])",
            "'@A:7': path 'A' has 2 points"},
        BadTrack{"OnePoint", R"([{"name": "A", "points": [[0,0,0]]}])",
                 "/expand/paths/0/points: a path needs at least two points"},
        BadTrack{"UnknownPointKey",
                 R"([{"name": "A", "points": [[0,0,0], {"position": [0,0,1], "junction": 1}]}])",
                 "unknown point key 'junction'"},
        BadTrack{"NoPosition", R"([{"name": "A", "points": [[0,0,0], {"marker": true}]}])",
                 "a point needs a \"position\""},
        BadTrack{
            "TwiceNamed",
            R"([{"name": "A", "points": [[0,0,0], [0,0,1]]}, {"name": "A", "points": [[0,0,0], [0,0,1]]}])",
            "path 'A' appears twice"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw
