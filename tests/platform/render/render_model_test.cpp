// The render model without GL: camera choice, render settings per scene, keyframe clips, shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/automation/script.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_shape.h"
#include "platform/render/render.h"
#include "platform/render/render_list.h"
#include "platform/render/textured_quad.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {

// Tests the data side of rendering, with no GL context: which camera is shown, what the render
// list holds, how settings and clips behave, and what geometry the builders return. The fixture
// tests load small JSON scenes into an Engine and then switch objects or run time to see the model
// follow. The mesh tests call the builders directly and inspect vertices, while the last test
// samples spline paths from a loaded scene. Camera and RenderSettings keep static state that
// outlives a scene, which is why setup resets the settings and some tests load a second scene.
struct RenderModelTest : ::testing::Test {
  void SetUp() override {
    registerUiTypes(registry());
    registerRenderTypes(registry());
    RenderSettings::resetCurrent();
  }
  Engine engine;
  // Loads the objects as a new scene in place of the present one, so a test can call it again to
  // check what is left behind.
  void load(const json& objects, const std::string& name = "Render") {
    engine.loadSceneJson({{"objects", objects}}, name, name + ".json");
  }
  // The path must name an existing object, as the result of findObject() is used without a null
  // check.
  Camera* cam(const std::string& path) { return engine.findObject(path)->get<Camera>(); }
};

TEST_F(RenderModelTest, TheLastEnabledCameraIsShownAndDepthOutranksIt) {
  load(json::array({{{"name", "Main"}, {"components", {{{"type", "Camera"}}}}},
                    {{"name", "Cut"}, {"active", false}, {"components", {{{"type", "Camera"}}}}}}));
  // Cut is inactive at load, so its camera does not count yet.
  EXPECT_EQ(Camera::current(), cam("/Main"));
  engine.findObject("/Cut")->setActive(true);
  EXPECT_EQ(Camera::current(), cam("/Cut"));
  EXPECT_EQ(Camera::allCameras().back(), cam("/Cut"));
  // The cut-scene skip switches the last camera off; the view falls back to the main camera.
  Camera::allCameras().back()->setEnabled(false);
  EXPECT_EQ(Camera::current(), cam("/Main"));
  // Only the component was switched off; its object stays active.
  EXPECT_TRUE(engine.findObject("/Cut")->activeSelf());
  // Enabling again puts it at the back of the list.
  cam("/Cut")->setEnabled(true);
  // Main goes off and on so that it becomes the camera enabled last and wins at equal depth.
  cam("/Main")->setEnabled(false);
  cam("/Main")->setEnabled(true);
  EXPECT_EQ(Camera::current(), cam("/Main"));
  // Depth is compared before order: Cut now wins although Main was enabled later.
  cam("/Cut")->depth = 1;
  EXPECT_EQ(Camera::current(), cam("/Cut"));
  load(json::array());
  // The camera list is static, so unloading must take the old cameras out or it would hold
  // dangling pointers.
  EXPECT_EQ(Camera::current(), nullptr);
  EXPECT_TRUE(Camera::allCameras().empty());
}

