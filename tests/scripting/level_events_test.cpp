// The level events in their levels: crossings, helicopters, rival launches and weather, observed
// at the boundaries of their steps.
#include <gtest/gtest.h>

#include "../level/level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/ui/controls.h"

namespace sw::test {
namespace {

class LevelEvents : public LevelTest {
 protected:
  /// Runs to `at` seconds after the event started (events are started at t0).
  void until(double at) { seconds(at - (engine().clock().time - t0)); }
  void begin() { t0 = engine().clock().time; }
  bool on(const Ref<SceneObject>& o) { return o->activeInHierarchy(); }
  bool animating(const Ref<SceneObject>& o) { return o->get<Animator>()->enabled(); }
  bool sounding(const Ref<SceneObject>& o) {
    AudioSource* a = o->get<AudioSource>();
    return a->enabled() && a->isPlaying();
  }
  float throttle() { return drive().speedSlider->value; }
  bool hud() { return shown("/Canvas/HUD"); }
  bool cameraRig() { return shown("/CameraRig"); }
  bool front() { return shown("/Train/Car0/SnowCamera"); }
  /// Starts a level event by its starter's name, as the level's zones call it.
  void start(const char* starter) {
    const OpInfo* op = findOp(gm(), starter);
    ASSERT_NE(op, nullptr) << starter;
    op->call(gm(), {});
  }
  double t0 = 0;
};

TEST_F(LevelEvents, Classic3CrossingHoldsRedForNineSecondsThenOpensInOneStep) {
  startLevel(1, 3);
  GameManger& g = gm();
  EXPECT_FALSE(on(g.redCrossLight));
  EXPECT_TRUE(on(g.hurdle));  // the closed crossing holds its obstacle from the start
  begin();
  start("CamBurnCar");
  start("PhatakLvel4");
  EXPECT_FALSE(hud());
  EXPECT_FALSE(cameraRig());
  EXPECT_TRUE(on(g.sedan));
  EXPECT_TRUE(on(g.camBurn));
  EXPECT_TRUE(on(g.redCrossLight));
  EXPECT_FLOAT_EQ(throttle(), 0.4f);
  until(2.95);
  EXPECT_TRUE(on(g.camBurn));
  EXPECT_FALSE(front());
  until(3.05);
  EXPECT_FALSE(on(g.camBurn));
  EXPECT_TRUE(front());
  until(7.95);
  EXPECT_TRUE(front());
  EXPECT_FALSE(hud());
  until(8.05);
  EXPECT_FALSE(front());
  EXPECT_TRUE(hud());
  EXPECT_TRUE(cameraRig());
  until(8.95);
  EXPECT_TRUE(on(g.redCrossLight));
  EXPECT_TRUE(on(g.hurdle));
  EXPECT_FALSE(animating(g.phatakPool));
  EXPECT_FALSE(on(g.greenCrossLight));
  until(9.05);
  EXPECT_TRUE(animating(g.phatakPool));
  EXPECT_FALSE(on(g.redCrossLight));
  EXPECT_TRUE(on(g.greenCrossLight));
  EXPECT_FALSE(on(g.hurdle));
  EXPECT_FLOAT_EQ(throttle(), 0.4f);  // kept until the player moves it
  EXPECT_NEAR(rig().Speed, 0.4f * drive().speed, 0.5f);
  until(12);
  EXPECT_NEAR(g.phatakPool->localEulerAngles().z, 80, 1.0f);  // the arm stands up
}

TEST_F(LevelEvents, Classic4CrossingLeavesTheThrottleAtElevenHundredths) {
  startLevel(1, 4);
  // The level's opening cut scene would hold the train on its way; the crossing is looked at
  // alone here.
  obj("/Levels/Classic4/CutScene05Zone").setActive(false);
  GameManger& g = gm();
  const Vec3 carAt = g.moveCar1->position();
  begin();
  start("CamCrossCar");
  start("PhatakLvel5");
  EXPECT_FALSE(hud());
  EXPECT_FALSE(cameraRig());
  EXPECT_TRUE(on(g.camCross));
  EXPECT_TRUE(on(g.redCrossLight1));
  EXPECT_TRUE(animating(g.moveCar1));
  EXPECT_TRUE(sounding(g.camCross));  // the crossing car's engine, heard from that view
  EXPECT_FLOAT_EQ(throttle(), 0.11f);
  until(3.05);
  EXPECT_FALSE(on(g.camCross));
  EXPECT_TRUE(front());
  EXPECT_GT(glm::distance(g.moveCar1->position(), carAt), 30);  // the car is driving over
  until(5.05);
  EXPECT_TRUE(hud());
  EXPECT_TRUE(cameraRig());
  EXPECT_FALSE(front());
  EXPECT_FLOAT_EQ(throttle(), 0.11f);
  until(8.45);
  EXPECT_FALSE(animating(g.phatakPool1));
  EXPECT_TRUE(on(g.phatakTri1));
  until(8.55);
  EXPECT_TRUE(animating(g.phatakPool1));
  EXPECT_FALSE(on(g.phatakTri1));
  EXPECT_TRUE(on(g.redCrossLight1));
  until(14.45);
  EXPECT_TRUE(on(g.redCrossLight1));
  EXPECT_TRUE(on(g.hurdle1));
  until(14.55);
  EXPECT_FALSE(on(g.redCrossLight1));
  EXPECT_TRUE(on(g.greenCrossLight1));
  EXPECT_FALSE(on(g.hurdle1));
  EXPECT_NEAR(rig().Speed, 0.11f * drive().speed, 0.2f);
}

TEST_F(LevelEvents, Classic5TractorCrossesHeardThenTheGateOpens) {
  startLevel(1, 5);
  GameManger& g = gm();
  EXPECT_FALSE(sounding(g.tractorLvl6));
  begin();
  start("PhatakLvel6");
  EXPECT_TRUE(animating(g.tractorLvl6));
  EXPECT_TRUE(sounding(g.tractorLvl6));  // enabling a play-on-start source starts it
  EXPECT_FALSE(on(g.phatakTri2));
  EXPECT_FLOAT_EQ(throttle(), 0.4f);
  EXPECT_TRUE(hud());  // this crossing hides nothing
  until(13.95);
  EXPECT_FALSE(animating(g.phatakPool2));
  EXPECT_TRUE(on(g.hurdle2));
  until(14.05);
  EXPECT_TRUE(animating(g.phatakPool2));
  EXPECT_FALSE(on(g.redCrossLight2));
  EXPECT_TRUE(on(g.greenCrossLight2));
  EXPECT_FALSE(on(g.hurdle2));
  until(18.95);
  EXPECT_TRUE(sounding(g.tractorLvl6));
  until(19.05);
  EXPECT_FALSE(sounding(g.tractorLvl6));
}

TEST_F(LevelEvents, HelicoptersShowForTheirTimesWithTurningRotors) {
  struct Case {
    int mode, index;
    const char* starter;
    Ref<SceneObject> GameManger::*heli;
    double shownFor;
  };
  const Case cases[] = {{2, 1, "MoveHeli2", &GameManger::heli2, 8.7},
                        {2, 6, "MoveHeli3", &GameManger::heli3, 10},
                        {1, 9, "HeliLvl10", &GameManger::heliLevl10, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.mode) + "/" + std::to_string(c.index));
    startLevel(c.mode, c.index);
    GameManger& g = gm();
    const Ref<SceneObject>& heli = g.*c.heli;
    SceneObject& rotor = *heli->find("Look/Rotor");
    const Vec3 from = heli->position();
    begin();
    start(c.starter);
    EXPECT_TRUE(on(heli));
    EXPECT_TRUE(sounding(heli));
    const Quat before = rotor.localRotation();
    engine().frame();
    EXPECT_GT(glm::angle(before * glm::inverse(rotor.localRotation())), 0.1f) << "rotor stands";
    until(c.shownFor - 0.05);
    EXPECT_TRUE(on(heli));
    EXPECT_GT(glm::distance(heli->position(), from), 20) << "it did not fly";
    until(c.shownFor + 0.05);
    EXPECT_FALSE(on(heli));
  }
  // The helicopter of classic level 6 is switched on and off by two zones.
  startLevel(1, 6);
  EXPECT_FALSE(on(gm().helilvl7));
  gm().HeliLvl7Active();
  EXPECT_TRUE(on(gm().helilvl7));
  EXPECT_TRUE(sounding(gm().helilvl7));
  gm().HeliLvl7Deactive();
  EXPECT_FALSE(on(gm().helilvl7));
}

TEST_F(LevelEvents, ScriptedRivalLaunchesRunAndFreezeOnTime) {
  // Classic level 6: the city train, found by its tag, along world +Z for 20 s.
  startLevel(1, 6);
  SceneObject& city = *engine().findWithTag("CityAiMove");
  Rigidbody& cityBody = *city.get<Rigidbody>();
  begin();
  start("Level7MoveAi");
  EXPECT_NEAR(cityBody.velocity.z, 12, 1e-4);
  EXPECT_NEAR(cityBody.velocity.x, 0, 1e-4);
  until(19.95);
  EXPECT_FALSE(cityBody.isKinematic);
  until(20.05);
  EXPECT_TRUE(cityBody.isKinematic);
  const Vec3 cityAt = city.position();
  seconds(1);
  EXPECT_EQ(city.position(), cityAt);

  // Classic level 9: lvl10Ai along its own forward axis for 10 s.
  startLevel(1, 9);
  SceneObject& rival = *gm().lvl10Ai;
  Rigidbody& body = *rival.get<Rigidbody>();
  const Vec3 ahead = rival.forward();
  begin();
  start("Move10");
  EXPECT_NEAR(glm::dot(body.velocity, ahead), 12, 1e-3);
  until(9.95);
  EXPECT_FALSE(body.isKinematic);
  until(10.05);
  EXPECT_TRUE(body.isKinematic);
  // Neither launch warns: no light, no rival sound, no message.
  EXPECT_FALSE(gm().ai_trainM->isPlaying());
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));
}

