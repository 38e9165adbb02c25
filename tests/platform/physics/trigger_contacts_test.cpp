// Trigger contacts: enter/stay/exit order, per-body counting, deactivation and delivery to both
// sides.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/physics_world.h"

namespace sw {
namespace {

// Writes every contact it hears into a shared log as "who:kind:other:body:tag".
class Recorder : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter(const TriggerContact& c) override { note("enter", c); }
  void onTriggerStay(const TriggerContact& c) override { note("stay", c); }
  void onTriggerExit(const TriggerContact& c) override { note("exit", c); }

 private:
  void note(const char* kind, const TriggerContact& c) {
    log->push_back(object().name + ":" + kind + ":" + (c.other ? c.other->name : "-") + ":" +
                   (c.body ? c.body->name : "-") + ":" + c.tag());
  }
};

class TriggerFixture : public ::testing::Test {
 protected:
  Engine engine;
  std::vector<std::string> log;
  PhysicsWorld& world() { return engine.service<PhysicsWorld>(); }

  SceneObject& zone(const std::string& name, Vec3 pos, Vec3 size, SceneObject* parent = nullptr) {
    SceneObject& z = engine.createObject(name, parent);
    z.setLocalPosition(pos);
    auto* box = z.add<BoxCollider>();
    box->isTrigger = true;
    box->setSize(size);
    z.add<Recorder>()->log = &log;
    return z;
  }
  // A kinematic train moved by its transform, one solid box per car along z.
  SceneObject& train(int cars, float carLength = 1) {
    SceneObject& t = engine.createObject("Train");
    t.add<Rigidbody>()->setKinematic(true);
    t.add<Recorder>()->log = &log;
    for (int i = 0; i < cars; ++i) {
      SceneObject& car = engine.createObject("Car" + std::to_string(i), &t);
      car.tag = "SpeedLimiter";
      car.setLocalPosition({0, 0, -i * carLength});
      car.add<BoxCollider>()->setSize({1, 1, carLength * 0.9f});
      car.add<Recorder>()->log = &log;
    }
    return t;
  }
  // Entries of the log heard by one object.
  std::vector<std::string> heardBy(const std::string& who) const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind(who + ":", 0) == 0) out.push_back(l.substr(who.size() + 1));
    return out;
  }
};

TEST_F(TriggerFixture, KinematicBodyMovedByTransformEntersStaysAndExitsAZone) {
  zone("Zone", {0, 0, 10}, {4, 4, 4});
  SceneObject& t = train(1);
  // z = 6, 7.6, 9, 10, 11, 12.4, 14: inside the zone (8..12, car half length 0.45) from 7.6
  // to 12.4.
  for (float z : {6.0f, 7.6f, 9.0f, 10.0f, 11.0f, 12.4f, 14.0f}) {
    t.setLocalPosition({0, 0, z});
    world().fixedStep();
  }
  EXPECT_EQ(heardBy("Zone"), (std::vector<std::string>{
                                 "enter:Car0:Train:SpeedLimiter", "stay:Car0:Train:SpeedLimiter",
                                 "stay:Car0:Train:SpeedLimiter", "stay:Car0:Train:SpeedLimiter",
                                 "stay:Car0:Train:SpeedLimiter", "exit:Car0:Train:SpeedLimiter"}));
  // The car hears the zone, and so does the object carrying the train's body.
  EXPECT_EQ(heardBy("Car0").front(), "enter:Zone:Zone:");
  EXPECT_EQ(heardBy("Car0").back(), "exit:Zone:Zone:");
  EXPECT_EQ(heardBy("Train").size(), 6u);
  EXPECT_EQ(world().contactCount(), 0u);
}

TEST_F(TriggerFixture, ContactsRunFromTheEngineFixedStep) {
  zone("Zone", {0, 0, 0}, {4, 4, 4});
  SceneObject& t = train(1);
  t.setLocalPosition({0, 0, 20});
  engine.frame();  // 1/60 s: no fixed step has elapsed yet
  t.setLocalPosition({0, 0, 0});
  engine.run(0.1);  // six frames: five 0.02 s steps
  const auto heard = heardBy("Zone");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "enter:Car0:Train:SpeedLimiter");
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "stay:Car0:Train:SpeedLimiter"),
            static_cast<long>(heard.size()) - 1);
  EXPECT_GE(heard.size(), 4u);
}