// The renderer draws what the list holds, so every way a shape (or a textured quad) leaves view
// must reach it, and shapes that stay keep their order through the holes others leave.
TEST_F(RenderModelTest, TheRenderListHoldsExactlyTheLiveShapesInOrder) {
  // 200 shapes under one parent give room for many holes, and a single parent switch can later
  // hide them all.
  json shapes = json::array();
  for (int i = 0; i < 200; ++i)
    shapes.push_back(
        {{"name", "S" + std::to_string(i)}, {"components", {{{"type", "MeshShape"}}}}});
  shapes.push_back({{"name", "Clouds"}, {"components", {{{"type", "TexturedQuad"}}}}});
  load(json::array({{{"name", "Group"}, {"children", shapes}},
                    {{"name", "Rain"}, {"components", {{{"type", "Particles"}}}}}}));
  RenderList& list = engine.service<RenderList>();
  // Slots of shapes that left may be null, so readers of the list must skip them; this gathers the
  // remaining names in list order.
  auto live = [&] {
    std::vector<std::string> names;
    for (MeshShape* m : list.shapes())
      if (m) names.push_back(m->object().name);
    return names;
  };
  ASSERT_EQ(live().size(), 200u);
  EXPECT_EQ(live().front(), "S0");
  // Takes shapes out in three ways: S0 to S149 by deactivating the object, S150 by disabling the
  // component and S151 by destroying the object. That leaves 200 - 152 = 48, from S152 to S199.
  for (int i = 0; i < 150; ++i) engine.findObject("/Group/S" + std::to_string(i))->setActive(false);
  engine.findObject("/Group/S150")->get<MeshShape>()->setEnabled(false);
  engine.destroy(*engine.findObject("/Group/S151"));
  auto left = live();
  ASSERT_EQ(left.size(), 48u);
  EXPECT_EQ(left.front(), "S152");
  EXPECT_EQ(left.back(), "S199");
  // A shape that returns goes to the back instead of its old place.
  engine.findObject("/Group/S3")->setActive(true);
  EXPECT_EQ(live().back(), "S3");
  auto quads = [&] {
    return std::count_if(list.quads().begin(), list.quads().end(), [](auto* q) { return q; });
  };
  EXPECT_EQ(quads(), 1);
  // Clouds sits under Group too, so the quad goes with the shapes, while Rain stands outside and
  // keeps its particles.
  engine.findObject("/Group")->setActive(false);
  EXPECT_TRUE(live().empty());
  EXPECT_EQ(quads(), 0);
  ASSERT_EQ(list.particles().size(), 1u);
  engine.loadSceneJson({{"objects", json::array()}}, "Empty", "empty.json");
  // After unloading, the list may be empty or hold null slots; what it must not hold is a pointer
  // into the old scene.
  for (Particles* p : list.particles()) EXPECT_EQ(p, nullptr);
}

TEST_F(RenderModelTest, CameraMatricesLookAlongForwardWithRightOnTheRight) {
  load(json::array(
      {{{"name", "Eye"}, {"position", {0, 2, -10}}, {"components", {{{"type", "Camera"}}}}}}));
  // Projection times view, so a world point goes into camera space first and then into clip space.
  const glm::mat4 vp = cam("/Eye")->projectionMatrix(16.0f / 9) * cam("/Eye")->viewMatrix();
  // Divides by w to get normalized device coordinates, which is only meaningful for points in
  // front of the camera.
  auto ndc = [&](Vec3 p) {
    glm::vec4 c = vp * glm::vec4(p, 1);
    return Vec3(c) / c.w;
  };
  EXPECT_NEAR(ndc({0, 2, 10}).x, 0, 1e-4f);
  EXPECT_GT(ndc({3, 2, 10}).x, 0) << "+X is to the right of a camera looking along +Z";
  EXPECT_GT(ndc({0, 5, 10}).y, 0);
  // Depth grows with distance: 20 units ahead must come out nearer than 110.
  EXPECT_LT(ndc({0, 2, 10}).z, ndc({0, 2, 100}).z);
  // This point lies 10 units behind the eye. Its sign of w is tested directly, because dividing by
  // a negative w would mirror it into view.
  const glm::vec4 behind = vp * glm::vec4(0, 2, -20, 1);
  EXPECT_LT(behind.w, 0);
}

TEST_F(RenderModelTest, EachSceneStartsFromItsOwnLookAndScriptsReachTheStatics) {
  load(json::array({{{"name", "Look"},
                     {"components",
                      {{{"type", "RenderSettings"},
                        {"skybox", "dusk"},
                        {"fog", true},
                        {"fogDensity", 0.004}}}}}}),
       "A");
  EXPECT_EQ(RenderSettings::current.skybox, "dusk");
  EXPECT_TRUE(RenderSettings::current.fog);
  ScriptRunner run(engine);
  // runLine() returns an empty string on success, so a failing line shows its message in the test
  // output.
  EXPECT_EQ(run.runLine("set RenderSettings.skybox overcast"), "");
  EXPECT_EQ(run.runLine("set RenderSettings.fogColor [0.5,0.5,0.5,1]"), "");
  EXPECT_EQ(run.runLine("expect field RenderSettings.skybox overcast"), "");
  EXPECT_EQ(RenderSettings::current.fogColor, (Color{0.5f, 0.5f, 0.5f, 1}));
  // A level's weather must not leak into the next scene, which has no settings of its own.
  load(json::array({{{"name", "Eye"}, {"components", {{{"type", "Camera"}}}}}}), "B");
  // Scene B has no RenderSettings component, so these values can only be the defaults.
  EXPECT_EQ(RenderSettings::current.skybox, "clear");
  EXPECT_FALSE(RenderSettings::current.fog);
  EXPECT_TRUE(RenderSettings::knownSky("night"));
  EXPECT_FALSE(RenderSettings::knownSky("rainy"));
}

