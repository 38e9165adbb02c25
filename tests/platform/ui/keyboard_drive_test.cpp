// A drive by keyboard moves the train exactly as the same drive by pointer does, frame by frame.
#include <gtest/gtest.h>

#include "../engine/engine_test_util.h"
#include "app/register_all.h"
#include "driving/follower.h"
#include "platform/engine/content.h"
#include "platform/track/spline_path.h"
#include "platform/track/track_train.h"
#include "platform/ui/input_map.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {

enum class Act { ThrottleUp, ThrottleDown, Right, Left, BrakeDown, BrakeUp, Reverse };
struct DriveStep {
  int frame;
  Act act;
};

// Ramp up, take the right branch, ramp down, brake to a stop, back up, brake again. Choosing left
// first and then right checks that the later choice wins in both front ends.
std::vector<DriveStep> theDrive() {
  std::vector<DriveStep> s;
  for (int i = 0; i < 10; ++i) s.push_back({10 + 10 * i, Act::ThrottleUp});
  s.push_back({105, Act::Left});
  s.push_back({115, Act::Right});
  for (int i = 0; i < 10; ++i) s.push_back({660 + 10 * i, Act::ThrottleDown});
  s.push_back({760, Act::BrakeDown});
  s.push_back({1120, Act::BrakeUp});
  s.push_back({1130, Act::Reverse});
  s.push_back({2570, Act::BrakeDown});
  s.push_back({2810, Act::BrakeUp});
  return s;
}
constexpr int kFrames = 2900;

struct Trace {
  std::vector<std::vector<Vec3>> cars;  // per frame, every car's world position
  std::vector<std::string> headPath;    // per frame, the path under the head's front axle
  std::vector<float> throttle;
  bool reverseShownAtStop = false;  // the reverse button stood ready when the drive pressed it
  bool throttleHiddenWhileBacking = false;
};

// Plays the drive in a fresh session; `input` turns each step into key events or pointer actions.
template <class Input>
Trace play(Input& input) {
  test::TempDir dir;
  GameSession session(dir.path);
  session.store->setFloat("TrainSpeed", 30);
  Follower::reverseLock = false;
  Engine& engine = *session.engine;
  engine.loadSceneNow("Driving Test");
  const auto steps = theDrive();
  Trace t;
  for (int f = 0; f < kFrames; ++f) {
    for (const DriveStep& s : steps) {
      if (s.frame != f) continue;
      if (s.act == Act::Reverse)
        t.reverseShownAtStop = engine.findObject("/Canvas/Reverse")->activeInHierarchy();
      input.apply(s.act, engine);
    }
    input.frame(engine);
    engine.frame();
    if (f == 1200)
      t.throttleHiddenWhileBacking = !engine.findObject("/Canvas/Throttle")->activeInHierarchy();
    std::vector<Vec3> cars;
    for (int c = 0; c < 6; ++c)
      cars.push_back(engine.findObject("/Train/Car" + std::to_string(c))->position());
    t.cars.push_back(std::move(cars));
    const PathFollower* head = TrackTrain::instance->follower(0, 1);
    t.headPath.push_back(head && head->path ? head->path->object().name : "");
    t.throttle.push_back(engine.findObject("/Canvas/Throttle")->get<Slider>()->value);
  }
  return t;
}

// The session's key table, fed key names as the window hands them over.
struct Keys {
  void tap(const char* key, Engine& e) {
    EXPECT_TRUE(e.service<InputMap>().press(key));
    e.service<InputMap>().release(key);
  }
  void apply(Act a, Engine& e) {
    switch (a) {
      case Act::ThrottleUp:
        tap("W", e);
        break;
      case Act::ThrottleDown:
        tap("Down", e);
        break;
      case Act::Right:
        tap("D", e);
        break;
      case Act::Left:
        tap("Left", e);
        break;
      case Act::BrakeDown:
        e.service<InputMap>().press("Space");
        break;
      case Act::BrakeUp:
        e.service<InputMap>().release("Space");
        break;
      case Act::Reverse:
        tap("R", e);
        break;
    }
  }
  void frame(Engine& e) { e.service<InputMap>().frame(Clock::kFrame); }
};

