// Bodies: velocity change in local and world axes, force modes, rotation freeze, kinematic switch,
// scene data.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace sw {
namespace {

// Checks how rigid bodies turn forces, gravity and drag into motion, and how scene data fills
// their fields. The fixture tests put bodies on objects of their own Engine, set fields or add
// forces, then call fixedStep() by hand, so the expected numbers follow from the step length kDt.
// The scene tests leave the fixture aside: they register the physics types, load JSON and read the
// components back through the engine.
class BodyFixture : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsWorld& world() { return engine.service<PhysicsWorld>(); }
  // Adds a new object on each call, so one test can hold several bodies. They share a name, so
  // tests reach them by reference.
  Rigidbody& body(Vec3 euler = Vec3(0)) {
    SceneObject& o = engine.createObject("Ai");
    o.setEulerAngles(euler);
    return *o.add<Rigidbody>();
  }
  static constexpr float kDt = 0.02f;
};

TEST_F(BodyFixture, VelocityChangeInOwnAxesFollowsTheBodyTurn) {
  Rigidbody& local = body({0, 90, 0});  // forward (+z) turned onto +x
  Rigidbody& global = body({0, 90, 0});
  local.mass = global.mass = 50;  // a velocity change ignores mass
  // The change shows in velocity at once, before a step has run: the local push along +z comes out
  // as x = 12, the global one stays z = 12. Fifty steps of 0.02 s then carry both bodies 12 units.
  local.addRelativeForce({0, 0, 12}, ForceMode::VelocityChange);
  global.addForce({0, 0, 12}, ForceMode::VelocityChange);
  EXPECT_NEAR(local.velocity.x, 12, 1e-4f);
  EXPECT_NEAR(local.velocity.z, 0, 1e-4f);
  EXPECT_NEAR(global.velocity.z, 12, 1e-4f);
  for (int i = 0; i < 50; ++i) world().fixedStep();  // one second
  EXPECT_NEAR(local.object().position().x, 12, 1e-3f);
  EXPECT_NEAR(global.object().position().z, 12, 1e-3f);
  EXPECT_NEAR(global.object().position().x, 0, 1e-4f);
}

TEST_F(BodyFixture, ForceModesScaleByMassAndTimeAsNamed) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step with mass 4 and a push of 8
  };
  // With mass 4 and push 8, Impulse gives 8 / 4 = 2, Acceleration 8 * 0.02 = 0.16 and Force 8 / 4
  // * 0.02 = 0.04.
  const Case cases[] = {{ForceMode::VelocityChange, 8},
                        {ForceMode::Impulse, 2},
                        {ForceMode::Acceleration, 8 * kDt},
                        {ForceMode::Force, 2 * kDt}};
  for (const Case& c : cases) {
    // A new body per case keeps the speed gained in one mode out of the next.
    Rigidbody& b = body();
    b.mass = 4;
    b.addForce({8, 0, 0}, c.mode);
    world().fixedStep();
    EXPECT_NEAR(b.velocity.x, c.expectedSpeed, 1e-5f) << static_cast<int>(c.mode);
    world().fixedStep();  // gathered forces act for one step only
    EXPECT_NEAR(b.velocity.x, c.expectedSpeed, 1e-5f) << static_cast<int>(c.mode);
  }
}

TEST_F(BodyFixture, GravityAndDragShapeTheVelocity) {
  Rigidbody& b = body();
  b.useGravity = true;
  world().fixedStep();
  EXPECT_NEAR(b.velocity.y, -9.81f * kDt, 1e-5f);
  EXPECT_LT(b.object().position().y, 0);
  Rigidbody& d = body();
  d.drag = 5;
  d.velocity = {10, 0, 0};
  world().fixedStep();
  // One step of drag 5 keeps 1 - 5 * 0.02 = 0.9 of the speed, so 10 becomes 9.
  EXPECT_NEAR(d.velocity.x, 10 * (1 - 5 * kDt), 1e-4f);
  d.drag = 1000;  // a huge drag stops, it never reverses
  world().fixedStep();
  // Unclamped, the factor would be 1 - 1000 * 0.02 = -19, so it has to be held at zero.
  EXPECT_EQ(d.velocity.x, 0);
}

