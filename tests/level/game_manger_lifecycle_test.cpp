// The level lifecycle: start, pause, failure, the revive, leaving, and the HUD operations.
#include <gtest/gtest.h>

#include "core/level_record.h"
#include "driving/on_pointer_downscript.h"
#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/track/path_follower.h"

namespace sw::test {
namespace {

using Lifecycle = LevelTest;

// Starts levels in the gameplay scene and checks what the level controller leaves behind: shown
// panels and objects, time scale, volume, scheduled calls and the active scene. A test picks a
// mode (1 classic, 2 cargo, 0 neither) and an index through startLevel, then calls controller
// methods directly or feeds in a trigger contact. Panels, scene loads and the backing up come
// later than the call, so simulated time has to be advanced before they are checked. Selection,
// countdown, volume and the controller instance are static state. A load replaces the controller,
// so gm() is asked afresh afterwards and an old address serves only for comparison.
TEST_F(Lifecycle, LevelStartShowsTheChosenLevelTrainAndHud) {
  store().setInt("TrainChosen", 4);
  store().setFloat("Sound", 0.3f);
  store().setFloat("Music", 0.6f);
  // Starts from a value other than the expected -1, so the check below can pass only if the level
  // start wrote it.
  Device::sleepTimeout = 0;
  startLevel(1, 0);
  EXPECT_EQ(GameManger::gm.get(), GameManger::instance.get());
  EXPECT_TRUE(shown("/Levels/Classic0"));
  EXPECT_FALSE(shown("/Levels/Classic1"));
  // Walks all six bodies: the chosen one must show and the other five must be hidden, so a start
  // that merely adds the chosen body would fail.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(shown("/TrainBodies/Train" + std::to_string(i)), i == 4) << i;
  EXPECT_TRUE(shown("/Canvas/HUD"));
  EXPECT_TRUE(shown("/CameraRig"));
  EXPECT_EQ(gm().noOfStations, 1);
  EXPECT_DOUBLE_EQ(timeScale(), 1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1);
  EXPECT_EQ(Device::sleepTimeout, -1);
  EXPECT_FLOAT_EQ(gm().btnSound->volume, 0.3f);
  EXPECT_FLOAT_EQ(gm().soundSlider->value, 0.3f);
  EXPECT_FLOAT_EQ(gm().musicSlider->value, 0.6f);
}

TEST_F(Lifecycle, NeitherModeActivatesOnlyTheTrainAndLeavesTheHudHidden) {
  startLevel(0, 0);
  // Indices 0 to 9 cover the ten levels of both modes, so no level of either mode may show.
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(shown("/Levels/Classic" + std::to_string(i)));
    EXPECT_FALSE(shown("/Levels/Cargo" + std::to_string(i)));
  }
  EXPECT_TRUE(shown("/TrainBodies/Train0"));
  EXPECT_FALSE(shown("/Canvas/HUD"));
  EXPECT_FALSE(shown("/CameraRig"));
  EXPECT_EQ(gm().noOfStations, 0);
}

// A load builds the chosen level and its track only; the next level, a restart and a level shown
// by hand (as a script may) build theirs when they come.
TEST_F(Lifecycle, OnlyTheChosenLevelAndItsTrackAreBuiltTheOthersWhenTheyCome) {
  // Tells whether an object's contents have been built yet. The lookup by path finds an object
  // that is still unbuilt, which is what lets the test ask.
  auto built = [&](const std::string& path) { return !obj(path).unbuilt(); };
  startLevel(2, 4);
  EXPECT_TRUE(built("/Levels/Cargo4"));
  EXPECT_TRUE(built("/Tracks/Track15"));
  EXPECT_TRUE(shown("/Levels/Cargo4/Goal"));
  EXPECT_FALSE(built("/Levels/Cargo5"));
  EXPECT_FALSE(built("/Tracks/Track16"));
  EXPECT_FALSE(built("/Tracks/Track0")) << "the train's own start is moved off at once";
  gm().next();
  // next() only requests the load; the new scene and its controller are there once some time has
  // run.
  seconds(0.1);
  EXPECT_EQ(LevelSelection::curren_levelm2, 5);
  EXPECT_TRUE(built("/Levels/Cargo5"));
  EXPECT_TRUE(built("/Tracks/Track16"));
  // The load starts from a fresh scene, so the level that was built a moment ago is unbuilt again.
  EXPECT_FALSE(built("/Levels/Cargo4"));
  EXPECT_EQ(rig().Spline.get(), obj("/Tracks/Track16/Path").get<SplinePath>());
  // Kept for its address alone. The restart replaces the controller, so this pointer must not be
  // dereferenced after it.
  const Behaviour* before = GameManger::instance.get();
  gm().restart();
  seconds(0.1);
  EXPECT_NE(GameManger::instance.get(), before);
  EXPECT_TRUE(shown("/Levels/Cargo5/Goal"));
  // The level controller's references into classic level 4's crossing wait for that level.
  EXPECT_FALSE(gm().redCrossLight1);
  // Activating the level is enough to build it, and building it also fills the references that
  // pointed into it.
  obj("/Levels/Classic4").setActive(true);
  EXPECT_TRUE(built("/Levels/Classic4"));
  EXPECT_EQ(gm().redCrossLight1.get(),
            engine().findObject("/Levels/Classic4/Events/Crossing/Look/Signal/RedLight"));
  EXPECT_TRUE(gm().redCrossLight1);
}

// Every level's start as its record says: the track and its path, the station text and the
// weather's look (the scene's own light is 1.1 and its sky clear).
TEST_F(Lifecycle, EveryLevelStartsAsItsRecordSays) {
  for (int mode = 1; mode <= 2; ++mode)
    for (int index = 0; index <= kLastLevel; ++index) {
      SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(index));
      const LevelRecordResult r = levelRecord(mode, index);
      ASSERT_TRUE(r.record) << r.problem;
      const LevelRecord& rec = *r.record;
      // Render settings are static and outlive a load. Without this reset the fog or sky of the
      // previous level could make the next one pass or fail wrongly.
      RenderSettings::resetCurrent();
      startLevel(mode, index);
      // The record names the path object inside the track, so cutting at the last slash gives the
      // track itself: "/Tracks/Track16/Path" becomes "/Tracks/Track16".
      const std::string track = rec.track.substr(0, rec.track.rfind('/'));
      EXPECT_TRUE(shown(track));
      EXPECT_EQ(rig().Spline.get(), obj(rec.track).get<SplinePath>());
      EXPECT_EQ(gm().totalStations->text, rec.prefix + std::to_string(rec.stations));
      EXPECT_EQ(Timer::levelTime, rec.countdown);
      // Snow and classic rain put the sun out entirely. Cargo rain changes the sky but keeps the
      // sun at 1.1, so it counts as overcast and not as dark.
      const bool dark = rec.weather == Weather::Snow || rec.weather == Weather::RainClassic;
      const bool overcast = dark || rec.weather == Weather::RainCargo;
      EXPECT_FLOAT_EQ(obj("/Sun").get<Light>()->intensity, dark ? 0.0f : 1.1f);
      EXPECT_EQ(RenderSettings::current.skybox, overcast ? "overcast" : "clear");
      EXPECT_TRUE(RenderSettings::current.fog);
      const char* effect = rec.weather == Weather::Snow   ? "/Weather/SnowFall"
                           : rec.weather == Weather::Sand ? "/Weather/SandEffect"
                           : overcast                     ? "/Weather/RainEffect"
                                                          : "";
      // Checks all three effects for each level: the expected one shows and the others stay
      // hidden, and for a weather without an effect all three are hidden.
      for (const char* e : {"/Weather/SnowFall", "/Weather/SandEffect", "/Weather/RainEffect"})
        EXPECT_EQ(shown(e), std::string(effect) == e) << e;
    }
  // Track 2 belongs to no level.
  EXPECT_FALSE(shown("/Tracks/Track2"));
}

