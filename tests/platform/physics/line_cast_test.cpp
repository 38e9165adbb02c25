// Line casts and ray casts: hit distance, layer masks, nearest hit, triggers and casts from inside.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace sw {
namespace {

class CastFixture : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsWorld& world() { return engine.service<PhysicsWorld>(); }
  // A 1 m thick wall across the z axis whose near face is at nearZ.
  SceneObject& wall(const std::string& name, float nearZ, int layer, bool trigger = false) {
    SceneObject& w = engine.createObject(name);
    w.layer = layer;
    w.setLocalPosition({0, 0, nearZ + 0.5f});
    auto* b = w.add<BoxCollider>();
    b->setSize({10, 10, 1});
    b->isTrigger = trigger;
    return w;
  }
};

TEST_F(CastFixture, LineCastReportsTheNearestSolidHitInTheMask) {
  wall("Near", 4, 8);
  wall("Far", 7, 9);
  wall("Ghost", 2, 8, /*trigger=*/true);
  struct Case {
    uint32_t mask;
    Vec3 to;
    const char* hit;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, {0, 0, 10}, "Near", 4},     // nearest of two; the trigger in front is ignored
      {layerBit(9), {0, 0, 10}, "Far", 7},      // the near wall is masked out
      {layerBit(8), {0, 0, 3.5f}, nullptr, 0},  // the segment ends before the wall
      {layerBit(3), {0, 0, 10}, nullptr, 0},    // nothing on that layer
      {0, {0, 0, 10}, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool got = world().lineCast({0, 0, 0}, c.to, hit, c.mask);
    EXPECT_EQ(got, c.hit != nullptr) << "mask " << c.mask;
    if (got && c.hit) {
      EXPECT_EQ(hit.object->name, c.hit);
      EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
      EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
    }
  }
}

TEST_F(CastFixture, CastStartingInsideAColliderIgnoresIt) {
  // The camera casts from inside the train towards itself: the train must not hide it.
  SceneObject& train = engine.createObject("Train");
  train.add<BoxCollider>()->setSize({2, 2, 6});
  wall("Wall", 5, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::lineCast({0, 0, 0}, {0, 0, 10}, hit));
  EXPECT_EQ(hit.object->name, "Wall");
}

TEST_F(CastFixture, RaycastHitsRotatedBoxesAndSpheres) {
  SceneObject& box = engine.createObject("Box");
  box.setLocalPosition({0, 0, 10});
  box.setEulerAngles({0, 45, 0});
  box.add<BoxCollider>()->setSize({2, 2, 2});
  SceneObject& ball = engine.createObject("Ball");
  ball.setLocalPosition({5, 0, 0});
  ball.setLocalScale({2, 2, 2});
  ball.add<SphereCollider>()->setRadius(0.5f);  // scaled to 1
  RaycastHit hit;
  ASSERT_TRUE(world().raycast({0, 0, 0}, {0, 0, 3}, 100, hit));
  EXPECT_EQ(hit.object->name, "Box");
  EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);  // a corner points at the origin
  ASSERT_TRUE(world().raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
  EXPECT_EQ(hit.object->name, "Ball");
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
  EXPECT_FALSE(world().raycast({0, 0, 0}, {1, 0, 0}, 3.9f, hit));
  EXPECT_FALSE(world().raycast({0, 0, 0}, {-1, 0, 0}, 100, hit));
}

// A step keeps the walls' shapes for the casts after it; a wall or its parent moved since must
// still be hit where it is now.
TEST_F(CastFixture, CastsSeeObjectsWhereTheyAreNowAndSkipInactiveOnes) {
  SceneObject& w = wall("Wall", 5, 0);
  SceneObject& group = engine.createObject("Group");
  SceneObject& other = wall("Other", 40, 1);
  other.setParent(&group);
  world().fixedStep();
  RaycastHit hit;
  ASSERT_TRUE(world().lineCast({0, 0, 0}, {0, 0, 30}, hit));
  EXPECT_NEAR(hit.distance, 5, 1e-4f);
  w.setLocalPosition({0, 0, 20.5f});  // moved by code since the last step
  ASSERT_TRUE(world().lineCast({0, 0, 0}, {0, 0, 30}, hit));
  EXPECT_NEAR(hit.distance, 20, 1e-4f);
  world().fixedStep();
  group.setPosition({0, 0, -30});
  ASSERT_TRUE(world().lineCast({0, 0, 0}, {0, 0, 30}, hit, layerBit(1)));
  EXPECT_NEAR(hit.distance, 10, 1e-4f);
  w.setActive(false);
  EXPECT_FALSE(world().lineCast({0, 0, 0}, {0, 0, 30}, hit, layerBit(0)));
}

}  // namespace
}  // namespace sw
