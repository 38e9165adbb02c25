// The rig: setup spacing, lead-first moves, notifications, junction links, retracing and buffer
// stops.
#include "platform/track/track_train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "driving/control_point_selector.h"
#include "driving/follower.h"
#include "platform/engine/log.h"
#include "track_test_util.h"

namespace sw {
namespace {

// A selector that records each question and reset, answers with a fixed point, or fails.
class RecordingSelector : public Behaviour, public JunctionSelector {
 public:
  std::vector<std::string> calls;
  Ref<ControlPoint> answer;
  bool broken = false;
  ControlPoint* SelectConnectedControlPoint(PathFollower& f, const std::vector<Ref<ControlPoint>>&,
                                            ControlPoint& current) override {
    calls.push_back("ask " + f.object().parent()->name + "/" + f.object().name + " " +
                    current.object().name);
    if (broken) throw MissingReference("answer");
    return answer.get();
  }
  void ResetControl() override { calls.push_back("reset"); }
};

class TrackTrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAllTypes();
    Follower::reverseLock = false;
  }
  void load(const json& scene) {
    engine.loadSceneJson(scene, "t", "track_test.json");
    engine.frame();  // start: setup
    rig = TrackTrain::instance.get();
    ASSERT_TRUE(rig);
  }
  SplinePath& path(const std::string& name) { return test::pathAt(engine, "/Track/" + name); }
  void setDirection(PathFollower::Direction d) {
    for (PathFollower* f : pathFollowersUnder(rig->object())) f->direction = d;
  }
  // Distances along the route from the head's body to every other follower, in move order.
  std::vector<float> bodies() const {
    std::vector<float> out;
    for (int i = 0; i < rig->carCount(); ++i) out.push_back(rig->follower(i, 0)->distance);
    return out;
  }
  Engine engine;
  TrackTrain* rig = nullptr;
};

TEST_F(TrackTrainTest, SetupPlacesCarsBackFromPosition) {
  load(test::junctionScene(test::trainObject(3, 60, false, false)));
  ASSERT_EQ(rig->carCount(), 3);
  // Head centre at Position minus half a car, then one car plus the gap further back each.
  const float centres[] = {55, 44, 33};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(rig->follower(i, 0)->distance, centres[i], 1e-4f);
    EXPECT_NEAR(rig->follower(i, 1)->distance, centres[i] + 3, 1e-4f);
    EXPECT_NEAR(rig->follower(i, 2)->distance, centres[i] - 3, 1e-4f);
    EXPECT_NEAR(rig->Cars[i]->position().z, centres[i], 1e-3f);
  }
  EXPECT_EQ(rig->headPath(), &path("Main"));
}

// The rig poses cars and their followers with shortcuts of its own (no matrix inverse per car, a
// turn built from half angles), and skips cars that stand; under a turned, scaled and moved train
// root they must land where setPosition and setRotation put them, moving or standing, and a car
// moved by something else while the train stands is put back.
TEST_F(TrackTrainTest, CarAndFollowerPosesMatchTheTransformCalls) {
  engine.loadSceneJson(test::junctionScene(test::trainObject(3, 60, false, false)), "t",
                       "track_test.json");
  SceneObject& root = *engine.findObject("/Train");
  root.setLocalPosition({3, -2, 7});
  root.setLocalRotation(glm::angleAxis(0.7f, glm::normalize(Vec3(0.2f, 1, 0.1f))));
  root.setLocalScale({1.5f, 0.5f, 2});
  engine.frame();
  rig = TrackTrain::instance.get();
  auto expectPosesMatch = [&] {
    for (int i = 0; i < rig->carCount(); ++i) {
      SCOPED_TRACE(i);
      SceneObject& car = *rig->Cars[i];
      PathFollower* fs[3] = {rig->follower(i, 0), rig->follower(i, 1), rig->follower(i, 2)};
      auto expectAt = [](SceneObject& o, const Vec3& at, const Quat& turn) {
        const Vec3 p = o.localPosition();
        const Quat q = o.localRotation();
        o.setPosition(at);
        o.setRotation(turn);
        EXPECT_LT(glm::length(o.localPosition() - p), 1e-4f) << o.name;
        EXPECT_GT(std::abs(glm::dot(o.localRotation(), q)), 1 - 1e-6f) << o.name;
        o.setLocalPosition(p);
        o.setLocalRotation(q);
      };
      expectAt(car, fs[0]->worldPosition(),
               lookRotation(glm::normalize(fs[1]->worldPosition() - fs[2]->worldPosition())));
      for (PathFollower* f : fs)
        expectAt(f->object(), f->worldPosition(), lookRotation(f->forwardDirection()));
    }
  };
  rig->Speed = 9;
  for (int f = 0; f < 5; ++f) engine.frame();
  ASSERT_EQ(rig->carCount(), 3);
  expectPosesMatch();
  rig->Speed = 0;
  engine.frame();
  SceneObject& car = *rig->Cars[1];
  car.setLocalPosition(car.localPosition() + Vec3(0, 5, 0));
  engine.frame();
  expectPosesMatch();
}