TEST_F(Lifecycle, CargoLevelsFromTwoOnKeepTheScenePositionOfTheTrain) {
  startLevel(2, 0);
  EXPECT_EQ(obj("/Train").position(), gm().posArray[7]);
  obj("/Train").setPosition({5, 0, 5});
  // Moves the selection to cargo index 2 without a load. Both the static selection and the
  // controller's own copy are set before SetPositions runs, and the train must then stay at the
  // spot given by hand, whereas index 0 above was placed from posArray[7].
  LevelSelection::selectCargo(2);
  gm().currentLevelscnd = 2;
  gm().SetPositions();
  EXPECT_EQ(obj("/Train").position(), Vec3(5, 0, 5));
}

TEST_F(Lifecycle, PauseStretchesTheCountdownAndScheduledCallsAThousandfold) {
  startLevel(1, 0);
  gm().failed();  // schedules the pre-fail panel 2.2 s on
  gm().Pause();
  EXPECT_TRUE(shown("/Canvas/PausePanel"));
  EXPECT_FALSE(shown("/Canvas/HUD"));
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  EXPECT_DOUBLE_EQ(timeScale(), 0.001);
  const float before = Timer::timeRemaining;
  // At a scale of 0.001 these 100 s amount to 0.1 s of game time, so the countdown loses about 0.1
  // and the pre-fail call, due after 2.2 s, still has about 2.1 s to go.
  seconds(100);
  // A float countdown near 180 s rounds each 1/60000 s step, so allow a fifth either way.
  EXPECT_NEAR(before - Timer::timeRemaining, 0.1f, 0.02f);
  EXPECT_FALSE(shown("/Canvas/PreFail"));
  gm().BackFromPause();
  EXPECT_DOUBLE_EQ(timeScale(), 1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1);
  EXPECT_TRUE(shown("/Canvas/HUD"));
  // With the 0.1 s spent during the pause this makes 2.1 s, just short of the 2.2 s delay; the
  // further 0.2 s below carries it past.
  seconds(2.0);
  EXPECT_FALSE(shown("/Canvas/PreFail"));
  seconds(0.2);
  EXPECT_TRUE(shown("/Canvas/PreFail"));
}

