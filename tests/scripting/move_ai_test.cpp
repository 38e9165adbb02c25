// The rival-train crossing zone in the running gameplay scene: warning, launch, green, freeze.
#include "scripting/move_ai.h"

#include <gtest/gtest.h>

#include "../level/level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/controls.h"

namespace sw::test {
namespace {

class MoveAiZone : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    startLevel(1, 0);
    SceneObject& level = obj("/Levels/Classic0");
    rival = &engine().createObject("Rival", &level);
    rival->setPosition({100, 0, 300});
    rival->setEulerAngles({0, 90, 0});  // facing +X
    body = rival->add<Rigidbody>();
    rival->add<BoxCollider>()->setSize({3, 4, 40});
    red = &engine().createObject("Red", &level);
    green = &engine().createObject("Green", &level);
    gate = &engine().createObject("Gate", &level);
    for (SceneObject* o : {red, green, gate}) o->setActive(false);
    SceneObject& z = engine().createObject("CrossingZone", &level);
    z.setActive(false);
    trigger = z.add<BoxCollider>();
    trigger->isTrigger = true;
    zone = z.add<MoveAi>();
    zone->aiTrain = rival;
    zone->redLight = red;
    zone->greenLight = green;
    zone->trainTriggers = {gate};
    zone->aiWaitTime = 1;
    zone->force = 15;
    zone->greenLightOnTime = 4;
    zone->timeToStop = 2;
    z.setActive(true);
  }
  TriggerContact from(const std::string& tag) {
    SceneObject& o = engine().createObject("Other" + tag);
    o.tag = tag;
    return {&o, &o};
  }
  bool lit(SceneObject* o) const { return o->activeSelf(); }
  AudioSource& rivalSound() { return *gm().ai_trainM; }

  SceneObject *rival = nullptr, *red = nullptr, *green = nullptr, *gate = nullptr;
  Rigidbody* body = nullptr;
  BoxCollider* trigger = nullptr;
  MoveAi* zone = nullptr;
};

TEST_F(MoveAiZone, TheCrossingWarnsLaunchesTurnsGreenAndFreezesOnTime) {
  EXPECT_EQ(MoveAi::instance.get(), zone);
  gm().messageTxt->text = "Station Ahead";
  zone->onTriggerEnter(from("SpeedLimiter"));
  // Warning, at once.
  EXPECT_TRUE(lit(red));
  EXPECT_FALSE(lit(green));
  EXPECT_TRUE(lit(gate));
  EXPECT_TRUE(rivalSound().isPlaying());
  EXPECT_TRUE(shown("/Canvas/HUD/MessageBox"));
  EXPECT_EQ(gm().messageTxt->text, "TRAIN CROSSING");
  EXPECT_FALSE(trigger->enabled());  // the crossing runs once per level
  EXPECT_EQ(body->velocity, Vec3(0));
  seconds(0.95);
  EXPECT_EQ(body->velocity, Vec3(0));
  // Launch after aiWaitTime, along the rival's own forward axis.
  seconds(0.1);
  EXPECT_NEAR(body->velocity.x, 15, 1e-3);
  EXPECT_NEAR(body->velocity.z, 0, 1e-3);
  EXPECT_FALSE(body->isKinematic);
  // Another message put up meanwhile is still closed 3 s after the warning.
  gm().messageTxt->text = "Station Ahead";
  seconds(1.9);
  EXPECT_TRUE(shown("/Canvas/HUD/MessageBox"));
  seconds(0.1);
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));
  seconds(1.85);  // 4.9 s after the warning
  EXPECT_TRUE(lit(red));
  EXPECT_TRUE(lit(gate));
  EXPECT_GT(rival->position().x, 100 + 15 * 3.5);
  // Green after greenLightOnTime.
  seconds(0.2);
  EXPECT_FALSE(lit(red));
  EXPECT_TRUE(lit(green));
  EXPECT_FALSE(lit(gate));
  EXPECT_FALSE(rivalSound().isPlaying());
  EXPECT_FALSE(body->isKinematic);
  // Frozen timeToStop later, where it stands.
  seconds(2);
  EXPECT_TRUE(body->isKinematic);
  const float x = rival->position().x;
  seconds(1);
  EXPECT_EQ(rival->position().x, x);
  EXPECT_EQ(zone->runningSequences(), 0);
}

TEST_F(MoveAiZone, AnotherBodyEnteringLeavesTheZoneArmed) {
  zone->onTriggerEnter(from("TrainCar"));
  zone->onTriggerEnter(from("Untagged"));
  seconds(2);
  EXPECT_TRUE(trigger->enabled());
  EXPECT_FALSE(lit(red));
  EXPECT_FALSE(lit(gate));
  EXPECT_EQ(body->velocity, Vec3(0));
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));
  EXPECT_EQ(zone->runningSequences(), 0);
}

TEST_F(MoveAiZone, WithoutARedLightTheCrossingRunsSilently) {
  zone->redLight = nullptr;
  zone->aiWaitTime = 0;
  zone->isBreak = true;
  setFieldFromJson(*zone, *zone->type()->field("eventSpeedZero"),
                   json::array({{{"target", "/GameManager"}, {"op", "GameManger.Break"}}}));
  drive().speedSlider->setValue(1);
  zone->onTriggerEnter(from("SpeedLimiter"));
  EXPECT_EQ(drive().speedSlider->value, 0);  // eventSpeedZero fired with the start
  EXPECT_TRUE(lit(gate));
  EXPECT_FALSE(rivalSound().isPlaying());
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));
  // aiWaitTime 0: the launch comes on the next frame.
  EXPECT_EQ(body->velocity, Vec3(0));
  engine().frame();
  EXPECT_NEAR(body->velocity.x, 15, 1e-3);
  seconds(4.05);
  EXPECT_FALSE(lit(gate));
  EXPECT_FALSE(lit(green));
  seconds(2);
  EXPECT_TRUE(body->isKinematic);
}

TEST_F(MoveAiZone, TheDriveByPhysicsStartsItOnceWhenTheTrainArrives) {
  // The zone across classic 0's first straight; the real train drives into it.
  SceneObject& z = zone->object();
  z.setPosition(obj("/Levels/Classic0/TreesB").position());
  trigger->setSize({30, 10, 6});
  rival->setPosition(z.position() + Vec3(-40, 0, 0));
  drive().speedSlider->setValue(1);
  for (int i = 0; i < 60 * 30 && !lit(red); ++i) engine().frame();
  ASSERT_TRUE(lit(red));
  // Car0 carries the tag, and the zone went off before the following cars entered.
  EXPECT_FALSE(trigger->enabled());
  EXPECT_EQ(zone->runningSequences(), 1);
}

}  // namespace
}  // namespace sw::test
