// The chosen level and its record, as every part of the game reads them.
#include "core/level_record.h"

#include <gtest/gtest.h>

#include "core/level_selection.h"

namespace sw {
namespace {

TEST(CurrentLevel, FollowsTheSelectionAndReadsTheLevelsOwnFile) {
  LevelSelection::reset();
  EXPECT_FALSE(currentLevel());

  LevelSelection::selectClassic(2);
  auto c = currentLevel();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->classic());
  EXPECT_EQ(c->index, 2);
  ASSERT_TRUE(c->record) << c->problem;
  // Classic level 3 runs on track 10.
  EXPECT_EQ(c->record->track, "/Tracks/Track10/Path");

  LevelSelection::selectCargo(9);
  c = currentLevel();
  ASSERT_TRUE(c && c->record) << (c ? c->problem : "");
  EXPECT_EQ(c->mode, 2);
  EXPECT_EQ(c->record->weather, Weather::RainCargo);
  EXPECT_EQ(c->record->start, -1);  // cargo levels past the second keep the scene's position

  // A damaged selection gives a level without a record and says why, instead of reading past
  // the ten levels.
  LevelSelection::curren_levelm2 = 12;
  c = currentLevel();
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->record);
  EXPECT_NE(c->problem.find("index 12"), std::string::npos) << c->problem;
  LevelSelection::reset();
}

}  // namespace
}  // namespace sw
