// Scene objects: paths, reparenting with and without the world pose, and activity that follows it.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/engine/engine.h"

namespace sw {
namespace {

// Every test builds a small scene in a fresh Engine and checks what callers can observe: lookup by
// path, tag and component type, the pose after a change of parent, and the calls that follow a
// change of activity. ObLive counts those calls, so a test can tell how often a component was
// switched and not just its present state. Tests that use it register it before adding it to an
// object. Destruction takes effect for lookups at once, while the component list is checked only
// after engine.frame().
class ObLive : public Behaviour {
 public:
  int enables = 0, disables = 0;
  void onEnable() override { ++enables; }
  void onDisable() override { ++disables; }
  static void describe(TypeInfo<ObLive>&) {}
};

// The tolerance absorbs rounding from rotation and scale; a pose taken through a parent and back
// may not compare exactly equal.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

class ObjectTest : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(ObjectTest, PathsAndFindsWalkTheTree) {
  auto& a = engine.createObject("A");
  auto& b = engine.createObject("B", &a);
  auto& c = engine.createObject("C", &b);
  EXPECT_EQ(c.path(), "/A/B/C");
  EXPECT_EQ(a.find("B/C"), &c);
  EXPECT_EQ(engine.findObject("/A/B/C"), &c);
  // The leading slash is optional in the engine-wide lookup, and a miss or an empty path gives
  // null.
  EXPECT_EQ(engine.findObject("A/B"), &b);
  EXPECT_EQ(engine.findObject("/A/X"), nullptr);
  EXPECT_EQ(engine.findObject(""), nullptr);
  c.tag = "SpeedLimiter";
  EXPECT_EQ(engine.findWithTag("SpeedLimiter"), &c);
  // Only the parent is switched off; c keeps its own setting but is no longer active in the tree.
  b.setActive(false);
  EXPECT_EQ(engine.findWithTag("SpeedLimiter"), nullptr) << "tag search sees active objects only";
}

// The first live component in tree order: past inactive branches and disabled components, the
// active scene before the persistent set.
TEST_F(ObjectTest, FindFirstTakesTheFirstLiveComponentInTreeOrder) {
  registry().add<ObLive>("ObLive");
  auto& kept = engine.createObject("Kept");
  // Kept is created before the others, so its component would win if creation order alone decided.
  engine.dontDestroyOnLoad(kept);
  ObLive* inKept = kept.add<ObLive>();
  auto& hidden = engine.createObject("Hidden");
  ObLive* inHidden = engine.createObject("Deep", &hidden).add<ObLive>();
  auto& shown = engine.createObject("Shown");
  // Off stands before On under the same parent, so the search has to step over a disabled
  // component and go on.
  ObLive* off = engine.createObject("Off", &shown).add<ObLive>();
  ObLive* on = engine.createObject("On", &shown).add<ObLive>();
  hidden.setActive(false);
  off->setEnabled(false);
  EXPECT_EQ(engine.findFirst<ObLive>(), on);
  EXPECT_EQ(engine.findFirst(*registry().find("ObLive")), on);
  on->object().setActive(false);
  EXPECT_EQ(engine.findFirst<ObLive>(), inKept) << "the persistent set comes last";
  // On is still inactive here, so this sets Hidden's nested component against the persistent one.
  hidden.setActive(true);
  EXPECT_EQ(engine.findFirst<ObLive>(), inHidden);
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPoseUnlessToldOtherwise) {
  auto& base = engine.createObject("Base");
  base.setLocalPosition({10, 0, 0});
  // Offset, rotation and scale all differ from the identity, so carrying the local values over
  // unchanged would give a wrong world position.
  base.setLocalEulerAngles({0, 90, 0});
  base.setLocalScale({2, 2, 2});
  auto& o = engine.createObject("O");
  o.setLocalPosition({1, 2, 3});
  o.setParent(&base);
  expectNear(o.position(), {1, 2, 3});
  EXPECT_EQ(o.parent(), &base);
  EXPECT_EQ(engine.activeScene()->roots().size(), 1u);

  auto& p = engine.createObject("P");
  p.setLocalPosition({1, 0, 0});
  // Without the world pose the local values stay and the object moves: local (1, 0, 0) ends up two
  // units from Base because of the scale of 2.
  p.setParent(&base, false);
  expectNear(p.localPosition(), {1, 0, 0});
  expectNear(p.position(), base.transformPoint({1, 0, 0}));
  expectNear(base.inverseTransformPoint(p.position()), {1, 0, 0});

  o.setParent(nullptr);
  expectNear(o.position(), {1, 2, 3});
  EXPECT_EQ(o.parent(), nullptr);
}

TEST_F(ObjectTest, ReparentingRefusesCycles) {
  auto& a = engine.createObject("A");
  auto& b = engine.createObject("B", &a);
  // b is already below a, so this would close a loop; the call is dropped without throwing and
  // both links stay as they were.
  a.setParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

TEST_F(ObjectTest, MovingUnderAHiddenParentDisablesAndMovingOutEnables) {
  registry().add<ObLive>("ObLive");
  auto& hidden = engine.createObject("Hidden");
  hidden.setActive(false);
  auto& o = engine.createObject("O");
  auto* live = o.add<ObLive>();
  o.setParent(&hidden);
  EXPECT_EQ(live->disables, 1);
  EXPECT_FALSE(live->isActiveAndEnabled());
  o.setParent(nullptr);
  // Adding the component to a visible object was the first enable, so coming back out is the
  // second.
  EXPECT_EQ(live->enables, 2);
  EXPECT_TRUE(live->isActiveAndEnabled());
}

TEST_F(ObjectTest, LookAtTurnsTheForwardAxisOntoTheTarget) {
  auto& o = engine.createObject("Eye");
  o.setLocalPosition({0, 0, 0});
  o.lookAt({10, 0, 0});
  expectNear(o.forward(), {1, 0, 0});
  o.lookAt({0, 0, 0});  // looking at itself changes nothing
  expectNear(o.forward(), {1, 0, 0});
}

TEST_F(ObjectTest, ASingleComponentCanBeDisabledAndDestroyedAlone) {
  registry().add<ObLive>("ObLive");
  auto& o = engine.createObject("O");
  auto* a = o.add<ObLive>();
  auto* b = o.add<ObLive>();
  a->setEnabled(false);
  EXPECT_EQ(a->disables, 1);
  EXPECT_EQ(o.get<ObLive>(), a) << "a disabled component is still there";
  engine.destroy(*a);
  EXPECT_EQ(o.get<ObLive>(), b) << "a destroyed one is gone at once";
  engine.frame();
  EXPECT_EQ(o.components().size(), 1u);
}

}  // namespace
}  // namespace sw