TEST_F(RenderModelTest, UnknownLooksAreNamedInTheLog) {
  // The capture must exist before the load, since the messages are logged while the scene comes
  // up.
  log::Capture cap;
  load(json::array(
      {{{"name", "Prop"},
        {"components",
         {{{"type", "MeshShape"}, {"shape", "blimp"}}, {{"type", "Particles"}, {"kind", "hail"}}}}},
       {{"name", "Look"}, {"components", {{{"type", "RenderSettings"}, {"skybox", "mars"}}}}}}));
  EXPECT_EQ(cap.count("'/Prop': unknown shape 'blimp'"), 1);
  EXPECT_EQ(cap.count("'/Prop': unknown kind 'hail'"), 1);
  EXPECT_EQ(cap.count("'/Look': unknown sky 'mars'"), 1);
}

// Builds a gate at x = 10 with a two-second clip that ends and a one-second clip that loops. The
// first key of Open gives no position, which the tests expect to act as a zero offset.
json gateScene(bool enabled) {
  json clips = json::array(
      {{{"name", "Open"},
        {"keys",
         {{{"time", 0}, {"rotation", {0, 0, 0}}},
          {{"time", 2}, {"position", {0, 4, 0}}, {"rotation", {0, 0, 80}}}}}},
       {{"name", "Spin"},
        {"loop", true},
        {"keys",
         {{{"time", 0}, {"position", {0, 0, 0}}}, {{"time", 1}, {"position", {2, 0, 0}}}}}}});
  return json::array(
      {{{"name", "Gate"},
        {"position", {10, 0, 0}},
        {"components", {{{"type", "Animator"}, {"enabled", enabled}, {"clips", clips}}}}}});
}

TEST_F(RenderModelTest, EnablingAnAnimatorPlaysItsFirstClipRelativeToWhereItStands) {
  load(gateScene(false));
  SceneObject& gate = *engine.findObject("/Gate");
  engine.run(1.0);
  EXPECT_EQ(gate.localPosition(), Vec3(10, 0, 0)) << "a disabled animator holds still";
  gate.get<Animator>()->setEnabled(true);
  engine.run(1.0);
  // Half way through the two seconds, the gate has risen 2 of 4 units and turned 40 of 80 degrees.
  // The tolerances leave room for one frame: at 1/60 s it moves 0.033 units and turns 0.67
  // degrees.
  EXPECT_NEAR(gate.localPosition().y, 2, 0.05f);
  EXPECT_NEAR(gate.localPosition().x, 10, 1e-4f);
  EXPECT_NEAR(gate.localEulerAngles().z, 40, 1.0f);
  // Three seconds in all run past the end of the clip, which holds its last key and stops playing.
  engine.run(2.0);
  EXPECT_NEAR(gate.localPosition().y, 4, 1e-4f);
  EXPECT_FALSE(gate.get<Animator>()->isPlaying());
}

TEST_F(RenderModelTest, ClipsPlayByNameLoopAndUnknownNamesWarnOnce) {
  load(gateScene(true));
  SceneObject& gate = *engine.findObject("/Gate");
  Animator& a = *gate.get<Animator>();
  EXPECT_EQ(a.currentClip(), "Open");
  a.Play("Spin");
  engine.run(1.5);
  // 1.5 s is 0.5 s into the second loop, so the offset is 1 and x = 10 + 1.
  EXPECT_NEAR(gate.localPosition().x, 11, 0.05f) << "half way through the second loop";
  EXPECT_TRUE(a.isPlaying());
  log::Capture cap;
  a.Play("Yelling");
  a.Play("Yelling");
  EXPECT_EQ(cap.count("has no clip 'Yelling'"), 1);
  // An unknown name leaves the running clip as it was.
  EXPECT_EQ(a.currentClip(), "Spin");
  ScriptRunner run(engine);
  EXPECT_EQ(run.runLine("call Animator.Play Open"), "");
  EXPECT_EQ(a.currentClip(), "Open");
}