// A mouse on the laid-out HUD of a 1280x720 window: clicks, a held brake and throttle drags.
struct Pointer {
  UiLayout layout;
  PointerRouter router;
  int throttleSteps = 0;
  UiRect rectOf(Engine& e, const char* path) {
    layout.build(e, 1280, 720);
    const UiNode* n = layout.find(e.findObject(path));
    EXPECT_TRUE(n) << path << " is not on screen";
    return n ? n->rect : UiRect{};
  }
  void click(Engine& e, const char* path) {
    const UiRect r = rectOf(e, path);
    router.down(layout, 0, r.x + r.w / 2, r.y + r.h / 2);
    router.up(layout, 0, r.x + r.w / 2, r.y + r.h / 2);
  }
  // Grab the knob where it is drawn and drag it to the new value (bottom to top).
  void dragThrottle(Engine& e, int steps) {
    const UiRect r = rectOf(e, "/Canvas/Throttle");
    const float from = r.y + r.h * (1 - 0.1f * throttleSteps), to = r.y + r.h * (1 - 0.1f * steps);
    const float x = r.x + r.w / 2;
    router.down(layout, 0, x, std::clamp(from, r.y, r.y + r.h - 1));
    router.move(layout, 0, x, to);
    router.up(layout, 0, x, to);
    throttleSteps = steps;
  }
  void apply(Act a, Engine& e) {
    switch (a) {
      case Act::ThrottleUp:
        dragThrottle(e, throttleSteps + 1);
        break;
      case Act::ThrottleDown:
        dragThrottle(e, throttleSteps - 1);
        break;
      case Act::Right:
        click(e, "/Canvas/Right");
        break;
      case Act::Left:
        click(e, "/Canvas/Left");
        break;
      case Act::BrakeDown: {
        const UiRect r = rectOf(e, "/Canvas/Brake");
        EXPECT_TRUE(router.down(layout, 0, r.x + r.w / 2, r.y + r.h / 2));
        break;
      }
      case Act::BrakeUp:
        router.up(layout, 0, 0, 0);
        break;
      case Act::Reverse:
        click(e, "/Canvas/Reverse");
        break;
    }
  }
  void frame(Engine&) {}
};

TEST(KeyboardDrive, MovesTheTrainExactlyAsTheSameDriveByPointer) {
  registerAllTypes();
  Keys keys;
  const Trace byKeys = play(keys);
  Pointer pointer;
  const Trace byPointer = play(pointer);

  // The drive did what it is meant to, so matching traces mean something.
  for (const Trace* t : {&byKeys, &byPointer}) {
    const char* who = t == &byKeys ? "keys" : "pointer";
    EXPECT_NE(std::find(t->headPath.begin(), t->headPath.end(), "Right1"), t->headPath.end())
        << who;
    EXPECT_GT(glm::distance(t->cars[2560][0], t->cars[1130][0]), 150.0f)
        << who << ": backed up at 8 for 24 s";
    EXPECT_TRUE(t->reverseShownAtStop) << who;
    EXPECT_TRUE(t->throttleHiddenWhileBacking) << who;
    EXPECT_EQ(t->throttle[755], 0.0f) << who << ": ten steps down close the throttle fully";
    EXPECT_GT(glm::distance(t->cars[650][0], t->cars[0][0]), 100.0f) << who;
  }

  ASSERT_EQ(byKeys.cars.size(), byPointer.cars.size());
  int firstDiff = -1;
  for (size_t f = 0; f < byKeys.cars.size() && firstDiff < 0; ++f) {
    if (byKeys.headPath[f] != byPointer.headPath[f]) firstDiff = static_cast<int>(f);
    for (int c = 0; c < 6; ++c)
      if (glm::distance(byKeys.cars[f][c], byPointer.cars[f][c]) > 1e-4f)
        firstDiff = static_cast<int>(f);
  }
  if (firstDiff >= 0) {
    const auto& k = byKeys.cars[firstDiff][0];
    const auto& p = byPointer.cars[firstDiff][0];
    ADD_FAILURE() << "the drives part at frame " << firstDiff << ": head by keys (" << k.x << ", "
                  << k.y << ", " << k.z << ") on " << byKeys.headPath[firstDiff] << ", by pointer ("
                  << p.x << ", " << p.y << ", " << p.z << ") on " << byPointer.headPath[firstDiff];
  }
}

}  // namespace
}  // namespace sw
