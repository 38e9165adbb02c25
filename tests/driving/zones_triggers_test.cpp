// The track zones: warning notice, stay zones, hurdles, doors, checkpoints, stations and failures.
#include <gtest/gtest.h>

#include "../level/level_fixture.h"
#include "driving/check_point.h"
#include "driving/failed.h"
#include "driving/on_pointer_downscript.h"
#include "driving/stations_check.h"
#include "driving/train_col.h"
#include "driving/trigger_detector.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "services/audio_manager.h"

namespace sw::test {
namespace {

// Zone callbacks are called by hand with made-up contacts, so no train has to be driven there; the
// last two tests let the physics deliver them instead. Wired events are observed through
// StationReached, whose argument ends up in reached_Stations.
class Zones : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    startLevel(1, 0);
  }
  /// A contact as the physics reports it, from an object with the given tag.
  TriggerContact from(const std::string& tag) {
    // A new object is made on each call, so two contacts with the same tag still come from two
    // different objects. Both members of the contact point to it, so the tag reads the same
    // through either.
    SceneObject& o = engine().createObject("Other" + tag);
    o.tag = tag;
    return {&o, &o};
  }
  /// Wires an event field of a component from scene-data JSON.
  void wire(Behaviour& b, const std::string& field, const json& calls) {
    // The name must be a registered field of the component's type, because the lookup result is
    // dereferenced at once.
    setFieldFromJson(b, *b.type()->field(field), calls);
  }
  // Each event gets its own number, so the value left in reached_Stations tells which one fired: 2
  // for the doors opening, 3 for their closing.
  json reached(int k) {
    return json::array(
        {{{"target", "/GameManager"}, {"op", "GameManger.StationReached"}, {"arg", k}}});
  }
  /// A new zone under the level root with the given kind flags and tag.
  TriggerDetector& detector(bool hurdle, bool stay, const std::string& tag = "") {
    SceneObject& o = engine().createObject("Zone", &obj("/Levels/Classic0"));
    o.tag = tag;
    auto* td = o.add<TriggerDetector>();
    td->IsHurdle = hurdle;
    td->is_Stay = stay;
    return *td;
  }
};

TEST_F(Zones, WarningZoneShowsStationAheadAndClosesItLater) {
  auto& col = *obj("/Train/Car0").get<TrainCol>();
  col.onTriggerEnter(from("warningBreak"));
  EXPECT_TRUE(shown("/Canvas/HUD/MessageBox"));
  EXPECT_EQ(gm().messageTxt->text, "Station Ahead");
  // The notice lasts 2.5 s from the entry: it must still stand at 2.4 s and be gone at 2.55 s.
  seconds(2.4);
  EXPECT_TRUE(shown("/Canvas/HUD/MessageBox"));
  seconds(0.15);
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));

  // Already showing: the old text stays, but the line still closes 2.5 s later.
  gm().messageBox->setActive(true);
  gm().messageTxt->text = "TRAIN CROSSING";
  col.onTriggerEnter(from("warningBreak"));
  EXPECT_EQ(gm().messageTxt->text, "TRAIN CROSSING");
  seconds(2.55);
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));

  // The box is hidden at this point, so a reaction to an object with another tag would show up
  // here.
  col.onTriggerEnter(from("Untagged"));
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));
}

TEST_F(Zones, StayZoneHidesTheMessageEveryStepAndFiresItsEvent) {
  auto& stay = *obj("/Levels/Classic0/StopZone1").get<TriggerDetector>();
  wire(stay, "event8", reached(7));
  // The box is opened first, otherwise the check that the zone hides it would pass without the
  // zone doing anything.
  gm().messageBox->setActive(true);
  stay.onTriggerStay(from("SpeedLimiter"));
  EXPECT_FALSE(shown("/Canvas/HUD/MessageBox"));
  EXPECT_EQ(gm().reached_Stations, 7);
}

// Each flag shuts off the other's behaviour: on entry no brake is pressed and no offer is
// scheduled, and on stay the box is left open and event8 does not fire.
TEST_F(Zones, HurdleAndStayTogetherDoNothing) {
  TriggerDetector& both = detector(true, true);
  wire(both, "event8", reached(5));
  gm().messageBox->setActive(true);
  both.onTriggerEnter(from("SpeedLimiter"));
  both.onTriggerStay(from("SpeedLimiter"));
  EXPECT_FALSE(OnPointerDownscript::instance->buttonPressed);
  EXPECT_TRUE(shown("/Canvas/HUD/MessageBox"));
  EXPECT_EQ(gm().reached_Stations, 0);
  // A hurdle's offer comes 3 s after the entry, so 3.2 s is long enough to prove that none was
  // scheduled.
  seconds(3.2);
  EXPECT_FALSE(shown("/Canvas/ReviveOffer"));
}

