// The completion sequence, the reward and its panel texts, saved progress and the video bonus.
#include <gtest/gtest.h>

#include "level/level_rules.h"
#include "level_fixture.h"
#include "platform/automation/script.h"

namespace sw::test {
namespace {

using Results = LevelTest;

TEST_F(Results, CompletionShowsTheRewardForTheTimeTaken) {
  store().setInt("TotalScore", 50);
  startLevel(1, 0);
  Timer::levelTime = 240;
  Timer::timeRemaining = 100.6f;
  gm().Complete();
  // Completing: victory camera, HUD gone, countdown frozen.
  EXPECT_TRUE(shown("/Train/Car0/WinCam"));
  EXPECT_FALSE(shown("/CameraRig"));
  EXPECT_FALSE(shown("/Canvas/HUD"));
  EXPECT_FALSE(Timer::timerIsRunning);
  seconds(1.9);
  EXPECT_FALSE(shown("/Canvas/CompletePanel"));
  EXPECT_FLOAT_EQ(Timer::timeRemaining, 100.6f);
  seconds(0.15);
  EXPECT_TRUE(shown("/Canvas/CompletePanel"));
  EXPECT_DOUBLE_EQ(timeScale(), 0);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0);
  EXPECT_EQ(gm().timeRemaining, 100);
  EXPECT_EQ(gm().levelTime, 240);
  EXPECT_EQ(gm().timeCompleted, 140);
  EXPECT_EQ(gm().timeBonus, 250);
  EXPECT_EQ(gm().levelBonus, 900);
  EXPECT_EQ(gm().levelScore, 1150);
  EXPECT_EQ(gm().timeText->text, "02:20");
  EXPECT_EQ(gm().rewardText->text, "+1150");
  EXPECT_EQ(store().getInt("TotalScore"), 1200);
  EXPECT_EQ(gm().totalScore, 1200);
  EXPECT_EQ(store().getInt("CurrentLevel"), 1);

  gm().BackFromComplete();
  EXPECT_DOUBLE_EQ(timeScale(), 1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1);
  EXPECT_FALSE(shown("/Canvas/CompletePanel"));
  EXPECT_TRUE(shown("/Canvas/HUD"));
}

struct ProgressCase {
  int mode, index, storedBefore, storedAfter;
};

TEST_F(Results, ProgressRule) {
  // Completing index i raises the stored value to i + 1 unless it is already that high: index 4
  // turns 2 into 5 but leaves 5 alone. Index 9 changes nothing, so a stored 3 stays 3.
  const ProgressCase cases[] = {
      {1, 4, 2, 5}, {1, 4, 5, 5}, {1, 8, 8, 9}, {1, 9, 9, 9},
      {1, 2, 6, 6}, {2, 0, 0, 1}, {2, 9, 3, 3}, {2, 3, 3, 4},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.index));
    const char* key = c.mode == 1 ? "CurrentLevel" : "CurrentLevelmode2";
    const char* other = c.mode == 1 ? "CurrentLevelmode2" : "CurrentLevel";
    store().setInt(key, c.storedBefore);
    // Zeroed so that a write to the wrong mode's key would show.
    store().setInt(other, 0);
    store().setInt("TotalScore", 0);
    startLevel(c.mode, c.index);
    gm().Complete();
    seconds(2.1);
    ASSERT_TRUE(shown("/Canvas/CompletePanel"));
    EXPECT_EQ(store().getInt(key), c.storedAfter);
    EXPECT_EQ(store().getInt(other), 0);
    EXPECT_EQ(store().getInt("TotalScore"), gm().levelScore);  // replays still pay
  }
}

TEST_F(Results, CompletionIsBlockedByAShowingPanel) {
  for (const char* panel : {"/Canvas/PreFail", "/Canvas/FailedPanel", "/Canvas/CompletePanel"}) {
    SCOPED_TRACE(panel);
    store().setInt("TotalScore", 0);
    startLevel(1, 0);
    obj(panel).setActive(true);
    gm().Complete();
    // Longer than the 2 s wait, so a completion that had started would have paid and stopped time
    // by now.
    seconds(2.5);
    EXPECT_TRUE(shown("/Canvas/HUD"));
    EXPECT_EQ(store().getInt("TotalScore"), 0);
    EXPECT_DOUBLE_EQ(timeScale(), 1);
  }
}

TEST_F(Results, TwoCompletionsInOneAttemptPayOnce) {
  store().setInt("TotalScore", 0);
  startLevel(1, 0);
  gm().Complete();
  seconds(0.5);
  gm().Complete();  // both pass the panel check before either shows it
  // The first sequence ends at 2 s and stops time, leaving the second, begun at 0.5 s, with about
  // half a second of its wait to go.
  seconds(1.6);
  ASSERT_TRUE(shown("/Canvas/CompletePanel"));
  const int reward = gm().levelScore;
  gm().BackFromComplete();  // time runs again: the second sequence finishes
  seconds(0.5);
  EXPECT_TRUE(shown("/Canvas/CompletePanel"));
  EXPECT_EQ(store().getInt("TotalScore"), reward);
  EXPECT_TRUE(gm().completionCredited());
}

