// The house banner is chosen from what the player does: never the level, mode or train on
// screen, and what the player already has only when nothing else is left.
#include "services/ad_audience.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "core/settings_keys.h"
#include "platform/engine/content.h"

namespace sw::test {
namespace {

// Reads the creatives from the game's own content folder, so the headlines expected below follow
// house_ads.json and change with it.
std::vector<sdk::HouseCreative> shipped() {
  return sdk::readHouseCreatives(contentDir() / "house_ads.json");
}

// The chooser returns an index, which means something only in the list it was given, so one copy
// of the list serves both the choice and the lookup.
std::string chosen(const AdContext& c, size_t from) {
  const auto all = shipped();
  return all[sdk::chooseHouseCreative(all, houseAudience(c), from)].headline;
}

// Levels count from 0 here while headlines count from 1: mode 1 with level 9 is classic level 10.
// The done arguments are counts, so classicDone 1 means the first classic level is finished.
AdContext context(const std::string& scene, int mode, int level, int classicDone = 0,
                  int cargoDone = 0, int train = 0) {
  AdContext c;
  c.scene = scene;
  c.mode = mode;
  c.level = level;
  c.classicDone = classicDone;
  c.cargoDone = cargoDone;
  c.trainChosen = train;
  // The chosen train is marked as owned, since a player cannot drive one they lack; the other
  // trains stay unowned unless a case sets them.
  c.owned[static_cast<size_t>(train)] = true;
  return c;
}

TEST(AdAudience, TheBannerChosenForEachContext) {
  // All ten levels of both modes done and every train owned: this forces the fallback, where the
  // choice falls on something the player already has.
  AdContext everything = context("MainMenu", 1, 9, 10, 10);
  everything.owned.fill(true);
  AdContext lastDrive = everything;
  // The same full progress, but now with a level and a train on screen, which the fallback must
  // still pass over.
  lastDrive.scene = "Train simulation";
  lastDrive.trainChosen = 5;
  struct Case {
    const char* what;
    AdContext c;
    size_t from;  // where the rotation stands
    const char* banner;
  };
  const Case cases[] = {
      {"a new player's splash: the first level, not the free first train", context("Splash", 0, 0),
       0, "CLASSIC LEVEL 1"},
      {"driving classic 1 with the first train", context("Train simulation", 1, 0), 0,
       "M-330 EXPRESS"},
      {"its cut scenes and panels are the same scene", context("Train simulation", 1, 0), 1,
       "M-330 EXPRESS"},
      {"the train selection for classic 1 already counts as playing it",
       context("Train Selection", 1, 0), 1, "M-330 EXPRESS"},
      {"back in the menu with classic 1 unfinished, it may be advertised",
       context("MainMenu", 1, 0), 1, "CLASSIC LEVEL 1"},
      {"classic 1 done: not advertised again", context("MainMenu", 1, 0, 1), 1, "M-330 EXPRESS"},
      {"driving classic 10", context("Train simulation", 1, 9, 9), 11, "M-330 EXPRESS"},
      {"cargo begun: its mode is not advertised", context("MainMenu", 1, 1, 1, 1), 5,
       "K-160 CARGO"},
      {"driving cargo 1: no cargo mode ad", context("Train simulation", 2, 0), 5, "K-160 CARGO"},
      {"choosing a train for cargo 10", context("Train Selection", 2, 9), 9, "T-786 NIGHT EXPRESS"},
      {"classic 8 to 10 done and every train owned but the express",
       [] {
         AdContext c = context("MainMenu", 1, 9, 10);
         c.owned.fill(true);
         c.owned[1] = false;
         return c;
       }(),
       3, "CARGO MODE"},
      {"nothing left to offer: the rotation goes on over what the player has", everything, 7,
       "CLASSIC LEVEL 9"},
      {"nothing left, driving: still not what is on screen", lastDrive, 9, "CARGO LEVEL 10"},
      {"nothing left, driving classic 10 with the night express", lastDrive, 10, "M-345 COMMUTER"},
  };
  for (const Case& c : cases) EXPECT_EQ(chosen(c.c, c.from), c.banner) << c.what;
}

// The fault as it was: one level's own banner over its drive, at any point of the rotation.
TEST(AdAudience, NoLevelOfEitherModeIsAdvertisedWhileItIsPlayed) {
  const auto all = shipped();
  for (const char* scene : {"Train Selection", "Train simulation"})
    for (int mode : {1, 2})
      for (int level = 0; level < kLevelsPerMode; ++level)
        for (int train = 0; train < 6; ++train)
          for (size_t from = 0; from < all.size(); ++from) {
            // The level index doubles as the count of classic levels done: at level 3, levels 0 to
            // 2 are finished and the one being played is the first unfinished, the likeliest to be
            // advertised.
            const AdContext c = context(scene, mode, level, level, 0, train);
            const sdk::HouseAudience a = houseAudience(c);
            const std::string& about = all[sdk::chooseHouseCreative(all, a, from)].about;
            EXPECT_EQ(std::count(a.playing.begin(), a.playing.end(), about), 0)
                << scene << " mode " << mode << " level " << level << " train " << train << " from "
                << from << " chose " << about;
          }
}

// A banner already up when its level starts is replaced at once, not at its next refresh.
class AdAudienceInPlay : public AdsTest {};

TEST_F(AdAudienceInPlay, TheTopBannerNeverShowsTheLevelBeingDriven) {
  toMenu();
  // The banner the menu put up is the first level's, the one about to be played.
  ASSERT_TRUE(until([&] { return shown().banner.visible; }, 5));
  // The rotation may show other banners first, hence the long limit. The check is only worth
  // making if this banner is up when the level is chosen.
  ASSERT_TRUE(until([&] { return shown().banner.creative.headline == "CLASSIC LEVEL 1"; }, 200))
      << shown().banner.creative.headline;
  seconds(2.5);
  chooseLevel(false, 0);
  script("click /Canvas/Deal/Choose");
  ASSERT_TRUE(until([&] { return scene() == "Train simulation"; }, 6));
  std::vector<std::string> seen;
  // 100 s of play at 60 frames a second, checked every frame so that even a single frame of the
  // wrong banner fails.
  for (int i = 0; i < 100 * 60; ++i) {
    engine().frame();
    const auto b = shown().banner;
    if (!b.visible) continue;
    ASSERT_NE(b.creative.headline, "CLASSIC LEVEL 1") << "frame " << i << " of the level";
    // Only changes are recorded, so three entries mean the banner changed at least twice.
    if (seen.empty() || seen.back() != b.creative.headline) seen.push_back(b.creative.headline);
  }
  EXPECT_GE(seen.size(), 3u) << "the banner still rotates in the level";
}

TEST_F(AdAudienceInPlay, TheStoredProgressReadsAsLevelsDoneAndTrainsOwned) {
  // No scene is loaded: progress comes from the store, and the mode and level from the static
  // selection.
  boot(2048, true);
  // Index 9 alone stands for nine finished levels, 0 to 8; the grade stored for level 9 brings the
  // count to 10.
  store().setInt(keys::CurrentLevel, 9);
  store().setInt(keys::bestGrade(1, 9), 2);  // the last level unlocks nothing: its grade tells
  store().setInt(keys::CurrentLevelmode2, 3);
  store().setInt(keys::unlockedTrain(4), 1);
  LevelSelection::selectCargo(2);
  const AdContext c = readAdContext(engine());
  EXPECT_EQ(c.classicDone, 10);
  EXPECT_EQ(c.cargoDone, 3);
  EXPECT_EQ(c.mode, 2);
  EXPECT_EQ(c.level, 2);
  EXPECT_TRUE(c.owned[4]);
  EXPECT_FALSE(c.owned[1]);
}

}  // namespace
}  // namespace sw::test
