// Tests for the front end's rules: level looks, event names, stars, browsing, prices and speeds.
#include "frontend/menu_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw {
namespace {

using menu::LevelLook;

// The stored number is both the count of completed levels and the zero-based index of the newest
// one. With 3 stored, indices 0 to 2 are completed, 3 is newest and 4 to 9 are locked; with 9, the
// last button is newest, so nothing is locked.
TEST(LevelLookTest, StoredProgressZeroAndNine) {
  struct Case {
    int stored;
    LevelLook want[10];
  };
  constexpr auto L = LevelLook::Locked, C = LevelLook::Completed, N = LevelLook::Newest;
  const Case cases[] = {
      {0, {N, L, L, L, L, L, L, L, L, L}},
      {3, {C, C, C, N, L, L, L, L, L, L}},
      {9, {C, C, C, C, C, C, C, C, C, N}},
  };
  for (const Case& c : cases)
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(menu::levelLook(i, c.stored), c.want[i])
          << "stored " << c.stored << ", level index " << i;
}

// The expected counts are the stored value plus one, held between zero and the number of buttons:
// 0 gives 1, 40 would give 41 and is cut to 10.
TEST(LevelLookTest, UnlockedCountStaysWithinTheButtons) {
  EXPECT_EQ(menu::unlockedCount(0, 10), 1);
  EXPECT_EQ(menu::unlockedCount(9, 10), 10);
  EXPECT_EQ(menu::unlockedCount(40, 10), 10);  // a foreign store value never reads past the buttons
  // Minus 3 plus one is still negative, so the count stops at 0 and a loop over it does nothing.
  EXPECT_EQ(menu::unlockedCount(-3, 10), 0);
  EXPECT_EQ(menu::unlockedCount(5, 0), 0);
}

// Callers pass zero-based indices and the name carries index + 1, without padding: index 9 becomes
// 10.
TEST(EventNamesTest, CarryTheOneBasedNumbers) {
  EXPECT_EQ(menu::levelSelectedEvent(menu::Mode::Classic, 0), "classic_mode_1_selected");
  EXPECT_EQ(menu::levelSelectedEvent(menu::Mode::Classic, 2), "classic_mode_3_selected");
  EXPECT_EQ(menu::levelSelectedEvent(menu::Mode::Cargo, 9), "cargo_mode_10_selected");
  EXPECT_EQ(trains::trainSelectedEvent(0), "train_1_selected");
  EXPECT_EQ(trains::trainSelectedEvent(4), "train_5_selected");
}

TEST(StarsTest, LitCountAndStorePage) {
  struct Case {
    int number, lit;
    bool store;
  };
  // Star numbers count from zero, so star n lights n + 1 stars. The store page opens for star 3
  // but not for star 2.
  const Case cases[] = {{0, 1, false}, {2, 3, false}, {3, 4, true}, {4, 5, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(menu::litStars(c.number), c.lit) << "star " << c.number;
    EXPECT_EQ(menu::ratingOpensStore(c.number), c.store) << "star " << c.number;
  }
}

TEST(BrowseTest, WrapsBothWays) {
  using trains::Step;
  const int right[6] = {1, 2, 3, 4, 5, 0};
  const int left[6] = {5, 0, 1, 2, 3, 4};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(trains::browse(i, Step::Right), right[i]) << "right from " << i;
    EXPECT_EQ(trains::browse(i, Step::Left), left[i]) << "left from " << i;
  }
}

TEST(BrowseTest, TopSpeedsOfBothColumns) {
  using trains::Step;
  // Single-precision products of the bar value and 30.
  const float right[6] = {22.8f, 24.0f, 24.9f, 25.8f, 27.0f, 30.0f};
  // Apart from its first entry, this is the right column moved along by one: arriving at train i
  // by Left gives the speed that Right gives for train i - 1. Train 0 has 21.9 of its own.
  const float left[6] = {21.9f, 22.8f, 24.0f, 24.9f, 25.8f, 27.0f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(trains::topSpeed(trains::speedBar(i, Step::Right)), right[i]) << "train " << i;
    EXPECT_FLOAT_EQ(trains::topSpeed(trains::speedBar(i, Step::Left)), left[i]) << "train " << i;
  }
  // Right from 5 and left from 1 both land on train 0, with different speed bars.
  EXPECT_FLOAT_EQ(trains::speedBar(trains::browse(5, Step::Right), Step::Right), 0.76f);
  EXPECT_FLOAT_EQ(trains::speedBar(trains::browse(1, Step::Left), Step::Left), 0.73f);
}

TEST(BrowseTest, LabelsKeepTheirLeadingSpace) {
  // The space belongs to the label itself, and the train selection scene is expected to show it
  // too.
  const char* tags[6] = {" M-345", " M-330", " N-120", " K-160", " P-047", " T-786"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(trains::kTrains[static_cast<size_t>(i)].tag, tags[i]);
}

TEST(PurchaseTest, AtLeastThePriceAndNeverTwice) {
  EXPECT_TRUE(trains::canBuy(false, 500, 500));
  EXPECT_FALSE(trains::canBuy(false, 499, 500));
  EXPECT_TRUE(trains::canBuy(false, 501, 500));
  // Ownership outranks the balance: 100000 coins against a price of 500 is still refused.
  EXPECT_FALSE(trains::canBuy(true, 100000, 500));
}

TEST(IdleAnimationsTest, FourteenCharactersByIndex) {
  const char* want[14] = {"Yelling", "TalkinginPhone", "Idle2",   "TalkinginPhone",
                          "Yelling", "TalkinginPhone", "Idle2",   "Yelling",
                          "Yelling", "TalkinginPhone", "Yelling", "TalkinginPhone",
                          "Idle2",   "TalkinginPhone"};
  for (int i = 0; i < 14; ++i) EXPECT_STREQ(trains::idleAnimation(i), want[i]) << "character " << i;
  // One past the last character gives an empty string, not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(trains::idleAnimation(14), "");
}

}  // namespace
}  // namespace sw