// A level is won or lost, never both: whichever of completion and failure began first holds.
TEST_F(Results, AFailureDuringTheCompletionWaitChangesNothing) {
  startLevel(1, 0);
  gm().Complete();
  seconds(1);
  gm().failed();  // a hurdle or the countdown inside the 2 s victory shot
  seconds(1.1);
  ASSERT_TRUE(shown("/Canvas/CompletePanel"));
  gm().BackFromComplete();
  // The failure has had 9.1 s by the end of this, longer than the 9 s in which the next test sees
  // FailedPanel appear.
  seconds(8);
  EXPECT_FALSE(shown("/Canvas/PreFail"));
  EXPECT_FALSE(shown("/Canvas/FailedPanel"));
  EXPECT_TRUE(shown("/Canvas/HUD"));
}

TEST_F(Results, ACompletionAfterAFailureBeganPaysNothing) {
  store().setInt("TotalScore", 10);
  startLevel(1, 0);
  gm().failed();
  seconds(1);
  gm().Complete();  // the crashed train rolls into the goal before the pre-fail panel shows
  seconds(8);
  EXPECT_TRUE(shown("/Canvas/FailedPanel"));
  EXPECT_FALSE(shown("/Canvas/CompletePanel"));
  EXPECT_EQ(store().getInt("TotalScore"), 10);
  EXPECT_EQ(store().getInt("CurrentLevel"), 0);
}

TEST_F(Results, CoinsSaturateInsteadOfWrapping) {
  // Only 647 below the largest 32-bit int, less than the 900 level bonus alone, so the reward must
  // be clamped.
  store().setInt("TotalScore", 2147483000);
  startLevel(1, 0);
  gm().Complete();
  seconds(2.1);
  EXPECT_EQ(store().getInt("TotalScore"), 2147483647);
  gm().Double_Reward();
  EXPECT_EQ(store().getInt("TotalScore"), 2147483647);
}

// The panel used to show a random figure in a band ("53KM" after an 828 m route).
TEST_F(Results, DistanceIsWhatTheTrainRan) {
  EXPECT_EQ(level::distanceText(827.6f), "828 m");
  EXPECT_EQ(level::distanceText(999.4f), "999 m");
  EXPECT_EQ(level::distanceText(999.6f), "1.00 km");
  EXPECT_EQ(level::distanceText(12345), "12.35 km");
  EXPECT_EQ(level::distanceText(-3), "0 m");
  startLevel(1, 0);
  drive().speedSlider->setValue(1);
  seconds(20);
  ASSERT_GT(gm().distanceDriven, 50);
  gm().Complete();
  seconds(2.1);
  const float ran = gm().distanceDriven;
  EXPECT_EQ(gm().distanceTravelled->text, level::distanceText(ran));
  seconds(5);  // the panel holds time still: the figure stays
  EXPECT_FLOAT_EQ(gm().distanceDriven, ran);
}

// After the bonus the reward line used to show the coin balance, and every further video on the
// panel paid 500 again.
TEST_F(Results, TheVideoBonusPaysOncePerCompletionAndTheRewardLineCountsIt) {
  store().setInt("TotalScore", 0);
  startLevel(1, 0);
  gm().Complete();
  seconds(2.1);
  const int reward = gm().levelScore;
  gm().Double_rewardAd();
  EXPECT_TRUE(gm().oncereward);
  gm().Double_Reward();
  EXPECT_EQ(store().getInt("TotalScore"), reward + 500);
  EXPECT_EQ(gm().levelScore, reward + 500);
  EXPECT_EQ(gm().rewardText->text, "+" + std::to_string(reward + 500));
  EXPECT_FALSE(gm().doubleRewardBtn->interactable);
  gm().Double_rewardAd();
  gm().Double_Reward();
  EXPECT_EQ(store().getInt("TotalScore"), reward + 500);
  EXPECT_EQ(gm().rewardText->text, "+" + std::to_string(reward + 500));
}

TEST_F(Results, TimeBounsUsesTheStoredTimeCompleted) {
  startLevel(1, 0);
  // The upper limit of a band belongs to it: 60 s still earns 100 and 61 s earns 150, as 240 s
  // earns 250 and 241 s earns 300.
  for (auto [taken, bonus] : {std::pair{60, 100}, {61, 150}, {240, 250}, {241, 300}}) {
    gm().timeCompleted = taken;
    gm().TimeBouns();
    EXPECT_EQ(gm().timeBonus, bonus) << taken;
  }
}

// The autopilot drives each built level to its end; the scripts check panel, reward and store.
TEST_F(Results, AutopilotDrivesTheFirstLevelsToCompletion) {
  for (const char* script : {"classic0_autopilot.txt", "cargo0_autopilot.txt"}) {
    SCOPED_TRACE(script);
    ScriptRunner runner(engine());
    // Two steps up from this source file lead to the tests directory, which holds "scripts".
    auto failure = runner.runFile(std::filesystem::path(__FILE__).parent_path().parent_path() /
                                  "scripts" / script);
    // The message is read only when the check fails, because gtest evaluates the streamed part
    // just then; on success there is no failure to dereference.
    EXPECT_FALSE(failure) << failure->message;
    EXPECT_GT(gm().timeCompleted, 20);
    EXPECT_LT(gm().timeCompleted, 180);
  }
}

}  // namespace
}  // namespace sw::test