TEST_F(LevelEvents, SwitchesShowTheirObjectsAndChangeTheWeather) {
  struct Case {
    int mode, index;
    void (GameManger::*op)();
    Ref<SceneObject> GameManger::*object;
    bool shownAfter;
  };
  const Case cases[] = {
      {1, 5, &GameManger::CarsLvl6, &GameManger::carsParent, true},
      {1, 8, &GameManger::CrossSignalLvl9, &GameManger::crossSignalLvl9, true},
      {1, 9, &GameManger::Crossignal10, &GameManger::crossingSignal10, true},
      {1, 1, &GameManger::CrossingSignal01, &GameManger::crossingSignal01, true},
      {2, 8, &GameManger::Rain, &GameManger::rain, true},
      {2, 8, &GameManger::RainFalse, &GameManger::rain, false},
      {1, 9, &GameManger::RainOff, &GameManger::rainAffect, false},
      {1, 6, &GameManger::SnowOn, &GameManger::snowFall, true},
      {1, 8, &GameManger::SandOn, &GameManger::sandStorm, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.mode) + "/" + std::to_string(c.index));
    startLevel(c.mode, c.index);
    if (!c.shownAfter) (gm().*c.object)->setActive(true);
    (gm().*c.op)();
    EXPECT_EQ(on(gm().*c.object), c.shownAfter);
  }
  // The town's cars drive round their block once shown.
  startLevel(1, 5);
  gm().CarsLvl6();
  SceneObject& car = *gm().carsParent->find("Car0");
  const Vec3 at = car.position();
  seconds(2);
  EXPECT_GT(glm::distance(car.position(), at), 10);
  // Classic level 0's car stands until its zone.
  startLevel(1, 0);
  const Vec3 parked = gm().car1->position();
  seconds(1);
  EXPECT_EQ(gm().car1->position(), parked);
  gm().MoveCarLvl1();
  seconds(3);
  EXPECT_GT(glm::distance(gm().car1->position(), parked), 20);
}