TEST_F(TriggerFixture, OneStepDeliversAllExitsThenEntersThenStays) {
  zone("Big", {0, 0, 2}, {4, 4, 10});  // overlapped throughout
  zone("A", {0, 0, 0}, {2, 2, 2});
  zone("B", {0, 0, 4}, {2, 2, 2});
  SceneObject& t = train(1);
  world().fixedStep();  // enters Big and A
  log.clear();
  t.setLocalPosition({0, 0, 4});  // leaves A and enters B in one step
  world().fixedStep();
  std::vector<std::string> zones;
  for (const auto& l : log)
    if (l.rfind("Car0", 0) != 0 && l.rfind("Train", 0) != 0)
      zones.push_back(l.substr(0, l.find(":Car0")));
  EXPECT_EQ(zones, (std::vector<std::string>{"A:exit", "B:enter", "Big:stay"}));
}

TEST_F(TriggerFixture, BodyWithSeveralCollidersCountsOncePerZone) {
  zone("Zone", {0, 0, 0}, {2, 2, 2});
  SceneObject& t = train(3);  // cars at 0, -1, -2 relative to the train
  int steps = 0, stepsInside = 0;
  for (float z = 3; z >= -3.01f; z -= 0.5f) {  // the whole train runs through the zone
    t.setLocalPosition({0, 0, z});
    world().fixedStep();
    ++steps;
    if (world().contactCount() > 0) ++stepsInside;
  }
  ASSERT_GT(stepsInside, 3);
  ASSERT_LT(stepsInside, steps);
  const auto heard = heardBy("Zone");
  auto count = [](const std::vector<std::string>& v, const char* kind) {
    return std::count_if(v.begin(), v.end(), [&](auto& s) { return s.rfind(kind, 0) == 0; });
  };
  EXPECT_EQ(count(heard, "enter"), 1);
  EXPECT_EQ(count(heard, "exit"), 1);
  EXPECT_EQ(count(heard, "stay"), stepsInside - 1);           // one per step, not one per car
  EXPECT_EQ(heard.front(), "enter:Car2:Train:SpeedLimiter");  // the first car to touch it
  EXPECT_EQ(heard.back(), "exit:Car0:Train:SpeedLimiter");    // the last car to leave it
  const auto root = heardBy("Train");
  EXPECT_EQ(count(root, "enter"), 1);
  EXPECT_EQ(count(root, "exit"), 1);
  EXPECT_EQ(root.size(), heard.size());
  for (const char* car : {"Car0", "Car1", "Car2"}) {  // each car hears its own enter and exit
    const auto c = heardBy(car);
    ASSERT_FALSE(c.empty()) << car;
    EXPECT_EQ(c.front(), "enter:Zone:Zone:") << car;
    EXPECT_EQ(c.back(), "exit:Zone:Zone:") << car;
    EXPECT_EQ(count(c, "enter"), 1) << car;
  }
}

TEST_F(TriggerFixture, DeactivatingTheBodyMidOverlapDeliversExitAtOnce) {
  zone("Zone", {0, 0, 0}, {4, 4, 4});
  SceneObject& t = train(2);
  world().fixedStep();
  log.clear();
  t.setActive(false);
  // Only the zone hears it, once, naming the last car to go: the train's own components went
  // inactive with it.
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:exit:Car1:Train:SpeedLimiter"}));
  world().fixedStep();
  EXPECT_EQ(log.size(), 1u);
  t.setActive(true);
  world().fixedStep();
  EXPECT_EQ(heardBy("Zone").back(), "enter:Car0:Train:SpeedLimiter");
}

TEST_F(TriggerFixture, SwitchingOffTheZoneColliderEndsTheContactForBothSides) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  train(1);
  world().fixedStep();
  log.clear();
  z.get<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(heardBy("Zone"), (std::vector<std::string>{"exit:Car0:Train:SpeedLimiter"}));
  EXPECT_EQ(heardBy("Car0"), (std::vector<std::string>{"exit:Zone:Zone:"}));
  world().fixedStep();
  EXPECT_EQ(log.size(), 3u);  // zone, car and train root: nothing further
}

// A zone that deactivates its parent on entry, as a checkpoint does.
class HideParentOnEnter : public Behaviour {
 public:
  void onTriggerEnter(const TriggerContact&) override { object().parent()->setActive(false); }
};