TEST_F(Lifecycle, FailureShowsPreFailThenFailedAndBlocksDoubleEntry) {
  startLevel(1, 5);  // no cut scene holds the train in its first seconds
  // Setting the value with notification runs the slider's handler, so the train really gets under
  // way; the failure then has a moving train to stop.
  drive().speedSlider->setValue(1);
  seconds(3);
  ASSERT_GT(rig().Speed, 1);
  gm().failed();
  EXPECT_FALSE(shown("/Canvas/HUD"));
  EXPECT_EQ(drive().speed, 0);
  EXPECT_EQ(drive().requiredSpeed, 0);
  seconds(2.25);
  EXPECT_TRUE(shown("/Canvas/PreFail"));
  EXPECT_FLOAT_EQ(AudioListener::volume, 1);
  // A blocked call must schedule nothing, so the number of waiting calls is compared before and
  // after.
  const int pending = engine().pendingInvokes();
  gm().failed();  // blocked by the pre-fail panel
  EXPECT_EQ(engine().pendingInvokes(), pending);
  gm().Complete();  // blocked too: the completion sequence ends at once
  // Complete() may be called, but no sequence of that name may still be running on the controller
  // afterwards.
  for (const std::string& running : engine().runningSequenceNames(gm()))
    EXPECT_NE(running, "Completed");
  // 2.25 s and 4.8 s make 7.05 s since the failure, by which time the failed panel has replaced
  // the pre-fail one.
  seconds(4.8);
  EXPECT_TRUE(shown("/Canvas/FailedPanel"));
  EXPECT_FALSE(shown("/Canvas/PreFail"));
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  EXPECT_DOUBLE_EQ(timeScale(), 1);
  EXPECT_NEAR(rig().Speed, 0, 0.01);
  // Serves as a marker: an effective Fail() hides the pre-fail panel, as seen above, so its
  // staying visible shows that the call returned without acting.
  obj("/Canvas/PreFail").setActive(true);
  gm().Fail();  // the failed panel already shows: nothing changes
  EXPECT_TRUE(shown("/Canvas/PreFail"));
  // Back from a failure is a fresh attempt with a train that drives, not a HUD over a dead one.
  gm().BackFromFailed();
  engine().frame();
  engine().frame();
  EXPECT_FALSE(shown("/Canvas/FailedPanel"));
  EXPECT_TRUE(shown("/Canvas/HUD"));
  EXPECT_FLOAT_EQ(AudioListener::volume, 1);
  // The failure had set this to 0; the value 20 shows that the drive can move again.
  EXPECT_FLOAT_EQ(drive().speed, 20);
  drive().speedSlider->setValue(1);
  seconds(2);
  EXPECT_GT(rig().Speed, 1);
}

