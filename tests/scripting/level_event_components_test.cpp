// Lightning, SoundPlayTime, SimpleWaypoint and AiLvl3 on their own objects, timed frame by frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/register_all.h"
#include "listening_backend.h"
#include "platform/engine/log.h"
#include "platform/render/animator.h"
#include "scripting/ai_lvl3.h"
#include "scripting/lightning.h"
#include "scripting/simple_waypoint.h"
#include "scripting/sound_play_time.h"

namespace sw::test {
namespace {

// Drives the level event components without a level: each test builds its few objects in a fresh
// engine, steps it frame by frame and compares what happened with the engine's own clock. Sounds
// are checked through the heard list, which SetUp connects to the engine before a test creates its
// objects. Flashes and waypoint changes are instead polled after each frame by the helpers below,
// so their times are only as fine as a frame.
class LevelEventComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAllTypes();
    listen(engine, heard);
  }
  double now() const { return engine.clock().time; }
  Ref<AudioClip> clip(const char* name) { return clipLibrary().find(name); }

  Engine engine;
  std::vector<Heard> heard;
};

// ---------------- Lightning ----------------

struct FlashLog {
  // Clock times of the changes. on[i] and off[i] belong to the same flash only if the bolt was
  // dark when watching began.
  std::vector<double> on, off;
};

// Steps the engine for the given time at 60 frames a second and notes each change of the flash's
// own active state. A change is stamped with the clock after the frame that made it.
FlashLog watchFlashes(Engine& e, SceneObject& flash, double seconds) {
  FlashLog log;
  bool was = flash.activeSelf();
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    e.frame();
    if (flash.activeSelf() != was) {
      was = flash.activeSelf();
      (was ? log.on : log.off).push_back(e.clock().time);
    }
  }
  return log;
}

TEST_F(LevelEventComponents, LightningFlashesAtRandomPausesWithThunderJustBeforeTheDark) {
  SceneObject& storm = engine.createObject("Storm");
  // Hidden until the fields are set, so that t0, taken just before it is shown, is the start of
  // the first dark pause.
  storm.setActive(false);
  SceneObject& flash = engine.createObject("Bolt", &storm);
  flash.setActive(false);
  storm.add<AudioSource>();
  auto* l = storm.add<Lightning>();
  l->lightning = &flash;
  l->Thunder = {clip("thunder"), clip("horn")};
  const double t0 = now();
  storm.setActive(true);
  const FlashLog f = watchFlashes(engine, flash, 600);
  ASSERT_GE(f.on.size(), 20u);
  // The run may end while the bolt is lit, which leaves the last flash without its off time.
  ASSERT_GE(f.off.size(), f.on.size() - 1);
  // One frame of slack for times that land on frame boundaries, plus a little for rounding.
  const double frame = 1.0 / 60 + 1e-6;
  // The first dark pause, then every flash 0.3 to 2.1 s long and every pause 5 to 30 s.
  EXPECT_GE(f.on[0] - t0, 5 - frame);
  EXPECT_LE(f.on[0] - t0, 30 + frame);
  std::vector<double> thunders = timesOf(heard, "thunder"), horns = timesOf(heard, "horn");
  EXPECT_FALSE(thunders.empty());
  EXPECT_FALSE(horns.empty());  // both clips of the list get their turn
  // Either clip may sound in a flash, so the two lists are merged and sorted to make all[i] the
  // thunder of flash i. One extra may remain at the end, when the run stops between a thunder and
  // its dark.
  std::vector<double> all = thunders;
  all.insert(all.end(), horns.begin(), horns.end());
  std::sort(all.begin(), all.end());
  ASSERT_GE(all.size(), f.off.size());
  for (size_t i = 0; i < f.off.size(); ++i) {
    SCOPED_TRACE("flash " + std::to_string(i));
    const double lit = f.off[i] - f.on[i];
    // Both ends of the flash are rounded to frames, hence twice the slack.
    EXPECT_GE(lit, 0.30 - 2 * frame);
    EXPECT_LE(lit, 2.10 + 2 * frame);
    EXPECT_GE(all[i], f.on[i] + 0.25 - frame);  // thunder while lit
    // The two parts add up to the flash: at least 0.25 s lit before the thunder and 0.05 to 0.10 s
    // after it, so the shortest is 0.25 + 0.05 = 0.30 s.
    const double beforeDark = f.off[i] - all[i];
    EXPECT_GE(beforeDark, 0.05 - frame);
    EXPECT_LE(beforeDark, 0.10 + frame);
    if (i + 1 < f.on.size()) {
      EXPECT_GE(f.on[i + 1] - f.off[i], 5 - frame);
      EXPECT_LE(f.on[i + 1] - f.off[i], 30 + frame);
    }
  }
  // Hiding the storm stops it; showing it again starts one new sequence, not a second one.
  storm.setActive(false);
  EXPECT_EQ(l->runningSequences(), 0);
  // Shown, hidden and shown again with no frame between, so a sequence left over from the first
  // showing would make the count 2.
  storm.setActive(true);
  storm.setActive(false);
  storm.setActive(true);
  EXPECT_EQ(l->runningSequences(), 1);
}