TEST_F(TriggerFixture, ZoneHidingItselfDuringDeliveryLeavesTheRestOfTheStepIntact) {
  SceneObject& holder = engine.createObject("Checkpoint");
  SceneObject& cp = zone("CP", {0, 0, 0}, {4, 4, 4}, &holder);
  cp.add<HideParentOnEnter>();
  zone("After", {0, 0, 0}, {4, 4, 4});
  train(1);
  world().fixedStep();
  world().fixedStep();
  EXPECT_EQ(heardBy("After"), (std::vector<std::string>{"enter:Car0:Train:SpeedLimiter",
                                                        "stay:Car0:Train:SpeedLimiter"}));
  // The train heard CP enter and then its exit when it went away, never a stay.
  const auto car = heardBy("Car0");
  EXPECT_EQ(std::count(car.begin(), car.end(), "enter:CP:CP:"), 1);
  EXPECT_EQ(std::count(car.begin(), car.end(), "exit:CP:CP:"), 1);
  EXPECT_EQ(std::count(car.begin(), car.end(), "stay:CP:CP:"), 0);
  EXPECT_LT(std::find(car.begin(), car.end(), "enter:CP:CP:"),
            std::find(car.begin(), car.end(), "exit:CP:CP:"));
}

TEST_F(TriggerFixture, NoContactWithoutABodyOrWithoutATrigger) {
  zone("Zone", {0, 0, 0}, {4, 4, 4});
  SceneObject& solid = engine.createObject("Post");  // solid, no body
  solid.add<BoxCollider>();
  solid.add<Recorder>()->log = &log;
  SceneObject& t = engine.createObject("Cart");  // body, solid, next to a solid post only
  t.setLocalPosition({10, 0, 0});
  t.add<Rigidbody>()->setKinematic(true);
  t.add<BoxCollider>();
  SceneObject& post2 = engine.createObject("Post2");
  post2.setLocalPosition({10, 0, 0});
  post2.add<BoxCollider>();
  post2.add<Recorder>()->log = &log;
  world().fixedStep();
  EXPECT_TRUE(log.empty());
}

TEST_F(TriggerFixture, TwoTriggersHearEachOtherOnce) {
  zone("Zone", {0, 0, 0}, {4, 4, 4});
  SceneObject& probe = zone("Probe", {1, 0, 0}, {1, 1, 1});
  probe.add<Rigidbody>()->setKinematic(true);
  world().fixedStep();
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"Probe:enter:Zone:Zone:", "Zone:enter:Probe:Probe:"}));
}

TEST_F(TriggerFixture, RotatedZoneUsesItsOrientedBox) {
  // A long thin zone turned 45 degrees: its world box covers the corner, the zone itself does not.
  SceneObject& z = zone("Zone", {0, 0, 0}, {10, 1, 1});
  z.setEulerAngles({0, 45, 0});
  SceneObject& t = train(1);
  t.setLocalPosition({3, 0, 3});  // beside the diagonal, inside the axis-aligned bounds
  world().fixedStep();
  EXPECT_TRUE(heardBy("Zone").empty());
  t.setLocalPosition({3, 0, -3});  // on the diagonal the zone runs along
  world().fixedStep();
  EXPECT_EQ(heardBy("Zone"), (std::vector<std::string>{"enter:Car0:Train:SpeedLimiter"}));
}

TEST_F(TriggerFixture, UnloadingTheSceneMidContactCallsNobodyAndLeavesNoContacts) {
  zone("Zone", {0, 0, 0}, {4, 4, 4});
  train(2);
  world().fixedStep();
  log.clear();
  engine.loadSceneJson(json::parse(R"({"objects": []})"), "Empty", "empty.json");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world().contactCount(), 0u);
  EXPECT_EQ(world().colliderCount(), 0u);
  world().fixedStep();
}

// A zone that loads another scene on the spot, as a script or tool might.
class LoadSceneOnEnter : public Behaviour {
 public:
  void onTriggerEnter(const TriggerContact&) override {
    engine().loadSceneJson(json::parse(R"({"objects": [{"name": "Next"}]})"), "Next", "next.json");
  }
};

TEST_F(TriggerFixture, SceneLoadedFromInsideACallbackEndsTheStepSafely) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  z.add<LoadSceneOnEnter>();
  z.add<Recorder>()->log = &log;  // would hear the same enter after the scene is gone
  zone("Other", {0, 0, 0}, {4, 4, 4});
  train(2);
  world().fixedStep();
  EXPECT_NE(engine.findObject("/Next"), nullptr);
  EXPECT_EQ(world().colliderCount(), 0u);
  EXPECT_EQ(world().contactCount(), 0u);
  world().fixedStep();
}