TEST_F(TrackTrainTest, CarsOfDifferentLengthsKeepTheGapBetweenTheirEnds) {
  json scene = test::junctionScene(test::trainObject(2, 60, false, false));
  // A short head car and a long second car: end to end they stay CarGap apart.
  engine.loadSceneJson(scene, "t", "track_test.json");
  engine.findObject("/Train/Car0")->add<TrackCar>()->length = 6;
  engine.findObject("/Train/Car1")->add<TrackCar>()->length = 20;
  engine.frame();
  rig = TrackTrain::instance.get();
  const float head = rig->follower(0, 0)->distance;
  const float second = rig->follower(1, 0)->distance;
  EXPECT_NEAR(head, 57, 1e-4f);
  EXPECT_NEAR((head - 3) - (second + 10), 1.0f, 1e-4f);
}

TEST_F(TrackTrainTest, MovesAfterPerFrameWorkByTheMagnitudeOfSpeed) {
  load(test::junctionScene(test::trainObject(2, 60, false, false)));
  const auto start = bodies();
  rig->Speed = -6;  // the sign does not steer: each follower's direction does
  engine.frame();
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(bodies()[i] - start[i], 6.0f / 60, 1e-4f);
  setDirection(PathFollower::Backward);
  engine.frame();
  engine.frame();
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(bodies()[i] - start[i], -6.0f / 60, 1e-4f);
}

TEST_F(TrackTrainTest, ReportsEachControlPointOncePerPass) {
  load(test::junctionScene(test::trainObject(1, 50, false, false)));
  PathFollower* f = rig->headFrontAxle();
  std::vector<std::string> seen;
  f->subscribeControlPointReached([&](ControlPoint& cp) { seen.push_back(cp.object().name); });
  rig->step(10);  // front axle 48 -> 58: passes CP1 at 50
  rig->step(0.5f);
  EXPECT_EQ(seen, (std::vector<std::string>{"CP1"}));
  seen.clear();
  setDirection(PathFollower::Backward);
  rig->step(10.5f);  // back to 48: CP1 again, once
  EXPECT_EQ(seen, (std::vector<std::string>{"CP1"}));
  EXPECT_NEAR(f->distance, 48.0f, 1e-4f);
}

TEST_F(TrackTrainTest, BufferStopHoldsTheWholeTrainInStep) {
  load(test::junctionScene(test::trainObject(3, 290, false, false)));
  const auto start = bodies();
  rig->step(25);  // the head's front axle (288) has 12 left before the end at 300
  EXPECT_NEAR(rig->headFrontAxle()->distance, 300.0f, 1e-4f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bodies()[i] - start[i], 12.0f, 1e-4f) << i;
  rig->step(5);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bodies()[i] - start[i], 12.0f, 1e-4f) << i;
  // Backing out of the buffer works as before.
  setDirection(PathFollower::Backward);
  rig->step(12);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bodies()[i], start[i], 1e-4f) << i;
}

TEST_F(TrackTrainTest, PathEndTakesTheDesignatedNextPathAndBacksOntoTheOldOne) {
  const json scene = json::parse(R"({"objects": [
    {"name": "Track", "expand": {"kind": "track", "paths": [
      {"name": "A", "points": [[0,0,0], [0,0,50]], "next": "@B:0"},
      {"name": "B", "points": [[0,0,50], [0,0,100]], "next": "@C:end"},
      {"name": "C", "points": [[0,0,200], [0,0,100]]}]}},
    )" + test::trainObject(2, 45, false, false, "/Track/A") +
                                 "]}");
  load(scene);
  const auto start = bodies();
  rig->step(
      80);  // head body 40 -> over A's end, all of B, and 20 into C (which runs toward its start)
  PathFollower* head = rig->follower(0, 0);
  EXPECT_EQ(head->path.get(), &test::pathAt(engine, "/Track/C"));
  EXPECT_NEAR(head->distance, 100 - 20, 1e-3f);
  EXPECT_NEAR(head->worldPosition().z, 120, 1e-3f);
  EXPECT_NEAR(head->forwardDirection().z, 1, 1e-3f);
  setDirection(PathFollower::Backward);
  rig->step(80);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rig->follower(i, 0)->path.get(), &test::pathAt(engine, "/Track/A"));
    EXPECT_NEAR(bodies()[i], start[i], 1e-3f);
    EXPECT_EQ(rig->follower(i, 0)->routeDepth(), 0);
  }
}

