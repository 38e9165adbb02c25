// Tweens: easing, delay and completion on scaled time, pausing, chains, and ending with the object.
#include "platform/engine/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/log.h"

namespace sw {
namespace {

// Tweens are checked by running a real Engine and looking at what they leave behind: object
// positions, callback counts, live handles and the log. The fixture registers a small behaviour
// that serves as a tween owner, creates one object and runs a frame before each test body. Tests
// then start tweens and pass time in whole frames, 60 to the second, so expected values follow
// from frame counts. Curves are checked separately, without an engine.
class TwProbe : public Behaviour {
 public:
  static void describe(TypeInfo<TwProbe>&) {}
};

struct TweenTest : ::testing::Test {
  void SetUp() override {
    registry().add<TwProbe>("TwProbe");
    obj = &engine.createObject("Stripe");
    engine.frame();
  }
  Engine engine;
  SceneObject* obj = nullptr;
  // Rounds instead of truncating because products such as (0.5 - 1.0 / 60) * 60 may land just
  // under 29, and truncation would then lose a frame.
  void seconds(double s) {
    for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) engine.frame();
  }
  float x() const { return obj->localPosition().x; }
};

TEST(Easing, EveryCurveRunsFromZeroToOneThroughItsOwnMiddle) {
  struct Case {
    const char* name;
    Ease e;
    // Expected value at progress 0.5: inQuad gives 0.5 * 0.5 = 0.25, outCubic 1 - 0.125 = 0.875.
    // outBack is already past 1 here, so a curve may overshoot although its progress is clamped.
    float mid;
  } cases[] = {{"linear", Ease::Linear, 0.5f},         {"inQuad", Ease::InQuad, 0.25f},
               {"outQuad", Ease::OutQuad, 0.75f},      {"inOutQuad", Ease::InOutQuad, 0.5f},
               {"inCubic", Ease::InCubic, 0.125f},     {"outCubic", Ease::OutCubic, 0.875f},
               {"inOutCubic", Ease::InOutCubic, 0.5f}, {"inOutSine", Ease::InOutSine, 0.5f},
               {"outBack", Ease::OutBack, 1.0876975f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(easeNamed(c.name), c.e);
    EXPECT_NEAR(ease(c.e, 0), 0, 1e-6);
    EXPECT_NEAR(ease(c.e, 1), 1, 1e-6);
    EXPECT_NEAR(ease(c.e, 0.5f), c.mid, 1e-5);
    EXPECT_NEAR(ease(c.e, 2), 1, 1e-6) << "progress is clamped";
  }
  EXPECT_EQ(easeNamed("bounce"), std::nullopt);
}

TEST_F(TweenTest, MovesAfterItsDelayOnScaledTimeAndCompletesOnceOnTheFinalValue) {
  obj->setLocalPosition({-2, 0, 0});
  int completions = 0;
  float atCompletion = 0;
  Tween t = tween::moveLocal(*obj, Axis::X, 2, 1).delay(0.5).onComplete([&] {
    ++completions;
    atCompletion = x();
  });
  EXPECT_TRUE(t);
  seconds(0.5);
  EXPECT_FLOAT_EQ(x(), -2) << "still waiting out the delay";
  seconds(0.5);
  EXPECT_NEAR(x(), 0, 1e-4) << "half way, linear";
  // Paused game: a thousand times slower; complete panel: stopped.
  engine.clock().timeScale = 0;
  seconds(3);
  EXPECT_NEAR(x(), 0, 1e-4);
  engine.clock().timeScale = 1;
  // 29 frames, one short of the end: 30 of delay, 30 of movement and these make 89 of 90.
  seconds(0.5 - 1.0 / 60);
  EXPECT_EQ(completions, 0);
  engine.frame();
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(atCompletion, 2);
  EXPECT_FALSE(t);
  seconds(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::of(engine).count(), 0);
}

TEST_F(TweenTest, AChainOfAZeroLengthJumpTakesNoFrameAndANewTweenStartsMovingNextFrame) {
  int sweeps = 0;
  std::vector<double> starts;
  // A named std::function lets the inner callback start the next sweep; it is captured by
  // reference, so it must stay in scope while frames run.
  std::function<void()> sweep = [&] {
    starts.push_back(engine.clock().time);
    tween::moveLocal(*obj, Axis::X, 1, 0.5).delay(2).onComplete([&] {
      ++sweeps;
      tween::moveLocal(*obj, Axis::X, -1, 0).onComplete(sweep);
    });
  };
  sweep();
  seconds(10);
  EXPECT_EQ(sweeps, 4);
  ASSERT_EQ(starts.size(), 5u);
  // A sweep is 2 s of delay plus 0.5 s of movement. If the jump cost a frame, each gap would be
  // about 2.517 and fail.
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 2.5, 1e-6);
  EXPECT_FLOAT_EQ(x(), -1) << "the jump back applied in the frame the sweep ended";
}

TEST_F(TweenTest, ReadsItsStartValueWhenTheDelayEndsAndCanRunOnRealTime) {
  tween::moveLocal(*obj, Axis::Y, 10, 1).delay(1);
  seconds(0.5);
  obj->setLocalPosition({0, 4, 0});  // moved by something else while the tween waits
  // Half of this second finishes the delay and half moves: 4 + (10 - 4) * 0.5 = 7. A start value
  // read at creation would give 5.
  seconds(1);
  EXPECT_NEAR(obj->localPosition().y, 7, 1e-3) << "half way from where it stood at its start";

  // An overlay over a paused game keeps moving on real time.
  engine.clock().timeScale = 0;
  float v = 0;
  tween::value(*obj, 0, 1, 1, [&](float f) { v = f; }).realTime().ease(Ease::InQuad);
  seconds(0.5);
  EXPECT_NEAR(v, 0.25f, 1e-3);
}

TEST_F(TweenTest, EndsWithItsObjectOrOwnerAndPausesWhileTheObjectIsHidden) {
  int completions = 0;
  auto count = [&] { ++completions; };

  // Hidden: the tween waits where it was.
  tween::moveLocal(*obj, Axis::X, 1, 1).onComplete(count);
  seconds(0.5);
  obj->setActive(false);
  seconds(2);
  EXPECT_NEAR(x(), 0.5f, 1e-3);
  obj->setActive(true);
  seconds(0.5);
  EXPECT_EQ(completions, 1);

  // Destroyed object, destroyed owner, scene unloaded: gone without the completion.
  SceneObject& other = engine.createObject("Other");
  Tween a = tween::moveLocal(other, Axis::X, 1, 1).onComplete(count);
  TwProbe* owner = obj->add<TwProbe>();
  // The target object survives here, so only the destroyed owner can end this tween.
  Tween b = tween::moveLocal(*obj, Axis::X, 5, 1).owner(*owner).onComplete(count);
  Tween c = tween::moveLocal(*obj, Axis::Z, 1, 5).onComplete(count);
  engine.frame();
  engine.destroy(other);
  engine.destroy(*owner);
  // Longer than the one second the first two tweens needed, so a wrongly surviving one would have
  // completed and been counted; the third needs five seconds and must still run.
  seconds(1.5);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);
  engine.loadSceneJson({{"objects", json::array()}}, "Next", "next.json");
  engine.frame();
  EXPECT_FALSE(c);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::of(engine).count(), 0);
}

TEST_F(TweenTest, CancelStopsWhereItStandsAndAFailingStepIsLoggedAndDropped) {
  Tween t = tween::moveLocal(*obj, Axis::X, 1, 1);
  seconds(0.25);
  t.cancel();
  seconds(1);
  EXPECT_NEAR(x(), 0.25f, 1e-3);

  log::Capture logs;
  int steps = 0;
  tween::value(*obj, 0, 1, 1, [&](float) {
    ++steps;
    throw std::runtime_error("no image");
  });
  seconds(1);
  // The throw happens on the first call; a tween kept alive would be stepped again on later
  // frames.
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(logs.count("tween on '/Stripe' failed: no image"), 1);
}

TEST(TweenHandle, OutlivesItsEngineSafely) {
  Tween t;
  {
    Engine engine;
    t = tween::moveLocal(engine.createObject("A"), Axis::X, 1, 1);
    EXPECT_TRUE(t);
  }
  EXPECT_FALSE(t);
  // Calls on an ended handle must do nothing, even with the engine gone.
  t.cancel();
  t.delay(1).ease(Ease::OutQuad);
}

}  // namespace
}  // namespace sw