TEST(MeshBuilder, EveryShapeBuildsClosedFlatTrianglesWithUnitNormals) {
  const char* shapes[] = {"box",      "cylinder", "sphere",     "ground", "platform", "station",
                          "tunnel",   "crossing", "barrier",    "road",   "tree",     "pine",
                          "building", "house",    "rock",       "hill",   "car",      "locomotive",
                          "wagon",    "roadcar",  "helicopter", "signal", "pole",     "person",
                          "driver",   "rotor",    "bolt",       "rails"};
  for (const char* s : shapes) {
    // Stops on an unknown name, so that buildShape() is not judged on a shape it does not have.
    ASSERT_TRUE(MeshShape::knownShape(s)) << s;
    for (int style = 0; style < 6; ++style) {
      const MeshData m = buildShape(s, Vec3(3, 4, 14), Vec3(1), style, 7);
      ASSERT_GT(m.triangles(), 0u) << s;
      // Meshes carry no index list: three vertices in a row form one triangle, and the loops below
      // step by three on that basis.
      ASSERT_EQ(m.vertices.size() % 3, 0u);
      for (const auto& v : m.vertices) {
        ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                    std::isfinite(v.position.z))
            << s;
        ASSERT_NEAR(glm::length(v.normal), 1, 1e-3f) << s;
      }
    }
  }
  // The six trains differ in colour.
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b)
      EXPECT_NE(liveryColor(a, 0), liveryColor(b, 0)) << a << " " << b;
}

TEST(MeshBuilder, BoxFacesPointOutward) {
  MeshData m;
  m.box(Vec3(0), Vec3(2), Vec3(1));
  for (size_t i = 0; i < m.vertices.size(); i += 3) {
    // The box is centred on the origin, so the middle of a face is also its outward direction.
    // This tests the stored normals; the next test checks the winding.
    const Vec3 c =
        (m.vertices[i].position + m.vertices[i + 1].position + m.vertices[i + 2].position) / 3.0f;
    EXPECT_GT(glm::dot(m.vertices[i].normal, c), 0);
  }
}

// Back faces are culled, so a face wound the wrong way is a hole. Each primitive's faces turn
// away from its inside; the tunnel's tube faces turn toward the track, where they are seen from.
TEST(MeshBuilder, FacesAreWoundTowardWhereTheyAreSeenFrom) {
  auto faceNormal = [](const MeshData& m, size_t i) {
    return glm::cross(m.vertices[i + 1].position - m.vertices[i].position,
                      m.vertices[i + 2].position - m.vertices[i].position);
  };
  auto centroid = [](const MeshData& m, size_t i) {
    return (m.vertices[i].position + m.vertices[i + 1].position + m.vertices[i + 2].position) /
           3.0f;
  };
  struct Case {
    const char* what;
    MeshData mesh;
    Vec3 inside;
    bool axisY;  // the inside point rides up the Y axis with each face (cylinder sides)
  };
  std::vector<Case> cases(5);
  cases[0] = {"sphere", {}, Vec3(1, 2, 3), false};
  cases[0].mesh.sphere(Vec3(1, 2, 3), 2, Vec3(1), 4, 6);
  cases[1] = {"cylinder", {}, Vec3(0, 1, 0), false};
  cases[1].mesh.cylinder(Vec3(0), 1, 1, 2, 8, Vec3(1));
  cases[2] = {"cone", {}, Vec3(0, 0.5f, 0), false};
  cases[2].mesh.cylinder(Vec3(0), 1, 0, 2, 8, Vec3(1));
  cases[3] = {"box", {}, Vec3(0), false};
  cases[3].mesh.box(Vec3(0), Vec3(1, 2, 3), Vec3(1), 30);
  cases[4] = {"cylinderZ", {}, Vec3(0), false};
  cases[4].mesh.cylinderZ(Vec3(0), 1, 3, 8, Vec3(1));
  for (const Case& c : cases)
    for (size_t i = 0; i < c.mesh.vertices.size(); i += 3)
      EXPECT_GT(glm::dot(faceNormal(c.mesh, i), centroid(c.mesh, i) - c.inside), 0)
          << c.what << " face " << i / 3;

  // The tube's concrete walls and ceiling face the track axis (x = 0, y = 2) they are seen from.
  const MeshData t = buildShape("tunnel", Vec3(12, 8, 40), Vec3(1), 0, 0);
  int tubeFaces = 0;
  for (size_t i = 0; i < t.vertices.size(); i += 3) {
    // The tube's concrete (the ceiling a shade darker), not the portal, its lamps or the hill.
    const Vec3 c = t.vertices[i].color, concrete(0.46f, 0.44f, 0.40f);
    if (glm::distance(c, concrete) > 0.005f && glm::distance(c, concrete * 0.8f) > 0.005f) continue;
    ++tubeFaces;
    const Vec3 g = centroid(t, i);
    EXPECT_GT(glm::dot(faceNormal(t, i), Vec3(0, 2, g.z) - g), 0) << "tunnel tube face " << i / 3;
  }
  EXPECT_GE(tubeFaces, 6);
}

