// Junction answers, the reset after each, the head deciding for the train, and the reverse lock.
#include <gtest/gtest.h>

#include "driving/connection_branches.h"
#include "driving/control_point_selector.h"
#include "driving_fixture.h"
#include "platform/engine/scene_loader.h"

namespace sw {
namespace {

using test::DrivingTest;

struct SelectCase {
  const char* name;
  const char* asker;     // follower object under /Train
  const char* point;     // control point asked about
  int selected;          // selectedBranch
  int forFollowers;      // selectedBranchForFollowers before
  const char* expected;  // control point returned
  int forFollowersAfter;
};

class SelectConnected : public DrivingTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectConnected, Answers) {
  const SelectCase& c = GetParam();
  selector->selectedBranch = c.selected;
  selector->selectedBranchForFollowers = c.forFollowers;
  PathFollower& asker = *obj(std::string("/Train/") + c.asker).get<PathFollower>();
  ControlPoint* got = selector->SelectConnectedControlPoint(asker, {}, *cp(c.point));
  EXPECT_EQ(got, cp(c.expected)) << (got ? got->object().path() : "null");
  EXPECT_EQ(selector->selectedBranchForFollowers, c.forFollowersAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectConnected,
    ::testing::Values(
        SelectCase{"HeadRight", "Car0/FrontAxle", "/Track/Main/CP4", 2, -1, "/Track/Right1/CP0", 2},
        SelectCase{"HeadStraight", "Car0/FrontAxle", "/Track/Main/CP4", 1, 2, "/Track/Main/CP4", 1},
        SelectCase{"HeadLeft", "Car0/FrontAxle", "/Track/Main/CP4", 0, -1, "/Track/Left1/CP0", 0},
        SelectCase{"OtherCarTakesTheHeadsWay", "Car3/FrontAxle", "/Track/Main/CP4", 0, 2,
                   "/Track/Right1/CP0", 2},
        SelectCase{"FollowerlessCarToo", "Car3/Body", "/Track/Main/CP4", 2, 0, "/Track/Left1/CP0",
                   0},
        SelectCase{"BeforeTheHeadsFirstJunction", "Car3/FrontAxle", "/Track/Main/CP4", 2, -1,
                   "/Track/Main/CP0", -1},
        SelectCase{"AnyOtherValueIsTheHeadsPath", "Car3/FrontAxle", "/Track/Main/CP4", 2, 7,
                   "/Track/Main/CP0", 7},
        SelectCase{"NoBranchTableKeepsThePoint", "Car0/FrontAxle", "/Track/Main/CP3", 2, -1,
                   "/Track/Main/CP3", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrivingTest, PathOfHeadIsTheFirstPointOfTheHeadFrontAxlesPath) {
  EXPECT_EQ(selector->getPathOfHead(), cp("/Track/Main/CP0"));
  rig->headFrontAxle()->place(*path("/Track/Right1"), 10);
  EXPECT_EQ(selector->getPathOfHead(), cp("/Track/Right1/CP0"));
}

TEST_F(DrivingTest, ResetControlClearsTheChoiceAndIndicators) {
  drive->goRightTrue();
  drive->leftimg->setActive(true);
  selector->ResetControl();
  EXPECT_EQ(selector->selectedBranch, 1);
  EXPECT_FALSE(drive->leftimg->activeSelf());
  EXPECT_FALSE(drive->rightimg->activeSelf());
}

TEST_F(DrivingTest, ASpentSliderChoiceDoesNotCarryToTheNextJunction) {
  Slider& slider = *drive->leftRightSlider;
  slider.setValue(0.1f);  // left, for the junction ahead
  ASSERT_EQ(selector->selectedBranch, 0);
  rig->step(23);  // the head takes it
  EXPECT_EQ(rig->headPath(), path("/Track/Left1"));
  EXPECT_EQ(selector->selectedBranch, 1);
  EXPECT_FLOAT_EQ(slider.value, 0.5f) << "the slider still showed the spent choice";
  slider.setValue(0.51f);  // a nudge no longer picks left again
  EXPECT_EQ(selector->selectedBranch, 1);
}

TEST_F(DrivingTest, EveryJunctionAnswerIsFollowedByAReset) {
  // Head front axle 22 short of the junction.
  drive->goRightTrue();
  rig->step(23);  // only the head's front axle crosses
  EXPECT_EQ(rig->headPath(), path("/Track/Right1"));
  EXPECT_EQ(selector->selectedBranch, 1);
  EXPECT_FALSE(drive->rightimg->activeSelf());
  // A choice made while the rest of the train crosses is spent by the next car's answer.
  drive->goLeftTrue();
  rig->step(4);  // the head's body crosses
  EXPECT_EQ(selector->selectedBranch, 1);
  EXPECT_FALSE(drive->leftimg->activeSelf());
  EXPECT_EQ(rig->follower(0, 0)->path.get(), path("/Track/Right1"));
}

TEST_F(DrivingTest, EveryCarTakesTheWayTheHeadTook) {
  drive->goRightTrue();
  rig->step(100);
  for (int i = 0; i < rig->carCount(); ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(rig->follower(i, k)->path.get(), path("/Track/Right1")) << i << "/" << k;
}

// Two junctions closer together than the train is long: the cars still behind the first one
// follow the head's way there, not the branch it chose at the second.
TEST(JunctionChoice, TrailingCarsDoNotTakeTheHeadsLaterChoice) {
  registerAllTypes();
  Engine engine;
  Follower::reverseLock = false;
  const json scene =
      json::parse(
          R"({"objects": [
    {"name": "Track", "expand": {"kind": "track", "paths": [
      {"name": "Main", "points": [[0,0,0], [0,0,100],
        {"position": [0,0,120], "marker": true, "components": [{"type": "ConnectionBranches",
          "leftControlPoint": "@A:0", "currentControlPoint": "@Main:2", "rightControlPoint": "@B:0"}]},
        {"position": [0,0,140], "marker": true, "components": [{"type": "ConnectionBranches",
          "leftControlPoint": "@C:0", "currentControlPoint": "@Main:3", "rightControlPoint": "@D:0"}]},
        [0,0,400]]},
      {"name": "A", "points": [[0,0,120], [-10,0,200], [-30,0,400]]},
      {"name": "B", "points": [[0,0,120], [10,0,200], [30,0,400]]},
      {"name": "C", "points": [[0,0,140], [-10,0,220], [-30,0,400]]},
      {"name": "D", "points": [[0,0,140], [10,0,220], [30,0,400]]}]}},
    {"name": "Drive", "components": [{"type": "CustomTrainController", "trackTrain": "/Train",
      "rightimg": "/R", "leftimg": "/L"}]},
    {"name": "R"}, {"name": "L"},
    )" + std::string(
              R"({"name": "Train", "components": [{"type": "TrackTrain", "Spline": "/Track/Main",
      "Position": 110, "CarGap": 1, "Cars": ["/Train/Car0", "/Train/Car1", "/Train/Car2", "/Train/Car3"]},
      {"type": "ControlPointSelector"}], "children": [
      {"name": "Car0", "children": [{"name": "Body", "components": [{"type": "PathFollower"}]},
        {"name": "FrontAxle", "components": [{"type": "PathFollower"}, {"type": "Follower", "isHead": true}]},
        {"name": "BackAxle", "components": [{"type": "PathFollower"}]}]},
      {"name": "Car1"}, {"name": "Car2"}, {"name": "Car3"}]}]})"));
  engine.loadSceneJson(scene, "t", "two_junctions.json");
  // Drive updates would need the whole HUD; only its static is used here.
  engine.findObject("/Drive")->get<CustomTrainController>()->setEnabled(false);
  CustomTrainController::instance = engine.findObject("/Drive")->get<CustomTrainController>();
  engine.frame();
  TrackTrain& rig = *TrackTrain::instance;
  ControlPointSelector& sel = *ControlPointSelector::instance;
  rig.step(12);  // head front axle 108 -> 120: straight on at the first junction
  EXPECT_EQ(sel.selectedBranchForFollowers, 1);
  sel.selectedBranch = 2;
  rig.step(20);  // ... and right at the second while the tail is still short of the first
  EXPECT_EQ(sel.selectedBranchForFollowers, 2);
  EXPECT_EQ(rig.headPath(), engine.findObject("/Track/D")->get<SplinePath>());
  rig.step(150);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(rig.follower(i, k)->path.get(), engine.findObject("/Track/D")->get<SplinePath>())
          << i << "/" << k;
}

