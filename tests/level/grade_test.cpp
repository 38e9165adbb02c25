// The drive's grade: a table over stop distances, countdown left and seconds over a limit; the
// best grade kept per level across restarts and never lowered; coins untouched by it.
#include "core/settings_keys.h"
#include "level/level_rules.h"
#include "level_fixture.h"

namespace sw::test {
namespace {

TEST(Grade, FromTheStopsTheTimeLeftAndTheSecondsOverALimit) {
  struct Case {
    std::vector<float> stops;
    float timeLeft, over;
    int grade;
  };
  const Case cases[] = {
      {{0.0f}, 0.5f, 0, 4},         // on the mark, time to spare, no limit broken
      {{0.6f}, 0.32f, 0, 3},        // 35 + 24 + 20: a B
      {{0.2f}, 0.4f, 3, 4},         // 45 + 30 + 14
      {{1.1f}, 0.4f, 0, 3},         // 22.5 + 30 + 20: a B
      {{1.0f}, 0.3f, 0, 2},         // 25 + 22.5 + 20
      {{0.5f}, 0.2f, 5, 2},         // 37.5 + 15 + 10
      {{2.5f, 0.1f}, 0.1f, 12, 1},  // one stop far off, little time, long over the limit
      {{-0.3f, 0.3f}, 0.5f, 0, 4},  // short of the mark counts as far as past it
      {{}, 0.5f, 0, 2},             // no stop counted: half the points gone
      {{0.0f}, 0.0f, 100, 2},       // time run down, every limit broken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stops) + " " + std::to_string(c.timeLeft) + " " +
                 std::to_string(c.over));
    EXPECT_EQ(level::gradeFor(c.stops, c.timeLeft, c.over), c.grade);
  }
  EXPECT_EQ(level::gradeLetter(4), "A");
  EXPECT_EQ(level::gradeLetter(1), "D");
  EXPECT_EQ(level::gradeLetter(0), "");
}

class BestGrade : public LevelTest {
 protected:
  // Completes classic index 2 with the given stops and time left, as the completion scores it.
  void complete(std::vector<float> stops, float left) {
    startLevel(1, 2);
    gm().stopAccuracy = std::move(stops);
    Timer::levelTime = 180;
    Timer::timeRemaining = left;
    gm().Score();
    engine().frame();  // the store commits at the end of the frame
  }
  void restartGame() {
    session.reset();
    session = std::make_unique<GameSession>(dir.path);
  }
};

TEST_F(BestGrade, SurvivesARestartAndIsNotLoweredByAWorseDrive) {
  store().setInt("TotalScore", 0);
  complete({0.1f}, 100);
  EXPECT_EQ(gm().grade, 4);
  EXPECT_EQ(obj("/Canvas/CompletePanel/Box/Grade").get<Text>()->text, "A");
  EXPECT_EQ(obj("/Canvas/CompletePanel/Box/Drive").get<Text>()->text,
            "Stops: 0.10 m   Over a limit: 0 s");
  EXPECT_EQ(gm().levelScore, 900 + level::timeBonusFor(80));  // the coins as ever
  restartGame();
  EXPECT_EQ(store().getInt(keys::bestGrade(1, 2)), 4);
  EXPECT_EQ(store().getInt(keys::bestGrade(1, 1)), 0);
  EXPECT_EQ(store().getInt(keys::bestGrade(2, 2)), 0);

  complete({3.0f}, 5);
  EXPECT_EQ(gm().grade, 1);
  EXPECT_EQ(gm().levelScore, 900 + level::timeBonusFor(175));
  restartGame();
  EXPECT_EQ(store().getInt(keys::bestGrade(1, 2)), 4);
}

}  // namespace
}  // namespace sw::test
