// World shapes of colliders: oriented boxes and spheres under rotation and scale, overlap edge
// cases.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace sw {
namespace {

struct Placed {
  Vec3 position{0};
  Vec3 euler{0};
  Vec3 scale{1};
  bool sphere = false;
  Vec3 size{1};  // box size, or radius in x
};
Placed box(Vec3 pos = Vec3(0), Vec3 euler = Vec3(0), Vec3 scale = Vec3(1)) {
  return {pos, euler, scale, false, Vec3(1)};
}
Placed ball(Vec3 pos, float radius, Vec3 scale = Vec3(1)) {
  return {pos, Vec3(0), scale, true, Vec3(radius)};
}

class ShapeFixture : public ::testing::Test {
 protected:
  Engine engine;
  Collider& make(const Placed& p) {
    SceneObject& o = engine.createObject("Shape");
    o.setLocalPosition(p.position);
    o.setEulerAngles(p.euler);
    o.setLocalScale(p.scale);
    if (p.sphere) {
      auto* s = o.add<SphereCollider>();
      s->setRadius(p.size.x);
      return *s;
    }
    auto* b = o.add<BoxCollider>();
    b->setSize(p.size);
    return *b;
  }
};

TEST_F(ShapeFixture, OverlapCases) {
  struct Case {
    const char* what;
    Placed a, b;
    bool overlap;
  };
  const float r2 = std::sqrt(2.0f);
  const Case cases[] = {
      {"boxes apart", box(), box({1.2f, 0, 0}), false},
      {"boxes touching faces", box(), box({1.0f, 0, 0}), true},
      {"turned box corner reaches", box(), box({0.5f + r2 / 2 - 0.01f, 0, 0}, {0, 45, 0}), true},
      {"turned box corner short", box(), box({0.5f + r2 / 2 + 0.01f, 0, 0}, {0, 45, 0}), false},
      // A ridge under a crossing keel, the pair tilted 30 degrees: 1.6 apart only an edge-cross
      // axis separates them (world boxes and every face axis overlap); 1.38 apart they touch.
      {"crossed edges apart", box(Vec3(0), {30, 0, 45}), box({0, 1.3856f, 0.8f}, {75, 0, 0}),
       false},
      {"crossed edges touching", box(Vec3(0), {30, 0, 45}), box({0, 1.1951f, 0.69f}, {75, 0, 0}),
       true},
      {"sphere beside box face", box(), ball({0.9f, 0, 0}, 0.45f), true},
      {"sphere off box corner", box(), ball({0.85f, 0.85f, 0}, 0.45f), false},
      {"scaled box reaches sphere", box(Vec3(0), Vec3(0), {4, 1, 1}), ball({2.3f, 0, 0}, 0.4f),
       true},
      {"spheres apart", ball(Vec3(0), 0.5f), ball({1.01f, 0, 0}, 0.5f), false},
      {"scaled sphere", ball(Vec3(0), 0.5f, {1, 3, 1}), ball({1.9f, 0, 0}, 0.5f), true},
  };
  for (const Case& c : cases) {
    const WorldShape a = make(c.a).worldShape();
    const WorldShape b = make(c.b).worldShape();
    EXPECT_EQ(a.overlaps(b), c.overlap) << c.what;
    EXPECT_EQ(b.overlaps(a), c.overlap) << c.what;
  }
}

TEST_F(ShapeFixture, BoxFollowsParentRotationScaleAndCenterOffset) {
  SceneObject& parent = engine.createObject("Rig");
  parent.setLocalPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  parent.setLocalScale({2, 2, 2});
  SceneObject& child = engine.createObject("Zone", &parent);
  child.setLocalPosition({0, 0, 1});  // 2 m ahead of the rig along its turned forward (+x)
  auto* box = child.add<BoxCollider>();
  box->setSize({1, 1, 3});
  box->setCenter({0, 0, 0.5f});
  const WorldShape s = box->worldShape();
  EXPECT_NEAR(s.center.x, 13, 1e-4f);  // (1 + 0.5) * 2 along +x
  EXPECT_NEAR(s.half.z, 3, 1e-4f);
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.min.x, 10, 1e-4f);
  EXPECT_NEAR(b.max.x, 16, 1e-4f);
  EXPECT_NEAR(b.max.z - b.min.z, 2, 1e-4f);
  EXPECT_TRUE(s.contains({15.9f, 0.9f, 0.9f}));
  EXPECT_FALSE(s.contains({13, 0, 1.1f}));
}

}  // namespace
}  // namespace sw