TEST_F(TrackTrainTest, UnmarkedJunctionPicksOneRandomWayForTheWholeTrain) {
  // Without a marker the point is an ordinary link: a seeded random branch, taken by every car.
  std::set<SplinePath*> ways;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    engine.random().seed(seed);
    engine.loadSceneJson(test::junctionScene(test::trainObject(4, 95, false, false), false), "t",
                         "random.json");
    engine.frame();
    rig = TrackTrain::instance.get();
    rig->step(60);
    SplinePath* way = rig->headPath();
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(rig->follower(i, k)->path.get(), way) << "seed " << seed;
    ways.insert(way);
  }
  EXPECT_GE(ways.size(), 2u) << "the pick depends on the seed";
}

TEST_F(TrackTrainTest, MarkedJunctionAsksTheSelectorAndResetsAfterEveryAnswer) {
  load(test::junctionScene(test::trainObject(2, 95, false, false)));
  auto* sel = rig->object().add<RecordingSelector>();
  sel->answer = engine.findObject("/Track/Right/CP0")->get<ControlPoint>();
  rig->step(30);
  const std::vector<std::string> want = {
      "ask Car0/FrontAxle CP2", "reset", "ask Car0/Body CP2",     "reset",
      "ask Car0/BackAxle CP2",  "reset", "ask Car1/Body CP2",     "reset",
      "ask Car1/FrontAxle CP2", "reset", "ask Car1/BackAxle CP2", "reset"};
  EXPECT_EQ(sel->calls, want);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(rig->follower(i, 0)->path.get(), &path("Right"));
  // Backing over the junction retraces without asking.
  sel->calls.clear();
  setDirection(PathFollower::Backward);
  rig->step(30);
  EXPECT_TRUE(sel->calls.empty());
  EXPECT_EQ(rig->follower(1, 2)->path.get(), &path("Main"));
}

TEST_F(TrackTrainTest, BrokenSelectorIsLoggedAndTheTrainStaysTogether) {
  load(test::junctionScene(test::trainObject(2, 95, false, false)));
  auto* sel = rig->object().add<RecordingSelector>();
  sel->broken = true;
  log::Capture capture;
  const auto start = bodies();
  rig->step(30);
  EXPECT_GE(capture.count("SelectConnectedControlPoint"), 1);
  EXPECT_EQ(std::count(sel->calls.begin(), sel->calls.end(), "reset"), 6)
      << "reset still follows each question";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rig->follower(i, 0)->path.get(), &path("Main"));
    EXPECT_NEAR(bodies()[i] - start[i], 30, 1e-4f);
  }
}

TEST_F(TrackTrainTest, SetupRunsAgainAfterDisableAndEnable) {
  load(test::junctionScene(test::trainObject(2, 60, false, false)));
  rig->step(20);
  rig->object().setActive(false);
  rig->object().setActive(true);
  EXPECT_FALSE(rig->isSetUp());
  engine.frame();
  EXPECT_TRUE(rig->isSetUp());
  EXPECT_NEAR(rig->follower(0, 0)->distance, 55.0f, 1e-3f);
}

TEST_F(TrackTrainTest, SetSplineMovesTheTrainToTheNewPath) {
  load(test::junctionScene(test::trainObject(2, 60, false, false)));
  rig->Position = 40;
  rig->setSpline(&path("Right"));
  EXPECT_EQ(rig->headPath(), &path("Right"));
  EXPECT_NEAR(rig->follower(0, 0)->distance, 35.0f, 1e-4f);
  EXPECT_LT(glm::length(rig->Cars[0]->position() - path("Right").positionAt(35)), 1e-3f);
}

}  // namespace
}  // namespace sw