// A software rasteriser pays for every fragment it shades, and a face shaded before the one
// that covers it is paid for twice. Casting parallel rays at a train car from above, the side
// and an oblique view behind it, count per ray the faces that pass the depth test in the order
// they are drawn (one is ideal) and the front faces it crosses at all (what is rasterised).
TEST(MeshBuilder, TrainPartsThatCoverComeFirstAndHiddenOnesAreGone) {
  auto hit = [](const Vec3& o, const Vec3& d, const MeshVertex* v, float& t) {
    const Vec3 e1 = v[1].position - v[0].position, e2 = v[2].position - v[0].position;
    const Vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-9f) return false;
    const Vec3 s = o - v[0].position;
    const float u = glm::dot(s, p) / det;
    const Vec3 q = glm::cross(s, e1);
    const float w = glm::dot(d, q) / det;
    t = glm::dot(e2, q) / det;
    return u >= 0 && w >= 0 && u + w <= 1 && t > 0;
  };
  for (const char* shape : {"car", "locomotive"}) {
    const MeshData m = buildShape(shape, Vec3(3, 4, 20), Vec3(1), 0, 0);
    for (const Vec3 dir : {Vec3(0, -1, 0), Vec3(-1, 0, 0), glm::normalize(Vec3(-1, -1.2f, 2))}) {
      const Vec3 a =
          glm::normalize(glm::cross(dir, std::abs(dir.y) > 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0)));
      const Vec3 b = glm::cross(dir, a);
      int rays = 0, shaded = 0, crossed = 0;
      for (float i = -12; i <= 12; i += 0.5f)
        for (float j = -12; j <= 12; j += 0.5f) {
          const Vec3 o = Vec3(0, 2, 0) - dir * 30.0f + a * i + b * j;
          float nearest = 1e9f;
          int passes = 0, faces = 0;
          for (size_t k = 0; k + 2 < m.vertices.size(); k += 3) {
            float t;
            if (glm::dot(m.vertices[k].normal, dir) >= 0 || !hit(o, dir, &m.vertices[k], t))
              continue;
            ++faces;
            if (t < nearest) ++passes, nearest = t;
          }
          if (!faces) continue;
          ++rays, shaded += passes, crossed += faces;
        }
      ASSERT_GT(rays, 100) << shape;
      EXPECT_LT(double(shaded) / rays, 1.05)
          << shape << " from " << dir.x << "," << dir.y << "," << dir.z;
      EXPECT_LT(double(crossed) / rays, 2.0)
          << shape << " from " << dir.x << "," << dir.y << "," << dir.z;
    }
  }
}

// Chunks cover the same track as the whole ribbon, each can be made again on its own, and far
// versions are much lighter.
TEST(MeshBuilder, TrackChunksCoverTheRibbonAndBoundTheirPieces) {
  std::vector<TrackSample> samples;
  for (int i = 0; i <= 200; ++i) {
    // The angle runs from 0 to a quarter turn: the track starts at the origin heading along +z and
    // ends at (100, 0, 100) heading along +x.
    const float a = 1.5707963f * i / 200;
    samples.push_back(
        {Vec3(100 - 100 * std::cos(a), 0, 100 * std::sin(a)), Vec3(std::sin(a), 0, std::cos(a))});
  }
  TrackLook look;
  const MeshData whole = buildTrack(samples, look);
  const auto chunks = buildTrackChunks(samples, look, 40);
  // 157 / 40 is about 3.9, hence four chunks.
  ASSERT_EQ(chunks.size(), 4u);  // 157 m in stretches of at least 40 m
  size_t detail = 0, far = 0;
  for (const TrackChunk& c : chunks) {
    detail += c.detail.vertices.size();
    far += c.far.vertices.size();
    // One centre and radius must enclose both versions, so a bounds test holds whichever one is
    // drawn.
    for (const MeshVertex& v : c.detail.vertices)
      ASSERT_LE(glm::distance(v.position, c.centre), c.radius);
    for (const MeshVertex& v : c.far.vertices)
      ASSERT_LE(glm::distance(v.position, c.centre), c.radius);
    // A view that dropped a chunk's detail makes the same mesh again.
    const MeshData again = buildTrackDetail(samples, look, c);
    // Compares sizes first, as the loop reads both arrays with one index.
    ASSERT_EQ(again.vertices.size(), c.detail.vertices.size());
    for (size_t i = 0; i < again.vertices.size(); ++i)
      ASSERT_EQ(again.vertices[i].position, c.detail.vertices[i].position);
  }
  // Same sleepers as one ribbon: the spacing carries over the cuts.
  EXPECT_EQ(detail, whole.vertices.size());
  // All far versions together need less than a quarter of the detailed vertices.
  EXPECT_LT(far * 4, detail);
}