TEST_F(LevelEvents, SandOffClearsFogOfAnyOriginAndTheRainOfCargo9EndsInSand) {
  // Classic level 7 starts in snow, whose fog SandOff switches off too.
  startLevel(1, 7);
  ASSERT_TRUE(RenderSettings::current.fog);
  gm().SandOff();
  EXPECT_FALSE(RenderSettings::current.fog);
  EXPECT_FALSE(on(gm().sandStorm));
  EXPECT_TRUE(on(gm().snowCamSnowFall));

  startLevel(2, 9);
  const Color fog = RenderSettings::current.fogColor;
  ASSERT_EQ(RenderSettings::current.skybox, "overcast");
  ASSERT_TRUE(on(gm().snowCamRainEffect));
  EXPECT_FALSE(on(gm().sandStorm));
  gm().RainLevel20Off();
  EXPECT_EQ(RenderSettings::current.skybox, gm().skyboxSimple);
  EXPECT_FALSE(on(gm().snowCamRainEffect));
  EXPECT_TRUE(on(gm().snowCamSandEffect));  // although no sand storm was ever shown
  EXPECT_TRUE(RenderSettings::current.fog);
  EXPECT_EQ(RenderSettings::current.fogColor, fog);
}

TEST_F(LevelEvents, ASkipFreezesTheGateAndTheBackupStartStillOpensIt) {
  startLevel(1, 3);
  GameManger& g = gm();
  begin();
  start("CamBurnCar");
  start("PhatakLvel4");
  until(5);
  g.SkipCutScene();  // pressed while the front camera shows the crossing
  EXPECT_TRUE(hud());
  EXPECT_TRUE(cameraRig());
  until(20);
  EXPECT_FALSE(animating(g.phatakPool));
  EXPECT_TRUE(on(g.redCrossLight));
  EXPECT_TRUE(on(g.hurdle));
  EXPECT_FALSE(on(g.greenCrossLight));
  // The level's second start near the gate is what opens a frozen crossing.
  start("PhatakLvel4");
  until(29.05);
  EXPECT_TRUE(animating(g.phatakPool));
  EXPECT_FALSE(on(g.hurdle));
}

}  // namespace
}  // namespace sw::test
