// The first drive's hints in classic level 1: each at its moment, once, remembered across
// attempts, brought back by the settings, and never in another level.
#include "driving/first_drive_hints.h"

#include <set>

#include "../level/level_fixture.h"
#include "core/settings_keys.h"
#include "frontend/hints_setting.h"
#include "level/autopilot.h"

namespace sw::test {
namespace {

class Hints : public LevelTest {
 protected:
  FirstDriveHints& hints() { return *obj("/Canvas/HUD/Driver").get<FirstDriveHints>(); }
  // Drives the level with the autopilot and returns the hints that came up, in order.
  std::vector<int> drive() {
    installAutopilot();
    resetAutopilotRoad();
    Automation::autopilot = true;
    std::vector<int> seen;
    for (int i = 0; i < 150 * 60 && !shown("/Canvas/CompletePanel"); ++i) {
      engine().frame();
      Automation::afterFrame(engine());
      const int h = hints().showing;
      if (h >= 0 && (seen.empty() || seen.back() != h)) {
        seen.push_back(h);
        EXPECT_TRUE(shown("/Canvas/HUD/Driver/Hint"));
        EXPECT_EQ(obj("/Canvas/HUD/Driver/Hint/Line").get<Text>()->text, FirstDriveHints::line(h));
      }
    }
    Automation::autopilot = false;
    return seen;
  }
};

TEST_F(Hints, EachComesOnceAtItsMomentAndIsRemembered) {
  startLevel(1, 0);
  seconds(0.1);
  // Standing at the start: the throttle.
  EXPECT_EQ(hints().showing, FirstDriveHints::Throttle);
  EXPECT_TRUE(shown("/Canvas/HUD/Driver/Hint"));
  // OK puts it away, and it does not come back.
  obj("/Canvas/HUD/Driver/Hint/Ok").get<Button>()->click();
  EXPECT_FALSE(shown("/Canvas/HUD/Driver/Hint"));
  seconds(0.5);
  EXPECT_EQ(hints().showing, -1);
  const std::vector<int> rest = drive();
  ASSERT_TRUE(shown("/Canvas/CompletePanel"));
  EXPECT_EQ(rest, (std::vector<int>{FirstDriveHints::Junction, FirstDriveHints::Braking,
                                    FirstDriveHints::Doors}));
  EXPECT_EQ(store().getInt(keys::HintsSeen), 15);

  // The next attempt teaches nothing again.
  startLevel(1, 0);
  EXPECT_TRUE(drive().empty());

  // The settings bring them back.
  HintsSetting setting;
  setting.ShowAgain();
  EXPECT_EQ(store().getInt(keys::HintsSeen), 0);
  startLevel(1, 0);
  seconds(0.1);
  EXPECT_EQ(hints().showing, FirstDriveHints::Throttle);
}

TEST_F(Hints, OtherLevelsShowNone) {
  startLevel(1, 1);
  EXPECT_TRUE(drive().empty());
  EXPECT_EQ(store().getInt(keys::HintsSeen), 0);
  EXPECT_FALSE(shown("/Canvas/HUD/Driver/Hint"));
}

}  // namespace
}  // namespace sw::test