TEST_F(BodyFixture, FrozenRotationStaysPutWhileFreeRotationSpins) {
  Rigidbody& frozen = body();
  Rigidbody& free = body();
  frozen.freezeRotation = true;
  frozen.angularVelocity = free.angularVelocity = {0, 2, 0};
  frozen.velocity = {1, 0, 0};
  for (int i = 0; i < 10; ++i) world().fixedStep();
  EXPECT_NEAR(glm::angle(frozen.object().rotation()), 0, 1e-5f);
  EXPECT_EQ(frozen.angularVelocity, Vec3(0));
  EXPECT_NEAR(frozen.object().position().x, 0.2f, 1e-4f);  // it still moves
  // Ten steps at 2 rad/s turn the free body by 0.4 rad, clear of the 0.3 limit.
  EXPECT_GT(glm::angle(free.object().rotation()), 0.3f);
}

TEST_F(BodyFixture, KinematicBodyIsNotIntegratedAndIgnoresForces) {
  Rigidbody& b = body();
  b.useGravity = true;
  b.addForce({0, 0, 12}, ForceMode::VelocityChange);
  for (int i = 0; i < 5; ++i) world().fixedStep();
  const Vec3 moving = b.object().position();
  // Five steps at speed 12 cover 5 * 0.02 * 12 = 1.2 units.
  EXPECT_GT(moving.z, 1);
  b.setKinematic(true);
  EXPECT_TRUE(b.isKinematic);
  EXPECT_EQ(b.velocity, Vec3(0));
  b.addForce({0, 0, 12}, ForceMode::VelocityChange);
  b.velocity = {0, 0, 5};  // even a written velocity does not move it
  for (int i = 0; i < 5; ++i) world().fixedStep();
  EXPECT_EQ(b.object().position(), moving);
  b.setKinematic(false);
  world().fixedStep();
  // Only forward motion is required here; the written speed of 5 alone would add 0.1 in this step.
  EXPECT_GT(b.object().position().z, moving.z);
}

TEST(BodySceneData, FieldsAndSetKinematicComeFromSceneData) {
  registerPhysicsTypes(registry());
  Engine engine;
  engine.loadSceneJson(json::parse(R"({"objects": [
    {"name": "Ai", "layer": 4, "components": [
      {"type": "Rigidbody", "mass": 3, "drag": 0.5, "useGravity": true, "freezeRotation": true,
       "velocity": [0, 0, 2]},
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 4], "center": [0, 1, 0]},
      {"type": "SphereCollider", "radius": 1.5}
    ]}]})"),
                       "Bodies", "bodies.json");
  SceneObject* ai = engine.findObject("/Ai");
  ASSERT_NE(ai, nullptr);
  auto* rb = ai->get<Rigidbody>();
  EXPECT_EQ(rb->mass, 3);
  EXPECT_EQ(rb->drag, 0.5f);
  EXPECT_TRUE(rb->useGravity);
  EXPECT_TRUE(rb->freezeRotation);
  EXPECT_EQ(rb->velocity, Vec3(0, 0, 2));
  auto* box = ai->get<BoxCollider>();
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->size(), Vec3(2, 3, 4));
  // The top corner is the centre plus half the size: y = 1 + 3 / 2 = 2.5.
  EXPECT_EQ(box->bounds().max, Vec3(1, 2.5f, 2));
  EXPECT_EQ(ai->get<SphereCollider>()->radius(), 1.5f);
  const OpInfo* op = findOp(*rb, "SetKinematic");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->arg, ArgKind::Bool);
  callOp(*rb, *op, OpArg{true});
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(engine.service<PhysicsWorld>().colliderCount(), 2u);
}

TEST(BodySceneData, BadValuesAreReportedWithTheObjectAndField) {
  registerPhysicsTypes(registry());
  Engine engine;
  log::Capture capture;
  engine.loadSceneJson(json::parse(R"({"objects": [
    {"name": "Broken", "layer": 40, "components": [
      {"type": "Rigidbody", "mass": 0}, {"type": "BoxCollider", "size": [-2, 1, 1]}]}]})"),
                       "Broken", "broken.json");
  EXPECT_EQ(capture.count("Rigidbody on '/Broken': field 'mass'"), 1);
  EXPECT_EQ(capture.count("BoxCollider on '/Broken': field 'size'"), 1);
  EXPECT_EQ(capture.count("'/Broken': field 'layer' is 40"), 1);
  SceneObject* o = engine.findObject("/Broken");
  // A refused mass of 0 leaves 1, and the negative width is kept as its absolute value.
  EXPECT_EQ(o->get<Rigidbody>()->mass, 1);
  EXPECT_EQ(o->get<BoxCollider>()->size(), Vec3(2, 1, 1));
  RaycastHit hit;
  EXPECT_FALSE(engine.service<PhysicsWorld>().lineCast({0, 0, -5}, {0, 0, 5}, hit));  // in no mask
}

}  // namespace
}  // namespace sw
