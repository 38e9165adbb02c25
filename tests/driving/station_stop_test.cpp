// Stations as stops on classic level 1's platform: the window at the mark, the doors, the dwell,
// the throttle held while the doors are open and the accuracy the HUD shows.
#include "driving/station_stop.h"

#include <cstdlib>

#include "../level/level_fixture.h"
#include "core/settings_keys.h"
#include "driving/door_control.h"
#include "driving/route_ahead.h"
#include "driving/trigger_detector.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_layout.h"

namespace sw::test {
namespace {

// Classic level 1's platform stands at 462 on Track0's Left; its stop mark is 26 further on.
constexpr float kMark = 462 + 26;

class StationStops : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    startLevel(1, 0);
  }
  // Stands the train with its cab at `cab` on the branch to the platform, moving at `speed`.
  void place(float cab, float speed = 0) {
    rig().Position = cab;
    rig().setSpline(obj("/Tracks/Track0/Left").get<SplinePath>());
    rig().Speed = drive().requiredSpeed = speed;
    drive().speedSlider->setValue(speed / drive().speed);
  }
  float cab() { return trainFront(rig()).distance; }
  StationStop& stop() { return *obj("/Levels/Classic0/Station1").get<StationStop>(); }
  DoorControl& doors() { return *DoorControl::instance; }
  bool doorsOpen() { return stop().detector()->doorSwitch; }
  // Runs frames until the train stands (or the time is up).
  void untilStanding(double limit = 30) {
    for (int i = 0; i < limit * 60 && rig().Speed != 0; ++i) engine().frame();
    seconds(0.2);
  }
  // Drives from `from` at `throttle` and closes the throttle when the cab passes `closeAt`.
  void driveIn(float from, float throttle, float closeAt) {
    place(from);
    drive().speedSlider->setValue(throttle);
    for (int i = 0; i < 60 * 60 && cab() < closeAt; ++i) engine().frame();
    drive().speedSlider->setValue(0);
    untilStanding();
  }
  // The door button pressed; the panel says what came of it in the same frame.
  void press() {
    doors().Doors();
    engine().frame();
  }
  std::string prompt() { return doors().shownPrompt; }
};

TEST_F(StationStops, ScriptedDrivesCountOnlyAStopInThePlatformWithTheDoorsOpen) {
  struct Drive {
    const char* name;
    float from, throttle, closeAt;  // closeAt < 0: stand at `from` without driving
    bool counted;
    const char* refusal;  // what the door press says when it is refused
  };
  const Drive drives[] = {
      {"through the platform at speed", 420, 1.0f, 1e9f, false, ""},
      {"stopped short of the platform", 440, 0, -1, false, "No platform here"},
      {"stopped past the platform", kMark + 15, 0, -1, false, "No platform here"},
      {"stopped at the mark, doors opened", 430, 0.25f, kMark - 2.2f, true, ""},
  };
  for (const Drive& d : drives) {
    SCOPED_TRACE(d.name);
    startLevel(1, 0);
    if (d.closeAt < 0) {
      place(d.from);
      seconds(0.3);
    } else if (d.closeAt > 1e8f) {
      place(d.from, 18);
      drive().speedSlider->setValue(1);
      for (int i = 0; i < 600 && !stop().inWindow(); ++i) engine().frame();
      ASSERT_TRUE(stop().inWindow());  // alongside the platform, at speed
      ASSERT_GT(rig().Speed, 10);
      press();
      EXPECT_EQ(prompt(), "Stand still to open the doors");
      seconds(4);
    } else {
      driveIn(d.from, d.throttle, d.closeAt);
    }
    if (rig().Speed == 0) {
      press();
      if (*d.refusal) {
        EXPECT_EQ(prompt().rfind(d.refusal, 0), 0u) << prompt();
      }
    }
    EXPECT_EQ(gm().reached_Stations, d.counted ? 1 : 0);
    EXPECT_EQ(doorsOpen(), d.counted);
  }
}