TEST_F(Lifecycle, SecondFailureInsideThePreFailWindowOnlyReschedules) {
  startLevel(1, 0);
  gm().failed();
  seconds(1);
  gm().failed();
  // This is 7.1 s after the first call but only 6.1 s after the second, so the failed panel seen
  // here comes from the first call. The 1.5 s below takes the second call past its own 7 s.
  seconds(6.1);
  EXPECT_TRUE(shown("/Canvas/FailedPanel"));
  seconds(1.5);  // the second Fail finds the failed panel showing
  EXPECT_TRUE(shown("/Canvas/FailedPanel"));
  EXPECT_FALSE(shown("/Canvas/PreFail"));
}

TEST_F(Lifecycle, HurdleOfferReviveBacksUpAndRewardcheckStays) {
  startLevel(1, 0);
  drive().speedSlider->setValue(1);
  seconds(3);
  auto& hold = *OnPointerDownscript::instance;
  obj("/Levels/Classic0/Hurdle").get<Behaviour>();
  // Run the hurdle's entry as the physics would deliver it.
  TriggerContact contact{&obj("/Train/Car0"), &obj("/Train/Car0")};
  // Calls the detector's handler directly with the front car as the contact, so the test does not
  // depend on driving up to the hurdle.
  for (auto& c : obj("/Levels/Classic0/Hurdle").components())
    if (c->typeName() == "TriggerDetector") c->onTriggerEnter(contact);
  EXPECT_TRUE(hold.buttonPressed);
  EXPECT_FLOAT_EQ(hold.BreakSpeedStrength, 5);
  // The offer is due 3 s after the contact: hidden at 2.9 s, shown at 3.05 s.
  seconds(2.9);
  EXPECT_FALSE(shown("/Canvas/ReviveOffer"));
  seconds(0.15);
  EXPECT_TRUE(shown("/Canvas/ReviveOffer"));
  EXPECT_NEAR(rig().Speed, 0, 1e-3);

  gm().option3();  // no ad service: revived at once
  EXPECT_TRUE(gm().rewardcheck);
  EXPECT_TRUE(drive().revive);
  EXPECT_FALSE(hold.buttonPressed);
  EXPECT_FALSE(shown("/Canvas/ReviveOffer"));
  EXPECT_TRUE(shown("/Train/Car0/SnowCamera"));
  EXPECT_FALSE(shown("/CameraRig"));
  EXPECT_FLOAT_EQ(drive().requiredSpeed, 8);
  // The revive turns the front axle's direction round, so the required speed of 8 carries the
  // train away from the hurdle.
  EXPECT_EQ(rig().headFrontAxle()->direction, PathFollower::Backward);
  // The backing up lasts about 3 s; after it the normal camera and the HUD return and the required
  // speed drops to 0.
  seconds(3.05);
  EXPECT_FALSE(shown("/Train/Car0/SnowCamera"));
  EXPECT_TRUE(shown("/CameraRig"));
  EXPECT_TRUE(shown("/Canvas/HUD"));
  EXPECT_TRUE(shown("/Canvas/HUD/ReverseButton"));
  EXPECT_EQ(drive().requiredSpeed, 0);
  // The revive flag outlasts the movement itself and clears only within the next 2 s.
  EXPECT_TRUE(drive().revive);
  seconds(2);
  EXPECT_FALSE(drive().revive);

  // A later fail event backs up again without an offer; the crash never sounds.
  gm().failed();
  EXPECT_TRUE(shown("/Train/Car0/SnowCamera"));
  // An ordinary failure shows its panel after about 7 s, so 7.5 s without one proves that this
  // call took the revive path.
  seconds(7.5);
  EXPECT_FALSE(shown("/Canvas/FailedPanel"));
  EXPECT_TRUE(gm().rewardcheck);

  // Declining a later offer clears it and fails for real.
  gm().skip();
  EXPECT_FALSE(gm().rewardcheck);
  seconds(7.1);
  EXPECT_TRUE(shown("/Canvas/FailedPanel"));
}