struct LockCase {
  const char* name;
  bool backward;
  bool isHead;
  const char* point;
  bool before;
  bool after;
};

class ReverseLock : public DrivingTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ReverseLock, OnControlPointReached) {
  const LockCase& c = GetParam();
  Follower& f = *obj(c.isHead ? "/Train/Car0/FrontAxle" : "/Train/Car4/FrontAxle").get<Follower>();
  f.object().get<PathFollower>()->direction =
      c.backward ? PathFollower::Backward : PathFollower::Forward;
  Follower::reverseLock = c.before;
  f.onCpReached(*cp(c.point));
  EXPECT_EQ(Follower::reverseLock, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReverseLock,
    ::testing::Values(
        LockCase{"TrailingCarBacksOverJunction", true, false, "/Track/Main/CP4", false, true},
        LockCase{"HeadBacksOverJunction", true, true, "/Track/Main/CP4", true, false},
        LockCase{"ForwardOverJunctionKeepsLock", false, false, "/Track/Main/CP4", true, true},
        LockCase{"ForwardOverJunctionKeepsNoLock", false, true, "/Track/Main/CP4", false, false},
        LockCase{"PlainPointClears", true, false, "/Track/Main/CP3", true, false},
        LockCase{"PlainPointClearsForward", false, false, "/Track/Main/CP5", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrivingTest, FollowerSubscribesOnce) {
  PathFollower& pf = *obj("/Train/Car0/FrontAxle").get<PathFollower>();
  EXPECT_EQ(pf.subscriberCount(), 1);
  obj("/Train/Car0/FrontAxle").get<Follower>()->start();
  EXPECT_EQ(pf.subscriberCount(), 1);
}

// Backing over a junction and stopping astride it keeps the train backing, with the throttle
// to back it off; once the head has crossed, a stop turns it forward again.
TEST_F(DrivingTest, StopAstrideAJunctionWhileBackingKeepsBacking) {
  // Front axles (the Followers) start 22 + 11 i short of the junction; 81 on puts car 5 just past
  // it, with no other front axle within a short back-off of a plain point.
  rig->step(81);
  ASSERT_EQ(rig->follower(5, 1)->path.get(), path("/Track/Main"));
  drive->goReverse(true);
  rig->step(6);  // car 5 backs over the junction, the head does not
  EXPECT_TRUE(Follower::reverseLock);
  rig->Speed = 0;
  drive->speedSlider->setValueWithoutNotify(0);
  drive->reverseButton->setActive(false);
  drive->trainReverseCheckForUpdate();
  EXPECT_FALSE(drive->reverseButton->activeSelf());
  EXPECT_FALSE(drive->forWardDirection);
  for (PathFollower* f : followers()) EXPECT_EQ(f->direction, PathFollower::Backward);
  EXPECT_TRUE(drive->speedSlider->object().activeSelf()) << "the throttle returns to back off";
  rig->step(60);  // the head's front axle crosses back over last
  EXPECT_FALSE(Follower::reverseLock);
  drive->trainReverseCheckForUpdate();
  EXPECT_TRUE(drive->reverseButton->activeSelf());
  for (PathFollower* f : followers()) EXPECT_EQ(f->direction, PathFollower::Forward);
}

}  // namespace
}  // namespace sw
