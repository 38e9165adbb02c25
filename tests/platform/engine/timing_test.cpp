// Delayed calls and sequences against the time scale, real-time waits and stopping all sequences.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/engine/engine.h"

namespace sw {
namespace {

// Counts its delayed calls and the steps its sequences reach.
class TmTimer : public Behaviour {
 public:
  int fired = 0;
  std::vector<std::string> steps;
  void Fire() { ++fired; }
  // Exists to be refused: a delayed call has no argument to pass on.
  void Takes(int) {}
  // The part before co_await runs inside startSequence and the rest in a later frame, so the two
  // entries mark the start and the end of the scaled wait.
  Sequence TwoSeconds() {
    steps.push_back("begin");
    co_await seconds(2);
    steps.push_back("end");
  }
  Sequence RealSecond() {
    steps.push_back("begin");
    co_await realSeconds(1);
    steps.push_back("end");
  }
  // Stops every sequence of its owner, itself included, from inside a step.
  Sequence Skipper() {
    steps.push_back("skip");
    stopAllSequences();
    steps.push_back("after stop");  // the step still finishes; no later step runs
    co_await nextFrame();
    steps.push_back("never");
  }
  // The tag is taken by value because the coroutine outlives the call, and a reference to a
  // temporary would dangle after the first wait. It also waits after its last step, so it still
  // counts as running for one wait after the final entry.
  Sequence Counter(std::string tag, int n, double wait) {
    for (int i = 0; i < n; ++i) {
      steps.push_back(tag + std::to_string(i));
      co_await seconds(wait);
    }
  }
  static void describe(TypeInfo<TmTimer>& t) {
    t.op("Fire", &TmTimer::Fire)
        .op("Takes", &TmTimer::Takes)
        .op("TwoSeconds", &TmTimer::TwoSeconds);
  }
};

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry().add<TmTimer>("TmTimer");
    t = engine.createObject("T").add<TmTimer>();
    // One frame settles the new component, so the tests count from a component already in play.
    engine.frame();
  }
  // Runs frames until the predicate holds; returns the frames it took, or -1 past the limit.
  template <class P>
  long framesUntil(P done, long limit) {
    // The frame runs before the check, so a predicate that already holds still gives 1, never 0.
    for (long n = 1; n <= limit; ++n) {
      engine.frame();
      if (done()) return n;
    }
    return -1;
  }
  Engine engine;
  TmTimer* t = nullptr;
};

struct ScaleCase {
  double scale;
  // The count is 2 divided by the scale, times 60: a scale of 1 gives 120.
  long frames;  // 60 Hz frames a 2 s scaled wait takes, -1 for never within the limit
};

class TimeScaleTest : public TimingTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, DelayedCallsWaitScaledTime) {
  engine.clock().timeScale = GetParam().scale;
  t->invoke("Fire", 2.0f);
  // The case that must never fire runs 130000 frames, longer than the slowest case that does fire.
  // The others get five spare frames, so a late call fails on its count and not on the limit.
  const long limit = GetParam().frames < 0 ? 130000 : GetParam().frames + 5;
  const long took = framesUntil([&] { return t->fired > 0; }, limit);
  if (GetParam().frames < 0) {
    EXPECT_EQ(took, -1);
    EXPECT_EQ(engine.pendingInvokes(), 1) << "a held call stays pending";
  } else {
    EXPECT_NEAR(took, GetParam().frames, 1);
    EXPECT_EQ(t->fired, 1);
  }
}

TEST_P(TimeScaleTest, SequenceWaitsStretchWithTheScale) {
  engine.clock().timeScale = GetParam().scale;
  t->startSequence(t->TwoSeconds());
  EXPECT_EQ(t->steps, (std::vector<std::string>{"begin"}))
      << "the first step runs inside the start";
  const long limit = GetParam().frames < 0 ? 130000 : GetParam().frames + 5;
  const long took = framesUntil([&] { return t->steps.size() == 2; }, limit);
  if (GetParam().frames < 0) {
    EXPECT_EQ(took, -1);
    // At scale 0 the sequence is held, not dropped, and still counts as running.
    EXPECT_EQ(t->runningSequences(), 1);
  } else {
    EXPECT_NEAR(took, GetParam().frames, 1);
    EXPECT_EQ(t->runningSequences(), 0);
  }
}