TEST_F(LevelEventComponents, LightningWithoutThunderFlashesSilentlyAndSaysSoOnce) {
  log::Capture logs;
  SceneObject& storm = engine.createObject("Storm");
  SceneObject& flash = engine.createObject("Bolt", &storm);
  flash.setActive(false);
  storm.add<AudioSource>();
  auto* l = storm.add<Lightning>();
  l->offMin = l->offMax = 1;
  l->lightning = &flash;
  const FlashLog f = watchFlashes(engine, flash, 30);
  // A cycle is a 1 s pause and a flash of at most 2.1 s, so 30 s holds at least nine; eight leaves
  // room for frame rounding.
  EXPECT_GE(f.on.size(), 8u);
  EXPECT_TRUE(heard.empty());
  // One warning for the whole run, although every flash finds the list empty.
  EXPECT_EQ(logs.count("Lightning on '/Storm'"), 1);
  EXPECT_EQ(logs.count("Thunder list is empty"), 1);
  EXPECT_EQ(l->runningSequences(), 1);
}

// ---------------- SoundPlayTime ----------------

struct PlayCase {
  const char* name;
  bool playOnAwake, loopCheck, flag;
  float waitTime, loopWaitTime;
  std::vector<double> plays;  // expected start times within 8 s
  // Whether the component is gone from its object by the end of the 8 s.
  bool removed;
};

TEST_F(LevelEventComponents, SoundPlayTimePlaysOnTimeOnceOrRepeatedly) {
  const PlayCase cases[] = {
      {"repeats after the wait", false, true, false, 1, 3, {1, 4, 7}, false},
      {"repeats from the start", true, true, false, 1, 3, {0, 3, 6}, false},
      {"once after the wait", false, false, false, 1, 0, {1}, true},
      {"once at the start", true, false, false, 1, 0, {0}, true},
      {"flag blocks the delayed play", false, true, true, 1, 3, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case counts only its own plays.
    heard.clear();
    SceneObject& bell = engine.createObject("Bell");
    auto* src = bell.add<AudioSource>();
    src->playOnAwake = true;  // what the scene had; the component sets it from its own field
    bell.setActive(false);
    auto* spt = bell.add<SoundPlayTime>();
    spt->playOnAwake = c.playOnAwake;
    spt->loopCheck = c.loopCheck;
    spt->flag = c.flag;
    spt->waitTime = c.waitTime;
    spt->loopWaitTime = c.loopWaitTime;
    spt->sound01 = clip("click");
    // Emptied so that the clip check below can tell whether the component put its own sound on the
    // source; in the blocked case it must stay empty.
    src->clip = "";
    bell.setActive(true);
    const double t0 = now();
    for (int i = 0; i < 8 * 60; ++i) engine.frame();
    std::vector<double> got = timesOf(heard, "click");
    ASSERT_EQ(got.size(), c.plays.size());
    // A play comes on the first frame at which the countdown has run out, so each repeat may
    // come up to a frame later than the one before.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i] - t0, c.plays[i], (i + 1.5) / 60);
    // The two cases that play once lose the component; the repeating and the blocked ones keep it.
    EXPECT_EQ(bell.get<SoundPlayTime>() == nullptr, c.removed);
    EXPECT_EQ(src->playOnAwake, c.playOnAwake);
    EXPECT_EQ(src->clip, got.empty() ? "" : "click");
    // A repeating bell left alive would go on clicking into the next case's list.
    engine.destroy(bell);
  }
}

// ---------------- SimpleWaypoint ----------------

struct Route {
  SceneObject* mover;
  SimpleWaypoint* way;
};

// Builds a mover and one object per point, added in the order given, so that num indexes the
// points as the test lists them.
Route route(Engine& e, std::vector<Vec3> points, float speed, float minDist) {
  SceneObject& mover = e.createObject("Boat");
  auto* w = mover.add<SimpleWaypoint>();
  for (size_t i = 0; i < points.size(); ++i) {
    SceneObject& p = e.createObject("Point" + std::to_string(i));
    p.setPosition(points[i]);
    w->waypoints.push_back(&p);
  }
  w->speed = speed;
  w->minDist = minDist;
  return {&mover, w};
}

// Returns the target index at the start and then each new one, looking once a frame. A random pick
// that repeats the current index leaves no entry.
std::vector<int> targets(Engine& e, const SimpleWaypoint& w, double seconds) {
  std::vector<int> seen{w.num};
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    e.frame();
    if (w.num != seen.back()) seen.push_back(w.num);
  }
  return seen;
}