TEST_F(StationStops, TheAccuracyShownIsTheCabsDistanceFromTheMarkAtRest) {
  for (float closeAt : {kMark - 2.6f, kMark - 1.4f, kMark - 8.0f}) {
    SCOPED_TRACE(closeAt);
    startLevel(1, 0);
    driveIn(430, 0.25f, closeAt);
    ASSERT_TRUE(stop().atRest);
    const float offset = cab() - kMark;
    EXPECT_NEAR(stop().accuracy, offset, 0.01f);
    const std::string text = obj("/Canvas/HUD/Driver/StopPanel/Accuracy").get<Text>()->text;
    EXPECT_EQ(text, DoorControl::accuracyText(offset));
    if (std::abs(offset) >= 0.005f) {
      const float figure = std::strtof(text.c_str(), nullptr);
      EXPECT_NEAR(figure, std::abs(offset), 0.01f) << text;
      EXPECT_NE(text.find(offset > 0 ? "past the mark" : "short of the mark"), std::string::npos);
    }
    EXPECT_TRUE(shown("/Canvas/HUD/Driver/StopPanel"));
    EXPECT_EQ(prompt(), "Open the doors: press DOORS");
    doors().Doors();
    ASSERT_EQ(gm().stopAccuracy.size(), 1u);
    EXPECT_FLOAT_EQ(gm().stopAccuracy[0], stop().accuracy);
  }
}

TEST_F(StationStops, OpenDoorsHoldTheTrainUntilTheDwellIsOverAndTheyClose) {
  driveIn(430, 0.25f, kMark - 2.2f);
  doors().Doors();
  ASSERT_TRUE(doorsOpen());
  EXPECT_TRUE(shown("/Canvas/HUD/Driver/Doors/Open"));
  EXPECT_FALSE(shown("/Canvas/HUD/Driver/Doors/Closed"));
  EXPECT_EQ(gm().stationNO->text, "1");
  // The waiting passengers walk to the doors.
  const Vec3 waiting = obj("/Levels/Classic0/Platform1/Look/Waiting").position();
  // Throttle up with the doors open: refused, the train stands.
  drive().speedSlider->setValue(1);
  seconds(0.5);
  EXPECT_EQ(drive().speedSlider->value, 0);
  EXPECT_EQ(rig().Speed, 0);
  EXPECT_EQ(prompt(), "Close the doors before you drive on");
  EXPECT_GT(glm::distance(obj("/Levels/Classic0/Platform1/Look/Waiting").position(), waiting), 1);
  // Closing inside the dwell is refused; after it the doors close and the passengers are aboard.
  press();
  EXPECT_TRUE(doorsOpen());
  EXPECT_EQ(prompt(), "Passengers are boarding");
  seconds(stop().dwell);
  doors().Doors();
  EXPECT_FALSE(doorsOpen());
  EXPECT_FALSE(shown("/Levels/Classic0/Platform1/Look/Waiting"));
  drive().speedSlider->setValue(1);
  seconds(1);
  EXPECT_GT(rig().Speed, 1);
  // Opening again elsewhere counts nothing twice.
  EXPECT_EQ(gm().reached_Stations, 1);
}

// Return presses the focused control: while driving nothing has the focus (Return used to pause
// the drive through the HUD's first button), and standing at the platform the DOORS button takes
// it, so the doors need no key but Return.
TEST_F(StationStops, TheDoorsTakeTheKeysFocusOnlyWhileTheTrainStandsAtThePlatform) {
  store().setInt(keys::HintsSeen, 0xff);  // no first-drive hint with an OK to focus
  startLevel(1, 0);
  UiLayout layout;
  UiFocus& focus = engine().service<UiFocus>();
  auto focused = [&] {
    layout.build(engine(), 1280, 720);
    focus.refresh(layout);
    return focus.focused() ? focus.focused()->path() : std::string("none");
  };
  drive().speedSlider->setValue(0.5f);
  seconds(3);
  ASSERT_GT(rig().Speed, 1);
  EXPECT_EQ(focused(), "none") << "driving";
  EXPECT_FALSE(focus.confirm());
  driveIn(430, 0.25f, kMark - 2.2f);
  ASSERT_TRUE(stop().atRest);
  EXPECT_EQ(focused(), "/Canvas/HUD/Driver/Doors") << "standing at the platform";
  ASSERT_TRUE(focus.confirm());
  engine().frame();
  EXPECT_TRUE(doorsOpen());
  seconds(stop().dwell + 0.1);
  EXPECT_EQ(focused(), "/Canvas/HUD/Driver/Doors") << "the doors are open";
  ASSERT_TRUE(focus.confirm());
  engine().frame();
  EXPECT_FALSE(doorsOpen());
  drive().speedSlider->setValue(0.5f);
  seconds(3);
  EXPECT_EQ(focused(), "none") << "driving on";
}

}  // namespace
}  // namespace sw::test