// 0.001 stretches 2 s into 2000 s of real time: 120000 frames at 60 Hz.
INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{1.0, 120}, ScaleCase{0.001, 120000},
                                           ScaleCase{0.0, -1}));

TEST_F(TimingTest, PausedCallResumesWhereItWasWhenTheScaleReturns) {
  t->invoke("Fire", 2.0f);
  // Uses up one of the two seconds. The 100 seconds at scale 0 add nothing, so one second, or 60
  // frames, is left when the scale returns.
  engine.run(1.0);
  engine.clock().timeScale = 0;
  engine.run(100.0);
  EXPECT_EQ(t->fired, 0);
  engine.clock().timeScale = 1;
  EXPECT_NEAR(framesUntil([&] { return t->fired > 0; }, 200), 60, 1);
}

TEST_F(TimingTest, RealTimeWaitsIgnoreTheScale) {
  for (double scale : {0.0, 0.001, 1.0}) {
    // The same component serves all three scales, so the entries of the previous round must go or
    // the predicate would hold at once.
    t->steps.clear();
    engine.clock().timeScale = scale;
    t->startSequence(t->RealSecond());
    EXPECT_NEAR(framesUntil([&] { return t->steps.size() == 2; }, 100), 60, 1) << "scale " << scale;
  }
}

TEST_F(TimingTest, ALaterStepRunsOnTheFirstFrameAfterItsWaitNeverInTheStartingFrame) {
  // A wait of zero still gives up the frame: c0 comes in the start, c1 and c2 in the next two
  // frames, and the third frame only ends the sequence.
  t->startSequence(t->Counter("c", 3, 0));
  EXPECT_EQ(t->steps, (std::vector<std::string>{"c0"}));
  engine.frame();
  EXPECT_EQ(t->steps, (std::vector<std::string>{"c0", "c1"}));
  engine.frame();
  engine.frame();
  EXPECT_EQ(t->steps.size(), 3u);
  EXPECT_EQ(t->runningSequences(), 0);
}

TEST_F(TimingTest, StopAllEndsEverySequenceOfTheOwnerOnly) {
  auto* other = engine.createObject("Other").add<TmTimer>();
  t->startSequence(t->Counter("a", 10, 0.1));
  t->startSequence(t->Counter("b", 10, 0.1));
  other->startSequence(other->Counter("o", 10, 0.1));
  EXPECT_EQ(t->runningSequences(), 2);
  t->stopAllSequences();
  EXPECT_EQ(t->runningSequences(), 0);
  engine.run(2.0);
  // Both sequences had run their first step inside the start, so those two entries stay and
  // nothing follows them.
  EXPECT_EQ(t->steps, (std::vector<std::string>{"a0", "b0"}));
  EXPECT_EQ(other->steps.size(), 10u);
}

TEST_F(TimingTest, StoppingOneGroupLeavesTheOwnersOtherSequencesRunning) {
  t->startSequence(t->Counter("kept", 4, 0.1).named("Kept"));
  // The group is set on the sequence before it starts. Stopping it takes out Gone and Also, while
  // Kept goes on to its four steps at 0, 0.1, 0.2 and 0.3 seconds.
  t->startSequence(t->Counter("gone", 4, 0.1).named("Gone").inGroup("skippable"));
  t->startSequence(t->Counter("also", 4, 0.1).named("Also").inGroup("skippable"));
  EXPECT_EQ(t->engine().runningSequenceNames(*t),
            (std::vector<std::string>{"Kept", "Gone", "Also"}));
  t->stopSequences("skippable");
  EXPECT_EQ(t->engine().runningSequenceNames(*t), (std::vector<std::string>{"Kept"}));
  engine.run(1.0);
  EXPECT_EQ(t->steps,
            (std::vector<std::string>{"kept0", "gone0", "also0", "kept1", "kept2", "kept3"}));
}