TEST_F(Lifecycle, CountdownEndAfterAReviveIsAnOrdinaryFailure) {
  startLevel(1, 0);
  gm().rewardcheck = true;
  // Under the revive offer the countdown stands still; it runs out once the offer is gone.
  obj("/Canvas/ReviveOffer").setActive(true);
  engine().frame();
  Timer::timeRemaining = 0.01f;
  // Two seconds would use up the remaining 0.01 s many times over, so an unchanged value shows
  // that the countdown is held.
  seconds(2);
  EXPECT_FLOAT_EQ(Timer::timeRemaining, 0.01f);
  EXPECT_TRUE(gm().rewardcheck);
  obj("/Canvas/ReviveOffer").setActive(false);
  seconds(0.1);
  // Running out of time clears the revive flag first. Were it still set, the failure would back
  // the train up, as in the hurdle test, and the failed panel would not come.
  EXPECT_FALSE(gm().rewardcheck);
  EXPECT_FALSE(Timer::timerIsRunning);
  seconds(7.1);
  EXPECT_TRUE(shown("/Canvas/FailedPanel"));
}

TEST_F(Lifecycle, BreakTakesFiveOffTheSpeedOnlyWithTheThrottleUp) {
  startLevel(1, 0);
  auto* clip = obj("/Sounds/Brake").get<AudioSource>();
  // Chosen below the 5 that a brake press takes off: 2 - 5 would be -3, and the result must stop
  // at 0.
  rig().Speed = 2;
  // Raises the throttle without running the slider's handler, so the speed set above is not
  // disturbed before Break() reads the slider.
  drive().speedSlider->setValueWithoutNotify(0.5f);
  const Vec3 at = obj("/Train").position();
  gm().Break();
  EXPECT_FLOAT_EQ(rig().Speed, 0);  // never below standing
  EXPECT_EQ(drive().speedSlider->value, 0);
  engine().frame();
  EXPECT_EQ(obj("/Train").position(), at) << "a stopped train's cars stay where they are";
  EXPECT_GE(clip->oneShotCount(), 1);
  // The first press left the throttle at 0, so this one must leave the speed at 2, though the
  // brake sound still plays.
  rig().Speed = 2;
  gm().Break();
  EXPECT_FLOAT_EQ(rig().Speed, 2);
  EXPECT_GE(clip->oneShotCount(), 2);
}