TEST_F(Zones, EachHurdleEntryMakesItsOwnOffer) {
  auto& hurdle = *obj("/Levels/Classic0/Hurdle").get<TriggerDetector>();
  // The entries come at 0 s and 1 s, so their offers are due at 3 s and 4 s of game time. The wait
  // below ends at 3.1 s, when only the first is due.
  hurdle.onTriggerEnter(from("SpeedLimiter"));
  seconds(1);
  hurdle.onTriggerEnter(from("SpeedLimiter"));
  seconds(2.1);
  EXPECT_TRUE(shown("/Canvas/ReviveOffer"));
  // Skipping closes the first offer and lets game time run again, which the second one still needs
  // for its remaining second.
  gm().skip();
  EXPECT_FALSE(shown("/Canvas/ReviveOffer"));
  // The game stood still under the first offer: the second comes a game second later.
  seconds(1.1);
  EXPECT_TRUE(shown("/Canvas/ReviveOffer"));  // the second entry's offer
}

TEST_F(Zones, DoorControlTogglesAndFiresOpenThenClose) {
  TriggerDetector& doors = detector(false, false);
  // Two images already on the HUD serve as the door pictures; each switch shows one and hides the
  // other.
  doors.doorOpen = obj("/Canvas/HUD/LeftImg").get<Image>();
  doors.doorClose = obj("/Canvas/HUD/RightImg").get<Image>();
  wire(doors, "attachedEvent2", reached(2));
  wire(doors, "attachedEvent3", reached(3));
  doors.DoorSwitchFunc();
  EXPECT_TRUE(doors.doorSwitch);
  EXPECT_TRUE(shown("/Canvas/HUD/LeftImg"));
  EXPECT_FALSE(shown("/Canvas/HUD/RightImg"));
  EXPECT_EQ(gm().reached_Stations, 2);
  doors.DoorSwitchFunc();
  EXPECT_FALSE(doors.doorSwitch);
  EXPECT_FALSE(shown("/Canvas/HUD/LeftImg"));
  EXPECT_TRUE(shown("/Canvas/HUD/RightImg"));
  EXPECT_EQ(gm().reached_Stations, 3);
}

TEST_F(Zones, DetectorZoneShowsTheBranchSliderFiveSecondsAfterTheTrainLeaves) {
  // The zone's own tag decides here, not that of the object leaving: the second half repeats the
  // same exit from a zone tagged otherwise and gets no slider.
  TriggerDetector& det = detector(false, false, "SpeedDetector");
  det.sliderLeftRight = &obj("/Canvas/HUD/BranchSlider");
  obj("/Canvas/HUD/BranchSlider").setActive(false);
  det.onTriggerExit(from("SpeedLimiter"));
  seconds(4.9);
  EXPECT_FALSE(shown("/Canvas/HUD/BranchSlider"));
  seconds(0.15);
  EXPECT_TRUE(shown("/Canvas/HUD/BranchSlider"));

  TriggerDetector& plain = detector(false, false, "Untagged");
  plain.sliderLeftRight = &obj("/Canvas/HUD/BranchSlider");
  // The first half left the slider visible, so it has to be hidden again before its absence can
  // mean anything.
  obj("/Canvas/HUD/BranchSlider").setActive(false);
  plain.onTriggerExit(from("SpeedLimiter"));
  seconds(5.2);
  EXPECT_FALSE(shown("/Canvas/HUD/BranchSlider"));
}

TEST_F(Zones, CreatedZoneFiresItsCreationEvent) {
  SceneObject& o = engine().createObject("Fresh", &obj("/Levels/Classic0"));
  // The object stays inactive while the component is added, so that the event can be wired before
  // the creation hook runs. Activation then fires it within the same call, with no frame in
  // between.
  o.setActive(false);
  auto* td = o.add<TriggerDetector>();
  wire(*td, "attachedEvent5", reached(4));
  o.setActive(true);
  EXPECT_EQ(gm().reached_Stations, 4);
  // The shared instance moves to the newest zone, although the level already holds others.
  EXPECT_EQ(TriggerDetector::instance.get(), td);
}