TEST(MeshBuilder, TrackSleepersFollowTheirSpacingAlongTheCurve) {
  std::vector<TrackSample> samples;
  // A quarter circle of radius 100: about 157 m of track.
  for (int i = 0; i <= 100; ++i) {
    const float a = 1.5707963f * i / 100;
    samples.push_back(
        {Vec3(100 - 100 * std::cos(a), 0, 100 * std::sin(a)), Vec3(std::sin(a), 0, std::cos(a))});
  }
  TrackLook look;
  const MeshData m = buildTrack(samples, look);
  // That is 6 triangles for the ballast and 12 for the rails, or 18 per segment. Taking 1800 off
  // for 100 segments leaves the sleepers, at 12 triangles per box.
  const size_t perSegment = 3 * 2 + 2 * 3 * 2;  // ballast quads and two rails of three quads
  const size_t sleepers = (m.triangles() - perSegment * 100) / 12;
  // Two sleepers of slack allow for rounding at the ends.
  EXPECT_NEAR(static_cast<double>(sleepers), 157.08 / look.sleeperSpacing, 2.0);
  // A single sample spans no segment, so the mesh is empty.
  EXPECT_EQ(buildTrack({samples[0]}, look).triangles(), 0u);
}

}  // namespace
}  // namespace sw

#include "platform/render/track_view.h"
#include "platform/track/spline_path.h"
#include "platform/track/track.h"

namespace sw {
namespace {

TEST(TrackView, LivePathsAreSampledEndToEndAndHiddenOnesSkipped) {
  registerTrackTypes(registry());
  Engine engine;
  // Lays four control points 40 apart along +z at the given x, a straight track 120 long.
  auto points = [](float x) {
    json pts = json::array();
    for (int i = 0; i < 4; ++i)
      pts.push_back({{"name", "P" + std::to_string(i)},
                     {"position", {x, 0, i * 40}},
                     {"components", {{{"type", "ControlPoint"}}}}});
    return pts;
  };
  engine.loadSceneJson(
      {{"objects",
        {{{"name", "Main"}, {"components", {{{"type", "SplinePath"}}}}, {"children", points(0)}},
         {{"name", "Spare"},
          {"active", false},
          {"components", {{{"type", "SplinePath"}}}},
          {"children", points(20)}}}}},
      "Tracks", "tracks.json");
  const auto views = collectTracks(engine);
  // Spare is inactive, so Main alone is left; the assertion also guards the indexing below.
  ASSERT_EQ(views.size(), 1u);
  const auto s = sampleTrack(*views[0].path, 2.0f);
  // 120 units at a spacing of 2 give 60 intervals and so 61 samples, with index 30 at the middle.
  ASSERT_EQ(s.size(), 61u);
  EXPECT_NEAR(glm::distance(s.front().position, Vec3(0, 0, 0)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(s.back().position, Vec3(0, 0, 120)), 0, 1e-3f);
  EXPECT_NEAR(s[30].tangent.z, 1, 1e-3f);
  // Keeps the key from before the change to compare with a fresh collection.
  const std::string key = views[0].key;
  engine.findObject("/Main/P3")->setLocalPosition(Vec3(5, 0, 130));
  // The moved point is followed by a refresh of the path before the tracks are collected again.
  engine.findObject("/Main")->get<SplinePath>()->refresh();
  EXPECT_NE(collectTracks(engine)[0].key, key) << "a reshaped track is rebuilt";
}

}  // namespace
}  // namespace sw
