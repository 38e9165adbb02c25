// The level sequences observed in the running gameplay scene: the timelines of every camera
// shot, cut scene and the camera tour, the skip button, the front camera, and their edge cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "driving/break_trigger.h"
#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace sw::test {
namespace {

// What the player sees and feels at one moment of a sequence.
struct Look {
  std::string camera;  // the drawn camera's object name, "gameplay" for the gameplay rig
  bool hud = true;
  bool skip = false;
  bool held = false;
};

std::ostream& operator<<(std::ostream& o, const Look& l) {
  return o << "{" << l.camera << (l.hud ? ", hud" : ", no hud") << (l.skip ? ", skip" : "")
           << (l.held ? ", held" : ", free") << "}";
}
bool operator==(const Look& a, const Look& b) {
  return a.camera == b.camera && a.hud == b.hud && a.skip == b.skip && a.held == b.held;
}

class LevelSequences : public LevelTest {
 protected:
  int mode = 0, index = -1;

  void level(int m, int i) {
    if (m == mode && i == index) return;
    mode = m;
    index = i;
    startLevel(m, i);
  }
  bool isUnder(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
      if (o == root) return true;
    return false;
  }
  std::string camera() {
    Camera* c = Camera::current();
    if (!c) return "(none)";
    if (isUnder(&c->object(), gm().cam[3].get())) return "gameplay";
    return c->object().name;
  }
  Look look() {
    return {camera(), gm().gamePlayPanel->activeSelf(), gm().skipBtn->activeSelf(),
            BreakTrigger::instance->buttonPressed};
  }
  // Runs to just after `t` seconds from the start of the sequence (a wait ends on the first
  // frame after it has passed, so two frames are enough).
  void runTo(double start, double t) {
    while (engine().clock().time < start + t + 2.5 * Clock::kFrame) engine().frame();
  }
  void call(const std::string& op) {
    const OpInfo* info = gm().type()->op(op);
    ASSERT_NE(info, nullptr) << "GameManger has no operation " << op;
    callOp(gm(), *info, {});
  }
  struct Sample {
    double t;
    Look want;
  };
  // Starts a sequence by its operation and compares what shows just after each step boundary,
  // and a tenth of a second before it (still the look of the step before); returns the game
  // time it started at.
  double expectTimeline(const std::string& op, const std::vector<Sample>& samples) {
    const double start = engine().clock().time;
    call(op);
    for (size_t i = 0; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      if (i > 0) {
        runTo(start, s.t - 0.1);
        EXPECT_EQ(look(), samples[i - 1].want) << op << " just before " << s.t << " s";
        runTo(start, s.t);
      }
      EXPECT_EQ(look(), s.want) << op << " at " << s.t << " s";
    }
    return start;
  }
};

// The camera shots of the level tables: zone, first camera for 2 s, second camera for its
// length, where the HUD goes; CamLvl5 and CamLvl6 split the second camera's time 1 s + 5 s.
struct ShotCase {
  const char* starter;
  int mode, index;
  const char* zone;
  const char* first;
  const char* second;  // nullptr: the first is the only camera, for `length`
  double length;
  bool hudAtOpening;
};

constexpr ShotCase kShots[] = {
    {"CamLvl2Action", 1, 1, "camTrigger", "camera2Lvl2", "cameraLvl2", 7, false},
    {"CamLvl3Action", 1, 2, "camTrigger2", "cameraLvl3", "camera2Lvl3", 7, false},
    {"CamLvl4Action", 1, 3, "camTrigger3", "cameraLvl4", "camera2Lvl4", 5, false},
    {"CamLvl5Action", 1, 4, "camTrigger4", "cameraLvl5", "camera2Lvl5", 6, true},
    {"CamLvl6Action", 1, 5, "camTrigger5", "cameraLvl6", "camera2Lvl6", 6, true},
    {"CamLvl6Action1", 1, 5, "camTrigger6", "camera01Lvl6", "camera02Lvl6", 7, false},
    {"CamLvl7Action", 1, 6, "camTrigger7", "cameraLevel7", "camera2Level7", 5, true},
    {"CamLvl7Action1", 1, 6, "cam1Trigger7", "camera1Level7", "camera3Level7", 5, true},
    {"CamLvl8Action", 1, 7, "camTrigger8", "cameraLevel8", "camera2Level8", 5, true},
    {"Cam1Lvl8Action", 1, 7, "cam1Trigger8", "camera3Level8", "camera4Level8", 5, true},
    {"CamLvl9Action", 1, 8, "camTrigger9", "cameraLvl9", "camera2Lvl9", 7, true},
    {"Cam1Lvl9Action", 1, 8, "cam1Trigger9", "camera3Lvl9", nullptr, 7, true},
    {"CamLvl10Action", 1, 9, "camTrigger10", "cameraLvl10", "camera2Lvl10", 5, false},
    {"Cam1Lvl10Action", 1, 9, "cam2Trigger10", "camera3Lvl10", "camera4Lvl10", 5, false},
    {"CamLvl11Action", 2, 0, "camTrigger11", "cameraLvl11", "camera1Lvl11", 7, false},
    {"CamLvl12Action", 2, 1, "camTrigger12", "cameraLvl12", "camera1Lvl12", 7, false},
    {"CamLvl13Action1", 2, 2, "camTrigger13", "cameraLvl13", "camera1Lvl13", 7, false},
    {"CamLvl13Action2", 2, 2, "cam1Trigger13", "camera2Lvl13", "camera3Lvl13", 7, false},
    {"CamLvl14Action1", 2, 3, "camTrigger14", "cameraLvl14", "camera1Lvl14", 7, false},
    {"CamLvl14Action2", 2, 3, "cam1Trigger14", "camera2Lvl14", "camera3Lvl14", 7, false},
    {"CamLvl17Action1", 2, 6, "cam1Trigger17", "cameraLvl17", "camera1Lvl17", 7, false},
    {"CamLvl17Action2", 2, 6, "cam2Trigger17", "camera2Lvl17", "camera3Lvl17", 7, false},
    {"CamLvl17Action3", 2, 6, "cam3Trigger17", "camera4Lvl17", "camera5Lvl17", 7, false},
    {"CamLvl18Action", 2, 7, "camTrigger18", "cameraLvl18", "camera1Lvl18", 7, false},
    {"CamLvl19Action", 2, 8, "camTrigger19", "cameraLvl19", "camera1Lvl19", 7, false},
    {"CamLvl19Action1", 2, 8, "cam1Trigger19", "camera2Lvl19", "camera3Lvl19", 7, false},
    {"CamLvl20Action", 2, 9, "camTrigger20", "cameraLvl20", "camera1Lvl20", 7, false},
    {"CamLvl20Action1", 2, 9, "cam1Trigger20", "camera2Lvl20", "camera3Lvl20", 7, false},
};

TEST_F(LevelSequences, EveryCameraShotRunsAsItsTableRowSays) {
  for (const ShotCase& c : kShots) {
    level(c.mode, c.index);
    const bool split =
        std::string(c.starter) == "CamLvl5Action" || std::string(c.starter) == "CamLvl6Action";
    const double end = c.second ? 2 + c.length : c.length;
    std::vector<Sample> samples = {{0, {c.first, !c.hudAtOpening && c.second, false, true}}};
    if (c.second) samples.push_back({2, {c.second, false, false, true}});
    if (split) samples.push_back({3, {c.second, false, false, true}});
    samples.push_back({end, {"gameplay", true, false, false}});
    const double start = expectTimeline(c.starter, samples);
    SceneObject& zone = *gm().sequenceObjects.at(c.zone);
    EXPECT_FALSE(zone.get<Collider>()->enabled()) << c.zone << " still fires";
    EXPECT_FALSE(gm().sequenceObjects.at(c.first)->activeSelf()) << c.first;
    if (c.second) {
      EXPECT_FALSE(gm().sequenceObjects.at(c.second)->activeSelf()) << c.second;
    }
    if (std::string(c.starter) == "CamLvl5Action") {
      // The helicopter comes 3 s in and flies on for 9 s of driving after the restore.
      SceneObject& heli = *gm().sequenceObjects.at("helicopter");
      EXPECT_TRUE(heli.activeSelf());
      runTo(start, end + 8.9);
      EXPECT_TRUE(heli.activeSelf());
      engine().run(0.2);
      EXPECT_FALSE(heli.activeSelf());
    }
    EXPECT_EQ(engine().runningSequences(gm()), 0) << c.starter;
  }
}

// The cut scenes of the level tables: opening camera and wait, the second step's camera and
// wait, and when the skip button shows; the restore takes 2 s more before the closing.
struct CutCase {
  const char* sequence;
  int mode, index;
  const char* first;
  double firstWait;
  const char* second;  // nullptr: the first camera stays
  double secondWait;   // 0: no second step
  char skip;           // '2' from the second step, 'O' from the opening, 'N' never
  double hiddenEarly;  // the camera goes this long before the restore
};

constexpr CutCase kCuts[] = {
    {"CutScene01", 1, 0, "cutCam1Lvl1", 2, "cutCam2Lvl1", 5, '2', 0},
    {"CutScene02", 1, 1, "cutCam1Lvl2", 2, "cutCam2Lvl2", 2, '2', 0},
    {"CutScene002", 1, 1, "cam1Lvl2", 2, "cam2Lvl2", 4, 'N', 0},
    {"CutScene03", 1, 2, "cutCam1Lvl3", 2, "cutCam2Lvl3", 3, '2', 0},
    {"CutScene04", 1, 3, "cutCam1Lvl4", 2, "cutCam2Lvl4", 5, '2', 0},
    {"CutScene05", 1, 4, "cutCam1Lvl5", 2, "cutCam2Lvl5", 5, '2', 0},
    {"CutScene2Mode01", 2, 0, "cutCamLvl11", 1, nullptr, 4, '2', 0},
    {"CutScene3Mode01", 2, 1, "cutCamLvl12", 1, nullptr, 6, '2', 1},
    {"CutScene4Mode01", 2, 2, "cutCamLvl13", 1, nullptr, 4, '2', 0},
    {"CutScene5Mode01", 2, 3, "cutCamLvl14", 1, nullptr, 4, '2', 0},
    {"CutScene6Mode01", 2, 4, "cutCamLvl15", 1, nullptr, 4, '2', 0},
    {"CutScene7Mode01", 2, 5, "cutCamLvl16", 1, nullptr, 5, '2', 0},
    {"CutScene8Mode01", 2, 6, "cutCamLvl17", 1, nullptr, 5, '2', 0},
    {"CutScene9Mode01", 2, 7, "cutCamLvl18", 1, nullptr, 5, '2', 0},
    {"CutScene10Mode01", 2, 8, "cutCamLvl19", 1, nullptr, 5, '2', 0},
    {"CutScene11Mode01", 2, 9, "cutCamLvl20", 4.5, nullptr, 0, 'O', 0},
};

TEST_F(LevelSequences, EveryCutSceneRunsAsItsTableRowSays) {
  for (const CutCase& c : kCuts) {
    level(c.mode, c.index);
    const char* second = c.second ? c.second : c.first;
    const double restore = c.firstWait + c.secondWait + c.hiddenEarly;
    std::vector<Sample> samples = {{0, {c.first, false, c.skip == 'O', true}}};
    if (c.secondWait > 0) samples.push_back({c.firstWait, {second, false, c.skip != 'N', true}});
    if (c.hiddenEarly > 0)
      samples.push_back({c.firstWait + c.secondWait, {"gameplay", false, true, true}});
    samples.push_back({restore, {"gameplay", true, false, false}});
    const double start = expectTimeline(c.sequence, samples);
    SceneObject& sound = *gm().sound;
    EXPECT_TRUE(sound.activeSelf()) << c.sequence;
    // Underneath the cut-scene camera the gameplay camera was shown all along.
    EXPECT_TRUE(gm().cam[3]->activeSelf());
    runTo(start, restore + 2);
    EXPECT_FALSE(sound.activeSelf()) << c.sequence;
    EXPECT_TRUE(gm().bgMusic->isPlaying()) << c.sequence;
    EXPECT_EQ(gm().sequencesFinished().back(), c.sequence);
  }
}

TEST_F(LevelSequences, TheCameraTourShowsThreeViewsWhileTheTrainRunsOnWithoutItsHud) {
  level(1, 5);
  drive().speedSlider->setValue(0.5f);
  seconds(4);
  ASSERT_GT(rig().Speed, 5);
  const double start = expectTimeline("CutSceneCamPos", {{0, {"CutCam0", false, false, false}},
                                                         {2, {"CutCam1", false, true, false}},
                                                         {4, {"CutCam2", false, true, false}},
                                                         {12.9, {"CutCam2", false, true, false}},
                                                         {13, {"gameplay", true, false, false}}});
  EXPECT_TRUE(gm().sound->activeSelf());
  EXPECT_NEAR(rig().Speed, 10, 0.5);  // still at the throttle the player had set
  runTo(start, 15);
  EXPECT_FALSE(gm().sound->activeSelf());
}

TEST_F(LevelSequences, SkipReturnsTheDriversViewButLeavesTheTrainHeldUntilTheBrakeIsUsed) {
  level(1, 0);
  call("CutScene01");
  seconds(3);  // in the second shot
  ASSERT_TRUE(gm().skipBtn->activeSelf());
  SceneObject& second = *gm().sequenceObjects.at("cutCam2Lvl1");
  ASSERT_TRUE(gm().skipBtn->get<Button>()->click());
  EXPECT_EQ(look(), (Look{"gameplay", true, false, true}));
  EXPECT_TRUE(second.activeSelf());  // the last enabled camera: only its camera is off
  EXPECT_FALSE(second.get<Camera>()->enabled());
  EXPECT_EQ(engine().runningSequences(gm()), 0);
  // The cut scene's music goes with it; no other closing step runs.
  EXPECT_FALSE(gm().sound->activeInHierarchy());
  EXPECT_FALSE(gm().sound->get<AudioSource>()->isPlaying());

  drive().speedSlider->setValue(1);
  seconds(3);
  EXPECT_EQ(rig().Speed, 0);
  EXPECT_EQ(gm().sequencesFinished().size(), 0u);
  BreakTrigger& brake = *BreakTrigger::instance;
  brake.OnPointerDown();
  seconds(0.1);
  brake.OnPointerUp();
  EXPECT_FLOAT_EQ(drive().acceleration, 0.05f);
  seconds(2);
  EXPECT_GT(rig().Speed, 3);
}

TEST_F(LevelSequences, SkipNeverStopsTheCompletionThatPaysAndSaves) {
  level(1, 0);
  store().setInt("TotalScore", 0);
  call("CutScene01");
  seconds(2.5);
  gm().Complete();  // the goal reached while the cut scene still runs
  seconds(0.5);
  gm().SkipCutScene();
  seconds(2);
  EXPECT_TRUE(shown("/Canvas/CompletePanel"));
  EXPECT_TRUE(gm().completionCredited());
  EXPECT_GT(store().getInt("TotalScore"), 0);
  EXPECT_EQ(store().getInt("CurrentLevel"), 1);
  EXPECT_FALSE(gm().sequencesFinished().size());  // the cut scene itself was cut
}

TEST_F(LevelSequences, ACutSceneOrTourPlaysAtMostOnceALevelAndOnlyWhileItIsPlaying) {
  level(1, 0);
  log::Capture capture;
  gm().Pause();
  call("CutScene01");  // not while paused: it can still play later
  gm().BackFromPause();
  call("CutScene01");
  seconds(1);
  call("CutScene01");  // while the first runs
  EXPECT_EQ(engine().runningSequences(gm()), 1);
  seconds(12);
  call("CutScene01");  // after it ended
  call("CutSceneCamPos");
  call("CutSceneCamPos");
  seconds(20);
  EXPECT_EQ(gm().sequencesStarted(), (std::vector<std::string>{"CutScene01", "CutSceneCamPos"}));
  EXPECT_EQ(gm().sequencesFinished(), gm().sequencesStarted());
  EXPECT_EQ(capture.count("already played in this level"), 3);
  EXPECT_EQ(capture.count("not started: the level is not playing"), 1);
}

TEST_F(LevelSequences, ASecondEntryIntoAShotsZoneStartsNothing) {
  level(1, 1);
  SceneObject& zone = *gm().sequenceObjects.at("camTrigger");
  // A body carrying the train's tag, moved into the zone as the train would be.
  SceneObject& probe = engine().createObject("Probe");
  probe.tag = "SpeedLimiter";
  probe.add<Rigidbody>()->isKinematic = true;
  probe.add<BoxCollider>()->setSize({2, 2, 2});
  probe.setPosition(zone.position() + Vec3(0, 500, 0));
  seconds(0.1);
  for (int entry = 0; entry < 2; ++entry) {
    probe.setPosition(zone.position() + Vec3(0, 1, 0));
    seconds(0.1);
    probe.setPosition(zone.position() + Vec3(0, 500, 0));
    seconds(10);
  }
  EXPECT_EQ(gm().sequencesStarted(), std::vector<std::string>{"CamLvl2"});
  EXPECT_EQ(gm().sequencesFinished(), std::vector<std::string>{"CamLvl2"});
}

TEST_F(LevelSequences, PausingStretchesAShotAThousandfoldAndResumingGoesOn) {
  level(1, 1);
  const double start = engine().clock().time;
  call("CamLvl2Action");
  runTo(start, 2.5);  // half a second into the 7-second second camera
  gm().Pause();
  for (int i = 0; i < 3000; ++i) engine().frame(1.0);  // 3000 s of real time: 3 s of the shot
  EXPECT_EQ(look().camera, "cameraLvl2");
  gm().BackFromPause();
  seconds(3.4);
  EXPECT_EQ(look().camera, "cameraLvl2");
  seconds(0.2);
  EXPECT_EQ(look(), (Look{"gameplay", true, false, false}));
}

TEST_F(LevelSequences, TheCountdownRunsOnDuringACutScene) {
  level(1, 0);
  const float before = Timer::timeRemaining;
  call("CutScene01");
  seconds(7);
  EXPECT_NEAR(before - Timer::timeRemaining, 7, 0.1);
  EXPECT_TRUE(Timer::timerIsRunning);
}

TEST_F(LevelSequences, TheFrontCameraSwitchesTwiceOnOnceOffReturnsTheGameplayCamera) {
  level(1, 0);
  gm().FrontCamActive();
  gm().FrontCamActive();
  EXPECT_EQ(camera(), "SnowCamera");
  EXPECT_FALSE(gm().cam_btn->activeSelf());
  EXPECT_FALSE(gm().cam[3]->activeSelf());
  gm().FrontCamDeactive();
  EXPECT_EQ(camera(), "gameplay");
  EXPECT_TRUE(gm().cam_btn->activeSelf());
  EXPECT_FALSE(gm().snowCamera->activeSelf());
  EXPECT_TRUE(gm().gamePlayPanel->activeSelf());
}

TEST_F(LevelSequences, AShotWithAMissingCameraDoesNotStartAndNamesTheField) {
  level(1, 1);
  gm().sequenceObjects.at("cameraLvl2") = nullptr;
  log::Capture capture;
  call("CamLvl2Action");
  EXPECT_EQ(look(), (Look{"gameplay", true, false, false}));
  EXPECT_TRUE(gm().sequenceObjects.at("camTrigger")->get<Collider>()->enabled());
  EXPECT_EQ(capture.count("missing reference 'cameraLvl2' in sequence CamLvl2"), 1);
}

}  // namespace
}  // namespace sw::test