// Zones are indexed once and kept, so each way a zone can change under a standing train must
// still reach the index the same step: its pose or a parent's written by every kind of call,
// reparented, resized, re-centred (also by name, as a script's `set` does).
TEST_F(TriggerFixture, ZonesThatChangeAfterIndexingAreSeenWhereTheyAreNow) {
  struct Parts {
    SceneObject& zone;
    SceneObject& group;  // the zone's parent, at the origin
    SceneObject& away;   // an empty object 40 back from the origin
  };
  struct Case {
    const char* name;
    std::function<void(Parts&)> change;
  };
  const Case cases[] = {
      {"moved",
       [](Parts& p) {
         p.zone.setLocalPosition({0, 0, 0});
       }},
      {"moved in the world",
       [](Parts& p) {
         p.zone.setPosition({0, 0, 1});
       }},
      {"parent moved",
       [](Parts& p) {
         p.group.setLocalPosition({0, 0, -40});
       }},
      {"parent scaled",
       [](Parts& p) {
         p.group.setLocalScale({1, 1, 0.01f});
       }},
      {"parent turned",
       [](Parts& p) {
         p.group.setLocalRotation(glm::angleAxis(glm::radians(180.0f), kUp));
         p.group.setLocalPosition({0, 0, 40});
       }},
      {"parent turned by angles",
       [](Parts& p) {
         p.group.setLocalEulerAngles({0, 180, 0});
         p.group.setPosition({0, 0, 40});
       }},
      {"reparented", [](Parts& p) { p.zone.setParent(&p.away, false); }},
      {"resized",
       [](Parts& p) {
         p.zone.get<BoxCollider>()->setSize({4, 4, 100});
       }},
      {"recentred",
       [](Parts& p) {
         p.zone.get<BoxCollider>()->setCenter({0, 0, -40});
       }},
      {"resized by name",
       [](Parts& p) {
         BoxCollider& box = *p.zone.get<BoxCollider>();
         setFieldFromJson(box, *registry().find("BoxCollider")->field("size"),
                          json::array({4, 4, 100}));
       }},
  };
  registerPhysicsTypes(registry());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Engine fresh;  // the fixture's engine keeps its objects; each case starts a clean world
    PhysicsWorld& w = fresh.service<PhysicsWorld>();
    SceneObject& group = fresh.createObject("Group");
    for (int i = 0; i < 50; ++i) {  // enough zones that the index, not a scan, finds them
      SceneObject& other = fresh.createObject("Far" + std::to_string(i), &group);
      other.setLocalPosition({0, 0, 100.0f + 10 * i});
      auto* b = other.add<BoxCollider>();
      b->isTrigger = true;
    }
    SceneObject& z = fresh.createObject("Zone", &group);
    z.setLocalPosition({0, 0, 40});
    auto* box = z.add<BoxCollider>();
    box->isTrigger = true;
    box->setSize({4, 4, 4});
    z.add<Recorder>()->log = &log;
    SceneObject& away = fresh.createObject("Away");
    away.setLocalPosition({0, 0, -40});
    SceneObject& t = fresh.createObject("Train");
    t.add<Rigidbody>()->setKinematic(true);
    SceneObject& car = fresh.createObject("Car0", &t);
    car.add<BoxCollider>()->setSize({1, 1, 1});
    w.fixedStep();
    w.fixedStep();
    EXPECT_TRUE(heardBy("Zone").empty());
    Parts parts{z, group, away};
    c.change(parts);
    w.fixedStep();
    EXPECT_EQ(heardBy("Zone"), (std::vector<std::string>{"enter:Car0:Train:"}));
  }
}

TEST_F(TriggerFixture, AZoneReparentedOntoTheTrainBecomesPartOfIt) {
  SceneObject& z = zone("Zone", {0, 0, 0}, {4, 4, 4});
  SceneObject& t = train(1);
  world().fixedStep();
  ASSERT_EQ(heardBy("Zone").front(), "enter:Car0:Train:SpeedLimiter");
  // Parts of one body never touch each other: riding on the train ends the contact.
  z.setParent(&t);
  world().fixedStep();
  EXPECT_EQ(heardBy("Zone").back(), "exit:Car0:Train:SpeedLimiter");
  EXPECT_EQ(world().contactCount(), 0u);
}

}  // namespace
}  // namespace sw