TEST_F(LevelEventComponents, WaypointsAreVisitedInOrderFacingEachPoint) {
  // A triangle of 30 m sides at 10 m/s: 3 s a leg.
  Route r = route(engine, {{30, 0, 0}, {15, 0, 26}, {0, 0, 0}}, 10, 0.5f);
  engine.frame();
  const Vec3 facing = r.mover->forward();
  EXPECT_NEAR(facing.x, 1, 1e-3);
  EXPECT_NEAR(facing.y, 0, 1e-3);
  EXPECT_NEAR(glm::length(r.mover->position()), 10.0f / 60, 1e-3);
  // The triangle is about 90 m round and 10 s covers about 100 m, enough for all three arrivals
  // and the return to index 0.
  const std::vector<int> seen = targets(engine, *r.way, 10);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{0, 1, 2, 0}));
  // Clearing go freezes it where it is.
  r.way->go = false;
  const Vec3 at = r.mover->position();
  engine.run(1);
  EXPECT_EQ(r.mover->position(), at);
}

TEST_F(LevelEventComponents, ATinyArrivalDistanceStillReachesEveryPoint) {
  // 10 m/s steps 0.167 m a frame; the points are not whole steps apart and minDist is far below
  // half a step, so only ending the last step on the point lets the mover arrive.
  Route r = route(engine, {{10.05f, 0, 0}, {10.05f, 0, 7.33f}, {0, 0, 0}}, 10, 0.001f);
  // The first leg shows the problem: 60 steps reach 10.0 m, 0.05 m short, and a full 61st step
  // would overshoot to 10.17 m, both outside minDist. The whole round is about 29.8 m, or 3 s, so
  // 6 s is ample.
  const std::vector<int> seen = targets(engine, *r.way, 6);
  ASSERT_GE(seen.size(), 4u) << "the mover never arrived at point " << seen.back();
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(LevelEventComponents, RandomWaypointsStayInRange) {
  Route r = route(engine, {{5, 0, 0}, {0, 0, 5}, {-5, 0, 0}, {0, 0, -5}}, 20, 0.2f);
  r.way->rand = true;
  const std::vector<int> seen = targets(engine, *r.way, 20);
  // The longest leg is 10 m, half a second at this speed, so about 40 arrivals fit in 20 s. The
  // bound is far lower because repeated picks are not listed.
  EXPECT_GE(seen.size(), 10u);
  for (int n : seen) {
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 4);
  }
}

TEST_F(LevelEventComponents, AMoverWithoutWaypointsStandsAndSaysSoOnce) {
  log::Capture logs;
  SceneObject& car = engine.createObject("Car");
  car.setPosition({1, 2, 3});
  auto* w = car.add<SimpleWaypoint>();
  w->speed = 5;
  engine.run(2);
  // Called once more by hand after two seconds of frames: it must neither move the car nor log a
  // second warning.
  w->MovePlayer();
  EXPECT_EQ(car.position(), Vec3(1, 2, 3));
  EXPECT_EQ(logs.count("SimpleWaypoint on '/Car' has no waypoints"), 1);
}

// ---------------- AiLvl3 ----------------

TEST_F(LevelEventComponents, AiLvl3StartsTheRivalsClipOnAnyBodyOnce) {
  SceneObject& rival = engine.createObject("Rival");
  auto* anim = rival.add<Animator>();
  // The clip moves the rival from z 0 to z 100 in 10 s, so its position tells how far it has
  // played.
  anim->clips = {{"Run", false, true, {{0, {0, 0, 0}, {0, 0, 0}}, {10, {0, 0, 100}, {0, 0, 0}}}}};
  // Switched off, so that only the trigger can be what starts it.
  anim->setEnabled(false);
  SceneObject& zone = engine.createObject("Zone");
  auto* ai = zone.add<AiLvl3>();
  ai->aiLvl3 = &rival;
  SceneObject& other = engine.createObject("Anything");
  // A tag that marks nothing special, to show that the zone does not ask who enters.
  other.tag = "Untagged";
  ai->onTriggerEnter({&other, &other});
  EXPECT_TRUE(anim->enabled());
  EXPECT_TRUE(anim->isPlaying());
  engine.run(5);
  const float z = rival.position().z;
  // Half of the 10 s clip gives z = 50; the tolerance of 1 m is 0.1 s of play.
  EXPECT_NEAR(z, 50, 1.0);
  ai->onTriggerEnter({&other, &other});  // entering again does not restart the clip
  engine.frame();
  // A restarted clip would be back near z = 0 after this one frame.
  EXPECT_GT(rival.position().z, z);
}

}  // namespace
}  // namespace sw::test