TEST_F(Lifecycle, StationCounterAndCoinLabels) {
  startLevel(1, 0);
  // The argument is the station's number and not an increment: 3 gives a count of 3 although no
  // station was reached before.
  gm().StationReached(3);
  EXPECT_EQ(gm().reached_Stations, 3);
  EXPECT_EQ(gm().stationNO->text, "3");
  // The label takes the stored total on the next frame, without a call to the controller.
  store().setInt("TotalScore", 4321);
  engine().frame();
  EXPECT_EQ(obj("/Canvas/HUD/Coins/Value").get<Text>()->text, "4321");
}

TEST_F(Lifecycle, SoundButtonSetsTheMasterVolumeFromTheSlider) {
  startLevel(1, 0);
  // Moved without notification, so only the button call below can bring the master volume from 1
  // to 0.25.
  gm().soundSlider->setValueWithoutNotify(0.25f);
  gm().SoundBtnHud();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
}

TEST_F(Lifecycle, TrainPreHoldsAndTrainPostReleasesTheHudBrake) {
  startLevel(1, 0);
  gm().trainPre();
  auto& brake = *obj("/Brakes/BreakTrigger").get<BrakeHold>();
  EXPECT_TRUE(brake.buttonPressed);
  EXPECT_FLOAT_EQ(brake.BreakSpeedStrength, 5);
  EXPECT_FLOAT_EQ(brake.BreakAccelerationStrength, 5);
  gm().trainPost();
  EXPECT_FALSE(brake.buttonPressed);
  EXPECT_FLOAT_EQ(brake.BreakSpeedStrength, 1);
  EXPECT_FLOAT_EQ(drive().acceleration, 0.05f);
}

// One row of the table below: the level that is started and what next() must leave behind. A null
// scene means that the controller must also stay the same object.
struct NextCase {
  int mode, index;
  const char* scene;  // scene after the load, nullptr when none loads
  int indexAfter;
};

TEST_F(Lifecycle, NextRaisesTheIndexAndLoadsTheNextScene) {
  // Index 9 is the last of a mode, so next() raises it to 10 and goes to the splash; smaller
  // indices load the gameplay scene again. With neither mode chosen nothing is raised or loaded.
  const NextCase cases[] = {{1, 3, "Train simulation", 4},
                            {1, 9, "Splash", 10},
                            {2, 9, "Splash", 10},
                            {2, 0, "Train simulation", 1},
                            {0, 0, nullptr, 0}};
  for (const NextCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.index));
    // The selection is static, so an index raised by the previous row would otherwise carry over.
    LevelSelection::reset();
    startLevel(c.mode, c.index);
    Behaviour* before = GameManger::instance.get();
    gm().next();
    seconds(0.1);
    // Each mode has its own index. The row without a mode reads the classic one, which must still
    // be 0.
    const int idx = c.mode == 2 ? LevelSelection::curren_levelm2 : LevelSelection::currentLevelM1;
    EXPECT_EQ(idx, c.indexAfter);
    if (c.scene) {
      EXPECT_EQ(engine().activeScene()->name, c.scene);
      EXPECT_NE(GameManger::instance.get(), before);
    } else {
      EXPECT_EQ(GameManger::instance.get(), before);
    }
  }
}

TEST_F(Lifecycle, RestartReloadsAndHomeGoesToTheSplash) {
  startLevel(1, 0);
  Behaviour* first = GameManger::instance.get();
  // Pausing first puts the time scale at 0.001, so the checks for 1 show that restart() and Home()
  // undo it.
  gm().Pause();
  gm().restart();
  seconds(0.05);
  EXPECT_EQ(engine().activeScene()->name, "Train simulation");
  EXPECT_NE(GameManger::instance.get(), first);
  EXPECT_DOUBLE_EQ(timeScale(), 1);
  gm().Pause();
  gm().Home();
  // Checked before any time runs: Home() itself restores the scale and does not leave it to the
  // splash scene.
  EXPECT_DOUBLE_EQ(timeScale(), 1);
  seconds(0.1);
  EXPECT_EQ(engine().activeScene()->name, "Splash");
  EXPECT_FALSE(GameManger::gm);
}

}  // namespace
}  // namespace sw::test