TEST_F(Zones, CheckPointSoundsOnceAndRemovesItsHolder) {
  SceneObject& zone = obj("/Levels/Classic0/CheckPoint1/Zone");
  auto& cp = *zone.get<CheckPoint>();
  cp.onTriggerEnter(from("TrainCar"));
  EXPECT_TRUE(shown("/Levels/Classic0/CheckPoint1"));
  cp.onTriggerEnter(from("SpeedLimiter"));
  EXPECT_FALSE(shown("/Levels/Classic0/CheckPoint1"));
  // Heard to its end: the sound service plays it, not the source hidden with the holder.
  EXPECT_EQ(AudioManager::_instance->eventsAudioSource->oneShotCount(), 1);
  // Only the zone's direct parent is removed; going one step further up would take the whole level
  // with it.
  EXPECT_TRUE(shown("/Levels/Classic0"));
}

TEST_F(Zones, FailureZonesReactToThePlayersTrainOnly) {
  auto& fail = *obj("/Levels/Classic0/WrongWayEnd").get<Failed>();
  fail.onTriggerEnter(from("TrainCar"));
  EXPECT_TRUE(shown("/Canvas/HUD"));
  fail.onTriggerEnter(from("SpeedLimiter"));
  EXPECT_FALSE(shown("/Canvas/HUD"));
  // The HUD goes at once on the failure, while the panel follows after a delay that has passed by
  // 2.3 s.
  seconds(2.3);
  EXPECT_TRUE(shown("/Canvas/PreFail"));
}

TEST_F(Zones, ARivalTrainThroughThePlayersZonesChangesNothing) {
  // A rival body parked in each zone for a few physics steps, as one driving through would be.
  gm().StationReached(1);
  SceneObject& rival = engine().createObject("Rival", &obj("/Levels/Classic0"));
  rival.tag = "AiTrain";
  // Kinematic, so that it stays where it is put instead of falling or being pushed out of the
  // zone.
  rival.add<Rigidbody>()->isKinematic = true;
  rival.add<BoxCollider>()->setSize({3, 4, 11.5f});
  obj("/Canvas/HUD/MessageBox").setActive(true);
  for (const char* zone : {"Goal", "Station1", "WrongWayEnd", "Hurdle", "StopZone1"}) {
    SCOPED_TRACE(zone);
    // At 60 frames a second, 0.2 s gives each zone about 12 frames of overlap. Moving the body far
    // below afterwards ends the contact before the next zone is tried.
    rival.setPosition(obj(std::string("/Levels/Classic0/") + zone).position());
    seconds(0.2);
    rival.setPosition({0, -500, 0});
    seconds(0.1);
  }
  // This outlasts the longest delayed reaction: the offer takes 3 s and the completion camera 4 s.
  // Checking earlier could miss one that was wrongly scheduled.
  seconds(4.5);
  EXPECT_EQ(gm().reached_Stations, 1);
  EXPECT_FALSE(shown("/Train/Car0/WinCam"));
  EXPECT_FALSE(shown("/Canvas/ReviveOffer"));
  EXPECT_FALSE(shown("/Canvas/PreFail"));
  EXPECT_FALSE(OnPointerDownscript::instance->buttonPressed);
  EXPECT_TRUE(shown("/Canvas/HUD/MessageBox"));  // no stay zone hid it
  EXPECT_TRUE(shown("/Canvas/HUD"));
  EXPECT_TRUE(shown("/Levels/Classic0/Goal"));
}

TEST_F(Zones, TheWrongBranchEndsInTheHurdleWhenDriven) {
  // Straight on at the junction: the physics delivers the hurdle and the offer follows.
  drive().speedSlider->setValue(1);
  // The limit is 3600 frames, one minute of play, so a train that never reaches the hurdle fails
  // the test instead of hanging it.
  for (int i = 0; i < 60 * 60 && !shown("/Canvas/ReviveOffer"); ++i) engine().frame();
  EXPECT_TRUE(shown("/Canvas/ReviveOffer"));
  // The head is still on the main path, which shows that the train did not turn off onto the
  // branch before it stopped.
  EXPECT_EQ(rig().headPath(), obj("/Tracks/Track0/Path").get<SplinePath>());
  EXPECT_NEAR(rig().Speed, 0, 1e-3);
  EXPECT_FALSE(shown("/Levels/Classic0/CheckPoint1"));  // passed on the way
}

}  // namespace
}  // namespace sw::test