TEST_F(TimingTest, ASequenceThatStopsAllFromInsideItselfEndsCleanlyWithItsPeers) {
  t->startSequence(t->Counter("peer", 10, 0.1));
  // The stop arrives while this coroutine is executing, so its frame must stay alive until the
  // step reaches its next co_await. Even so, it no longer counts as running once the start
  // returns.
  t->startSequence(t->Skipper());
  EXPECT_EQ(t->steps, (std::vector<std::string>{"peer0", "skip", "after stop"}));
  EXPECT_EQ(t->runningSequences(), 0);
  engine.run(2.0);
  EXPECT_EQ(t->steps.size(), 3u);

  // Stopping from a resumed step (not the starting call) is the skip button's case.
  t->steps.clear();
  t->startSequence(t->Counter("peer", 10, 0.1));
  // The component comes in as a parameter because parameters are copied into the coroutine frame.
  // A capture would live in the lambda object, a temporary that is gone before the sequence
  // resumes.
  t->startSequence([](TmTimer* self) -> Sequence {
    co_await seconds(0.25);
    self->steps.push_back("skip");
    self->stopAllSequences();
    // Started after the stop in the same step, so it must not be swept away with the others. The
    // peer reaches 0, 0.1 and 0.2 seconds before the stop at 0.25.
    self->startSequence(self->Counter("fresh", 2, 0.1));
  }(t));
  engine.run(1.0);
  EXPECT_EQ(t->steps,
            (std::vector<std::string>{"peer0", "peer1", "peer2", "skip", "fresh0", "fresh1"}));
}

TEST_F(TimingTest, DelayedCallsSurviveStopAllAndFireInDueOrder) {
  // The longer delay is queued first, yet after 0.3 seconds one call has fired and after 0.6 both
  // have, so due time decides and not queue order.
  t->invoke("Fire", 0.5f);
  t->invoke("Fire", 0.1f);
  t->stopAllSequences();
  engine.run(0.3);
  EXPECT_EQ(t->fired, 1);
  engine.run(0.3);
  EXPECT_EQ(t->fired, 2);
}

TEST_F(TimingTest, DelayedCallsOfADestroyedComponentAreDropped) {
  t->invoke("Fire", 0.1f);
  engine.destroy(t->object());
  engine.frame();
  // Destroying the component does not remove its call, which stays pending until it falls due and
  // is then discarded. The component pointer is dead by now, so the engine's count is checked
  // instead.
  EXPECT_EQ(engine.pendingInvokes(), 1);
  engine.run(0.5);
  EXPECT_EQ(engine.pendingInvokes(), 0);
}

TEST_F(TimingTest, ADelayedCallMustNameAnOperationWithoutArguments) {
  try {
    // The name is checked when the call is queued, so a typing error throws at the caller and
    // leaves nothing pending.
    t->invoke("Nope", 1);
    FAIL() << "an unknown operation was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("TmTimer has no operation 'Nope'"), std::string::npos)
        << e.what();
  }
  EXPECT_THROW(t->invoke("Takes", 1), std::invalid_argument);
  EXPECT_EQ(engine.pendingInvokes(), 0);
}

TEST_F(TimingTest, SequencesDieWithTheirSceneAndItsOwner) {
  engine.loadSceneJson(
      json::parse(R"({"objects": [{"name": "S", "components": [{"type": "TmTimer"}]}]})"), "One",
      "one.json");
  auto* s = engine.findObject("/S")->get<TmTimer>();
  // A hundred steps of 0.1 seconds last about ten seconds, so the sequence is still waiting when
  // the second scene replaces its owner.
  s->startSequence(s->Counter("x", 100, 0.1));
  Ref<TmTimer> ref = s;
  engine.loadSceneJson(json::parse(R"({"objects": []})"), "Two", "two.json");
  EXPECT_FALSE(ref);
  engine.run(1.0);  // a resumed frame of a freed owner would crash under the sanitizers
}

TEST_F(TimingTest, NamedSequenceOpStartsTheSequenceOnTheComponent) {
  const OpInfo* op = t->type()->op("TwoSeconds");
  ASSERT_NE(op, nullptr);
  // Calling an operation that returns a Sequence must also start it. If the result were merely
  // dropped, nothing would be running afterwards.
  callOp(*t, *op, {});
  EXPECT_EQ(t->runningSequences(), 1);
  EXPECT_EQ(t->steps, (std::vector<std::string>{"begin"}));
}

}  // namespace
}  // namespace sw
