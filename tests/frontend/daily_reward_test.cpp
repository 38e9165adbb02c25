// The daily reward on the main menu over injected local dates and times: readiness, countdown,
// the seven prizes, the saved date, and the two mended faults (one grant per opening, one opening
// per day).
#include "frontend/daily_reward.h"

#include <gtest/gtest.h>

#include "core/settings_keys.h"
#include "frontend/main_menu.h"
#include "frontend/menu_rules.h"
#include "frontend_fixture.h"
#include "platform/ui/focus_scope.h"

namespace sw {
namespace {

using testing::FrontendTest;

// Compared exactly with the button's label. While no reward can be opened, the label holds a
// countdown of eight characters instead.
constexpr const char* kReady = "Your Daily Reward is Ready..!!";
// The day number from 1 to 7 is appended, followed by a child such as "/Claimed" or "/Prize" where
// one is wanted.
const std::string kTiles = "/Canvas/DailyRewardPanel/Card/Tiles/Day";

struct DailyRewardTest : FrontendTest {
  void TearDown() override {
    // The set time is shared state outside the fixture, so it is dropped here or the next test
    // would start with it.
    LocalClock::reset();
    FrontendTest::TearDown();
  }
  void clock(const std::string& when) {
    // The time is tied to the engine's real time and runs on from there, so seconds() also moves
    // the date: 23:59:40 becomes 00:00:05 after 25 s. The text must parse, since the result is
    // dereferenced at once. Tests run a frame afterwards to let the label catch up.
    LocalClock::set(*LocalClock::parse(when), engine().clock().realTime);
  }
  MainMenu& menu() { return comp<MainMenu>("/MainMenu"); }
  std::string label() { return comp<Text>("/Canvas/Menu/DailyReward/Timer").text; }
  Button& tile(int day) { return comp<Button>(kTiles + std::to_string(day)); }
  bool claimedMark(int day) { return shown(kTiles + std::to_string(day) + "/Claimed"); }
  int owned(int train) { return store().getInt(keys::unlockedTrain(train)); }
};

TEST(DailyRewardRules, CountdownPrizesAndReadiness) {
  // 18:30:15 is 66615 s into the day, which leaves 19785 s: 5 hours, 29 minutes and 45 seconds.
  EXPECT_EQ(reward::countdown(86400 - (18 * 3600 + 30 * 60 + 15)), "05:29:45");
  EXPECT_EQ(reward::countdown(1), "00:00:01");
  EXPECT_EQ(reward::countdown(7 * 3600 + 5 * 60 + 9), "07:05:09");
  EXPECT_EQ(reward::countdown(86400), "24:00:00") << "at midnight sharp on a taken day";
  // Prizes exist for days 1 to 7 only; a day on either side gives Nothing rather than an error.
  EXPECT_EQ(reward::prizeFor(0).kind, reward::Prize::Nothing);
  EXPECT_EQ(reward::prizeFor(8).kind, reward::Prize::Nothing);
  EXPECT_EQ(reward::prizeFor(-1).kind, reward::Prize::Nothing);
  const LocalDateTime march5{2024, 3, 5, 9, 0, 0};
  // The key is year * 10000 + month * 100 + day, so a later date is always a larger number and two
  // keys can be compared directly.
  EXPECT_EQ(reward::dateKey(march5), 20240305);
  // The arguments are the current time, the stored day of the month and the stored date key. The
  // key counts only if its last two digits match the stored day; then today must be later than it.
  // Otherwise the day alone decides: with day 5 and key 20240201, the key ends in 01 and is
  // ignored, and 5 equals today's day, so nothing is ready.
  EXPECT_TRUE(reward::ready(march5, 0, 0));
  EXPECT_FALSE(reward::ready(march5, 5, 20240305));
  EXPECT_TRUE(reward::ready(march5, 5, 20240205));
  EXPECT_FALSE(reward::ready(march5, 5, 0)) << "a save with the day alone";
  EXPECT_FALSE(reward::ready(march5, 5, 20240201)) << "a date the day alone overwrote since";
  EXPECT_FALSE(reward::ready(march5, 6, 20240306)) << "the clock set back a day";
  EXPECT_FALSE(reward::ready(march5, 5, 20250305)) << "the clock set back a year";
  // The year is capped at 9999 before the key is built, giving 9999 * 10000 + 1231. Multiplying
  // the year given here would not fit an int.
  EXPECT_EQ(reward::dateKey({2147483647, 12, 31, 0, 0, 0}), 99991231) << "no overflow";
}

// One row: what the store holds, the local time the menu opens at, and what the player sees and
// gets when opening and claiming (when the reward is ready).
struct Row {
  const char* name;
  // The first two are the saved day of the month and the date key of the last opening, day is the
  // streak reached so far, and coins is the balance before opening.
  int lastLogIn, lastLogInDate, day, coins;
  std::vector<int> ownedBefore;
  const char* clock;
  const char* label;  // before opening
  // After opening and claiming (rows with a ready reward):
  int dayAfter, coinsAfter;
  // The complete set owned afterwards, including trains owned before; a train not listed must not
  // be owned.
  std::vector<int> ownedAfter;
};

TEST_F(DailyRewardTest, TheTableOfDatesAndTimes) {
  // The prize belongs to the day being reached, not the stored one. A stored day of 2 opens day 3
  // and pays 5000, so 100 coins become 5100; a stored 1 opens day 2, which gives train 1 and
  // leaves the coins alone. From 2147483000 the same 5000 would pass the int limit, so the balance
  // stops at 2147483647.
  const Row rows[] = {
      {"first launch", 0, 0, 0, 0, {}, "2024-03-05 10:00:00", kReady, 1, 1000, {}},
      {"the 31st to the 1st",
       31,
       20240131,
       1,
       1000,
       {},
       "2024-02-01 08:00:00",
       kReady,
       2,
       1000,
       {1}},
      {"taken today, 18:30:15", 5, 20240305, 2, 0, {}, "2024-03-05 18:30:15", "05:29:45", 2, 0, {}},
      {"taken today, 23:59:59", 5, 20240305, 2, 0, {}, "2024-03-05 23:59:59", "00:00:01", 2, 0, {}},
      {"the 5th to the 5th of a later month",
       5,
       20240205,
       2,
       100,
       {},
       "2024-03-05 12:00:00",
       kReady,
       3,
       5100,
       {}},
      {"an older save with the day alone",
       5,
       0,
       2,
       0,
       {},
       "2024-03-05 12:00:00",
       "12:00:00",
       2,
       0,
       {}},
      {"day 6 to day 7: every train",
       4,
       20240304,
       6,
       300,
       {0, 3},
       "2024-03-05 07:00:00",
       kReady,
       7,
       300,
       {0, 1, 2, 3, 4, 5}},
      {"a balance near the top saturates",
       5,
       20240205,
       2,
       2147483000,
       {},
       "2024-03-05 12:00:00",
       kReady,
       3,
       2147483647,
       {}},
      {"day 7 to day 8: nothing",
       4,
       20240304,
       7,
       20000,
       {},
       "2024-03-05 07:00:00",
       kReady,
       8,
       20000,
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The store is carried from row to row, so ownership is cleared first; the trains granted by
    // an earlier row would otherwise count as this row's.
    for (int i = 0; i < 6; ++i) store().setInt(keys::unlockedTrain(i), 0);
    store().setInt(keys::LastLogIn, r.lastLogIn);
    store().setInt(keys::LastLogInDate, r.lastLogInDate);
    store().setInt(keys::Day, r.day);
    store().setInt(keys::TotalScore, r.coins);
    for (int t : r.ownedBefore) store().setInt(keys::unlockedTrain(t), 1);
    // The store is filled before the menu loads, and the clock is set after it. The frame that
    // follows lets the menu work out its label from both.
    load("MainMenu");
    clock(r.clock);
    frames(1);
    EXPECT_EQ(label(), r.label);
    const bool ready = std::string(r.label) == kReady;
    EXPECT_EQ(menu().isRewardActive, ready);

    comp<Button>("/Canvas/Menu/DailyReward").click();
    EXPECT_EQ(shown("/Canvas/DailyRewardPanel"), ready);
    EXPECT_EQ(shown("/Canvas/Menu/NotReady"), !ready);
    // The streak moves on when the panel opens, before any prize is claimed; in a row without a
    // ready reward it must stay as it was.
    EXPECT_EQ(store().getInt(keys::Day), r.dayAfter);
    if (!ready) {
      // The message stays 1.8 s and nothing is stored.
      seconds(1.75);
      EXPECT_TRUE(shown("/Canvas/Menu/NotReady"));
      seconds(0.1);
      EXPECT_FALSE(shown("/Canvas/Menu/NotReady"));
      EXPECT_EQ(store().getInt(keys::Day), r.day);
      EXPECT_EQ(store().getInt(keys::LastLogIn), r.lastLogIn);
      EXPECT_EQ(store().getInt(keys::LastLogInDate), r.lastLogInDate);
      continue;
    }
    for (int d = 1; d <= 7; ++d) {
      SCOPED_TRACE("tile " + std::to_string(d));
      // Having reached day 3, tiles 1 to 3 can be pressed, and 1 and 2 already carry the mark. On
      // day 8 no tile can be pressed and all seven are marked.
      EXPECT_EQ(tile(d).interactable, d <= r.dayAfter && r.dayAfter <= 7);
      EXPECT_EQ(claimedMark(d), d < r.dayAfter);
    }
    // The player presses today's tile (on day 8 there is none to press: the call itself pays
    // nothing either).
    if (r.dayAfter <= 7) {
      EXPECT_TRUE(tile(r.dayAfter).click());
    } else {
      menu().ClaimButton();
    }
    EXPECT_EQ(store().getInt(keys::TotalScore), r.coinsAfter);
    for (int t = 0; t < 6; ++t) {
      const bool want =
          std::find(r.ownedAfter.begin(), r.ownedAfter.end(), t) != r.ownedAfter.end();
      EXPECT_EQ(owned(t), want ? 1 : 0) << "train " << t;
    }
    comp<Button>("/Canvas/DailyRewardPanel/Card/Okay").click();
    EXPECT_FALSE(shown("/Canvas/DailyRewardPanel"));
    // The day and date are written 3 s after the opening, so the checks wait just past that. The
    // ready rows open in the morning or at noon, so the date cannot change meanwhile.
    seconds(3.1);
    const LocalDateTime now = LocalClock::now();
    EXPECT_EQ(store().getInt(keys::LastLogIn), now.day);
    EXPECT_EQ(store().getInt(keys::LastLogInDate), reward::dateKey(now));
    EXPECT_NE(label(), kReady);
    // Eight characters is the length of HH:MM:SS, so the label has gone over to the countdown.
    EXPECT_EQ(label().size(), 8u) << label();
  }
}

TEST_F(DailyRewardTest, ATilePaysOncePerOpeningAndThenShowsAsClaimed) {
  store().setInt(keys::Day, 2);
  store().setInt(keys::LastLogIn, 4);
  store().setInt(keys::TotalScore, 50);
  load("MainMenu");
  clock("2024-03-05 09:00:00");
  frames(1);
  menu().ClaimButton();
  EXPECT_EQ(store().getInt(keys::TotalScore), 50) << "no opening, no prize";
  menu().GetDailyReward();  // day 3: 5000 coins
  ASSERT_TRUE(tile(3).interactable);
  EXPECT_TRUE(tile(3).click());
  EXPECT_EQ(store().getInt(keys::TotalScore), 5050);
  EXPECT_FLOAT_EQ(menu().dailyRewardCoins, 5000);
  // Every tile up to the streak day used to stay pressable and pay the day's prize each time.
  for (int d = 1; d <= 3; ++d) {
    EXPECT_FALSE(tile(d).click()) << "tile " << d;
    // A disabled tile only stops presses, so the claim is also called directly. After three
    // presses and three calls the balance must still be 5050.
    menu().ClaimButton();
  }
  EXPECT_EQ(store().getInt(keys::TotalScore), 5050);
  // Today's tile gets its mark with the claim; on opening, only the days before it had one.
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(claimedMark(d), d <= 3) << "tile " << d;
}

// OKAY or the close button on an opening whose tile was never pressed used to close the panel
// with nothing paid, the day used up and "Not ready yet!" on the button: both collect the prize.
TEST_F(DailyRewardTest, ClosingTheOpenedRewardWithoutItsTilePaysTheDayOnce) {
  for (const char* control : {"Okay", "Close"}) {
    SCOPED_TRACE(control);
    // The first pass moves the day to 3 and adds 5000 coins, so everything is put back for the
    // second control to start from the same state.
    store().setInt(keys::Day, 2);
    store().setInt(keys::LastLogIn, 4);
    store().setInt(keys::LastLogInDate, 20240304);
    store().setInt(keys::TotalScore, 50);
    load("MainMenu");
    clock("2024-03-05 09:00:00");
    frames(1);
    ASSERT_TRUE(comp<Button>("/Canvas/Menu/DailyReward").click());
    ASSERT_TRUE(shown("/Canvas/DailyRewardPanel"));
    EXPECT_EQ(comp<FocusScope>("/Canvas/DailyRewardPanel").first.get(), &at(kTiles + "3"))
        << "the panel opens on today's tile";
    ASSERT_TRUE(comp<Button>(std::string("/Canvas/DailyRewardPanel/Card/") + control).click());
    EXPECT_FALSE(shown("/Canvas/DailyRewardPanel"));
    EXPECT_EQ(store().getInt(keys::TotalScore), 5050) << "day 3 pays 5000";
    // The closed panel hides everything under it, so the mark's own flag is read instead of
    // whether it is visible.
    EXPECT_TRUE(at(kTiles + "3/Claimed").activeSelf());
    // Waits past the delayed save, so that the extra claim is also refused once the date has been
    // stored.
    seconds(4);
    menu().ClaimButton();  // nothing left to collect for this opening
    EXPECT_EQ(store().getInt(keys::TotalScore), 5050);
  }
}

TEST_F(DailyRewardTest, TheButtonCannotOpenTheRewardTwiceBeforeLastLogInIsWritten) {
  load("MainMenu");
  clock("2024-03-05 09:00:00");
  frames(1);
  Button& button = comp<Button>("/Canvas/Menu/DailyReward");
  EXPECT_TRUE(button.click());
  EXPECT_EQ(store().getInt(keys::Day), 1);
  // Between the opening and this write, the store alone would still call the reward ready. The
  // menu has to remember the opening itself, which the second press below relies on.
  EXPECT_EQ(store().getInt(keys::LastLogIn), 0) << "written 3 s after the opening";
  comp<Button>("/Canvas/DailyRewardPanel/Card/Close").click();
  frames(1);
  EXPECT_NE(label(), kReady) << "the opening counts at once";
  EXPECT_TRUE(button.click());
  EXPECT_EQ(store().getInt(keys::Day), 1) << "the second press used to open it again";
  EXPECT_TRUE(shown("/Canvas/Menu/NotReady"));
  EXPECT_FALSE(shown("/Canvas/DailyRewardPanel"));
  seconds(3);
  EXPECT_EQ(store().getInt(keys::LastLogIn), 5);
  EXPECT_EQ(store().getInt(keys::LastLogInDate), 20240305);
}

TEST_F(DailyRewardTest, LeavingTheMenuRightAfterAnOpeningStillSavesTheDay) {
  load("MainMenu");
  clock("2024-03-05 09:00:00");
  frames(1);
  menu().GetDailyReward();
  tile(1).click();
  // The scene changes well before the 3 s are up, so the delayed save cannot have run; leaving the
  // menu has to write the date.
  load("Train Selection");
  EXPECT_EQ(store().getInt(keys::LastLogIn), 5);
  EXPECT_EQ(store().getInt(keys::LastLogInDate), 20240305);
  // A newly loaded menu knows nothing of the earlier opening and can judge only by what was
  // stored.
  load("MainMenu");
  EXPECT_NE(label(), kReady) << "the same day's reward used to open again";
  EXPECT_EQ(store().getInt(keys::Day), 1);
}

// The self-renewing save of the opening's date used to write the new day about 3 s after midnight
// and take that day's reward before it was ever offered: it writes the opening's date now.
TEST_F(DailyRewardTest, LeftOpenAcrossMidnightTheNewDaysRewardWaitsToBeClaimedOnce) {
  load("MainMenu");
  clock("2024-03-05 23:59:40");
  frames(1);
  menu().GetDailyReward();
  tile(1).click();
  comp<Button>("/Canvas/DailyRewardPanel/Card/Okay").click();
  seconds(5);
  // About 5 s after 23:59:40 the clock stands at 23:59:45, 15 s before midnight. The 20 s that
  // follow end at about 00:00:05 on the 6th.
  EXPECT_EQ(label(), "00:00:15");
  seconds(20);
  EXPECT_EQ(label(), kReady) << "still offered 5 s past midnight";
  // The save has repeated since midnight, yet the 5th must remain. Writing the current date
  // instead would make the new day look already taken.
  EXPECT_EQ(store().getInt(keys::LastLogIn), 5);
  EXPECT_EQ(store().getInt(keys::LastLogInDate), 20240305);
  // Day 2 gives a train and no coins, so the balance noted here must be unchanged after the claim.
  const int coins = store().getInt(keys::TotalScore);
  comp<Button>("/Canvas/Menu/DailyReward").click();
  EXPECT_EQ(store().getInt(keys::Day), 2);
  EXPECT_TRUE(tile(2).click());
  EXPECT_FALSE(tile(2).click()) << "one claim per opening";
  EXPECT_EQ(owned(1), 1) << "day 2's train";
  EXPECT_EQ(store().getInt(keys::TotalScore), coins);
  comp<Button>("/Canvas/DailyRewardPanel/Card/Okay").click();
  seconds(3.1);
  EXPECT_EQ(store().getInt(keys::LastLogInDate), 20240306);
  EXPECT_NE(label(), kReady);
}

// The clock set back a day and forward again used to pay the same date twice.
TEST_F(DailyRewardTest, TheClockSetBackNeverPaysADateTwice) {
  load("MainMenu");
  clock("2024-03-05 10:00:00");
  frames(1);
  comp<Button>("/Canvas/Menu/DailyReward").click();
  EXPECT_TRUE(tile(1).click());
  comp<Button>("/Canvas/DailyRewardPanel/Card/Okay").click();
  seconds(3.1);
  // A day back, the day of the month differs from the stored one, so comparing days alone would
  // offer the reward. A year back, the day and month match and only the year tells the dates
  // apart. The last entry returns to the date already paid.
  for (const char* back : {"2024-03-04 10:00:00", "2023-03-05 10:00:00", "2024-03-05 11:00:00"}) {
    SCOPED_TRACE(back);
    clock(back);
    seconds(4);  // the renewing save runs under the clock set back
    EXPECT_NE(label(), kReady);
    comp<Button>("/Canvas/Menu/DailyReward").click();
    EXPECT_TRUE(shown("/Canvas/Menu/NotReady"));
    EXPECT_EQ(store().getInt(keys::Day), 1);
    EXPECT_EQ(store().getInt(keys::LastLogInDate), 20240305) << "the last date paid stays";
  }
  clock("2024-03-06 00:00:01");
  frames(2);
  EXPECT_EQ(label(), kReady) << "the next day pays as usual";
}

TEST_F(DailyRewardTest, ThePanelTilesShowTheTablesPrizes) {
  load("MainMenu");
  for (int d = 1; d <= reward::kDays; ++d) {
    SCOPED_TRACE("day " + std::to_string(d));
    const std::string prize = comp<Text>(kTiles + std::to_string(d) + "/Prize").text;
    const reward::Prize p = reward::prizeFor(d);
    // A coin prize is shown as its number and a single train as its tag without the first
    // character. Any other kind is expected to read as all trains.
    const std::string want = p.kind == reward::Prize::Coins ? std::to_string(p.coins)
                             : p.kind == reward::Prize::Train
                                 ? std::string(trains::kTrains[p.train].tag).substr(1)
                                 : "ALL TRAINS";
    EXPECT_EQ(prize, want);
  }
}

}  // namespace
}  // namespace sw
