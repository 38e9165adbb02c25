// Tests for the train selection scene: first train owned, browsing, buying, choosing, camera,
// crowd.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "core/settings_keys.h"
#include "frontend/cam_train_sel.h"
#include "frontend_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animator.h"

namespace sw {
namespace {

using TrainSelectionTest = testing::FrontendTest;

// The tests read the deal panel as two exclusive states: an owned train shows Choose, and one not
// yet owned shows Buy and Lock instead.
constexpr const char* kBuy = "/Canvas/Deal/Buy";
constexpr const char* kChoose = "/Canvas/Deal/Choose";
constexpr const char* kLock = "/Canvas/Deal/Lock";
constexpr const char* kNotEnough = "/Canvas/NotEnough_coins";

TEST_F(TrainSelectionTest, OpensOnTheFirstTrainOwnedWithMusicAndIdleCrowd) {
  load("Train Selection");
  CamTrainSel& sel = comp<CamTrainSel>("/TrainSelection");
  // The test stores nothing itself before loading, so train 0 must already count as owned once the
  // scene is up.
  EXPECT_EQ(store().getInt(keys::unlockedTrain(0)), 1);
  EXPECT_EQ(store().getInt(keys::unlockedTrain(1)), 0);
  EXPECT_TRUE(shown(kChoose));
  EXPECT_FALSE(shown(kBuy));
  AudioSource& music = comp<AudioSource>("/Audio/BgMusic");
  // rfind with position 0 matches only at the start of the string, so this is a prefix test. The
  // number after the prefix is left open because the clip is picked at random.
  EXPECT_TRUE(music.clip.rfind("station_music_", 0) == 0) << music.clip;
  EXPECT_TRUE(music.isPlaying());
  // An ASSERT, because the loop below indexes 14 entries and would read past the end of a shorter
  // list.
  ASSERT_EQ(sel.mainPeople.size(), 14u);
  // Entry i belongs to mainPeople[i], so reordering the crowd in the scene means reordering this
  // table too.
  const char* want[14] = {"Yelling", "TalkinginPhone", "Idle2",   "TalkinginPhone",
                          "Yelling", "TalkinginPhone", "Idle2",   "Yelling",
                          "Yelling", "TalkinginPhone", "Yelling", "TalkinginPhone",
                          "Idle2",   "TalkinginPhone"};
  for (int i = 0; i < 14; ++i) {
    Animator* a = sel.mainPeople[static_cast<size_t>(i)]->get<Animator>();
    ASSERT_NE(a, nullptr) << i;
    EXPECT_EQ(a->currentClip(), want[i]) << "character " << i;
    EXPECT_TRUE(a->isPlaying()) << i;
  }
  // An owned train says so instead of showing its price (it used to show one all the same).
  EXPECT_EQ(comp<Text>("/Canvas/Deal/Price").text, "OWNED");
  EXPECT_FALSE(shown("/Canvas/Deal/Coin"));
}

// Comparing whole sets checks both directions: each of the five clips must turn up, and no sixth
// may.
TEST_F(TrainSelectionTest, MusicIsPickedAmongTheFirstFiveClips) {
  std::set<std::string> seen;
  for (int seed = 0; seed < 40; ++seed) {
    // Seeded before the load, because the clip has been picked by the time load returns. If picks
    // are even, 40 loads miss a given clip with a chance of 0.8^40, about 1 in 7500, and fixed
    // seeds keep the outcome the same from run to run.
    engine().random().seed(static_cast<uint64_t>(seed));
    load("Train Selection");
    seen.insert(comp<AudioSource>("/Audio/BgMusic").clip);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"station_music_1", "station_music_2", "station_music_3",
                                         "station_music_4", "station_music_5"}));
}

// All three cases end on train 0, yet the speed differs: the bar shown there depends on which
// button led to it, and choosing stores what the bar shows.
TEST_F(TrainSelectionTest, BrowseWrapsAndChoosingStoresTheSpeedOfTheButtonUsed) {
  struct Case {
    const char* name;
    std::vector<bool> rightSteps;  // true = right, false = left
    float speedBar;
    // The bar times 30: 0.76 x 30 = 22.8 and 0.73 x 30 = 21.9.
    float trainSpeed;
  };
  const Case cases[] = {
      {"right from 5", {false, true}, 0.76f, 22.8f},  // 0 -> 5 (left), 5 -> 0 (right)
      {"left from 1", {true, false}, 0.73f, 21.9f},   // 0 -> 1 (right), 1 -> 0 (left)
      {"no browsing", {}, 0.76f, 22.8f},              // the scene's own speed bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The steps assume a start on train 0. That holds for later cases too, since the case before
    // ended by choosing train 0.
    load("Train Selection");
    CamTrainSel& sel = comp<CamTrainSel>("/TrainSelection");
    for (bool right : c.rightSteps) right ? sel.RightClick() : sel.LeftClick();
    EXPECT_EQ(sel.activeObjectIndex, 0);
    EXPECT_EQ(comp<Text>("/Canvas/Stats/TrainTag").text, " M-345");
    EXPECT_FLOAT_EQ(sel.speed->fillAmount, c.speedBar);
    // Power is the same whichever way train 0 was reached; only the speed bar varies.
    EXPECT_FLOAT_EQ(sel.power->fillAmount, 0.67f);
    sel.ChooseBtn();
    EXPECT_EQ(store().getInt(keys::TrainChosen), 0);
    EXPECT_FLOAT_EQ(store().getFloat(keys::TrainSpeed), c.trainSpeed);
    EXPECT_TRUE(shown("/Canvas/GameLoading"));
  }
}

TEST_F(TrainSelectionTest, LeftFromTheFirstTrainShowsTheLastOneLocked) {
  load("Train Selection");
  CamTrainSel& sel = comp<CamTrainSel>("/TrainSelection");
  sel.LeftClick();
  EXPECT_EQ(sel.activeObjectIndex, 5);
  EXPECT_EQ(comp<Text>("/Canvas/Stats/TrainTag").text, " T-786");
  EXPECT_FLOAT_EQ(sel.speed->fillAmount, 0.90f);
  EXPECT_FLOAT_EQ(sel.capacity->fillAmount, 0.50f);
  EXPECT_TRUE(shown(kLock));
  EXPECT_TRUE(shown(kBuy));
  EXPECT_FALSE(shown(kChoose));
  // The price is read after a frame has run, while the tag, bars and buttons above are checked
  // straight after the click.
  frames(1);
  EXPECT_EQ(comp<Text>("/Canvas/Deal/Price").text, std::to_string(sel.price[5]));
}

TEST_F(TrainSelectionTest, APurchaseAtExactlyThePriceSucceedsAndLeavesNothing) {
  load("Train Selection");
  CamTrainSel& sel = comp<CamTrainSel>("/TrainSelection");
  // Set after the load, so the purchase has to use the balance as it stands at the click, not one
  // remembered from when the scene opened.
  store().setInt(keys::TotalScore, sel.price[1]);
  sel.RightClick();
  ASSERT_TRUE(shown(kBuy));
  sel.BuyButton();
  // BUY used to spend the coins at one click: the player is asked first, with train and cost.
  ASSERT_TRUE(shown("/Canvas/BuyConfirm"));
  EXPECT_EQ(comp<Text>("/Canvas/BuyConfirm/Card/Question").text,
            "Buy the M-330 for " + std::to_string(sel.price[1]) + " coins?");
  EXPECT_EQ(store().getInt(keys::TotalScore), sel.price[1]) << "nothing spent yet";
  // Cancelling must leave the train locked and the question able to open again; only ConfirmBuy
  // spends the coins and unlocks.
  sel.CancelBuy();
  EXPECT_EQ(store().getInt(keys::unlockedTrain(1)), 0);
  sel.BuyButton();
  sel.ConfirmBuy();
  EXPECT_FALSE(shown("/Canvas/BuyConfirm"));
  EXPECT_EQ(store().getInt(keys::TotalScore), 0);
  EXPECT_EQ(store().getInt(keys::unlockedTrain(1)), 1);
  EXPECT_FALSE(shown(kBuy));
  EXPECT_FALSE(shown(kLock));
  EXPECT_TRUE(shown(kChoose));
  EXPECT_FALSE(shown(kNotEnough));
  frames(1);
  EXPECT_EQ(comp<Text>("/Canvas/TopBar/Coins/Value").text, "0");
}

TEST_F(TrainSelectionTest, APurchaseOneCoinShortShowsTheMessageForOneAndAHalfSeconds) {
  load("Train Selection");
  CamTrainSel& sel = comp<CamTrainSel>("/TrainSelection");
  // One below the price is the other side of the limit tested above. Here BuyButton answers with
  // the message at once, and neither coins nor ownership change.
  store().setInt(keys::TotalScore, sel.price[1] - 1);
  sel.RightClick();
  sel.BuyButton();
  EXPECT_TRUE(shown(kNotEnough));
  EXPECT_EQ(store().getInt(keys::TotalScore), sel.price[1] - 1);
  EXPECT_EQ(store().getInt(keys::unlockedTrain(1)), 0);
  EXPECT_TRUE(shown(kBuy));
  // The two waits bracket the 1.5 s: still shown at 1.4 s, gone at 1.6 s.
  seconds(1.4);
  EXPECT_TRUE(shown(kNotEnough));
  seconds(0.2);
  EXPECT_FALSE(shown(kNotEnough));
}

TEST_F(TrainSelectionTest, AnOwnedTrainIsNeverBoughtAgain) {
  store().setInt(keys::unlockedTrain(3), 1);  // e.g. a daily reward
  store().setInt(keys::TotalScore, 100000);
  load("Train Selection");
  CamTrainSel& sel = comp<CamTrainSel>("/TrainSelection");
  // Three steps reach train 3 only from train 0, so owning a later train must not by itself change
  // where the scene opens.
  for (int i = 0; i < 3; ++i) sel.RightClick();
  EXPECT_TRUE(shown(kChoose));
  EXPECT_FALSE(shown(kBuy));
  // Called directly although the button is hidden, so the handler itself has to recognise an owned
  // train.
  sel.BuyButton();  // a buy that still arrives is no failed purchase
  EXPECT_FALSE(shown(kNotEnough));
  EXPECT_TRUE(shown(kChoose));
  EXPECT_EQ(store().getInt(keys::TotalScore), 100000);
  sel.RightClick();
  sel.ChooseBtn();
  EXPECT_EQ(store().getInt(keys::TrainChosen), 4);
  EXPECT_FLOAT_EQ(store().getFloat(keys::TrainSpeed), 27.0f);
}

// The train bought or chosen last is the one the next visit opens on (it used to be the first
// train every time); a chosen train that is no longer owned is not.
TEST_F(TrainSelectionTest, TheNextVisitOpensOnTheTrainBoughtOrChosenLast) {
  load("Train Selection");
  CamTrainSel& sel = comp<CamTrainSel>("/TrainSelection");
  // Enough coins for both purchases below; the balance is not topped up in between.
  store().setInt(keys::TotalScore, 100000);
  sel.RightClick();
  sel.RightClick();
  sel.BuyButton();
  sel.ConfirmBuy();
  load("Train Selection");
  CamTrainSel& again = comp<CamTrainSel>("/TrainSelection");
  EXPECT_EQ(again.activeObjectIndex, 2);
  EXPECT_EQ(comp<Text>("/Canvas/Stats/TrainTag").text, " N-120");
  EXPECT_TRUE(shown(kChoose));
  frames(1);
  // Exact equality after a single frame means the camera was placed there on opening; a glide
  // would have closed only part of the gap.
  EXPECT_EQ(engine().findObject("/TrainCamera")->position(),
            engine().findObject("/CamPositions/Train2")->position())
      << "the camera opens at that train's stand point";
  again.LeftClick();
  again.BuyButton();
  again.ConfirmBuy();
  load("Train Selection");
  EXPECT_EQ(comp<CamTrainSel>("/TrainSelection").activeObjectIndex, 1) << "bought last";
  // The component is looked up again after each load, because a reference taken earlier belongs to
  // the scene that was open then.
  comp<CamTrainSel>("/TrainSelection").RightClick();
  comp<CamTrainSel>("/TrainSelection").ChooseBtn();
  load("Train Selection");
  EXPECT_EQ(comp<CamTrainSel>("/TrainSelection").activeObjectIndex, 2) << "chosen last";
  // TrainChosen still names train 2, but it is no longer owned. Train 1 was bought and stays
  // owned, so the expected 0 shows that the fallback is the first train, not another owned one.
  store().setInt(keys::unlockedTrain(2), 0);
  load("Train Selection");
  EXPECT_EQ(comp<CamTrainSel>("/TrainSelection").activeObjectIndex, 0);
}

// Each stand point is square in front of its own train, so the name and price read as that
// train's (the camera used to stand between two).
TEST_F(TrainSelectionTest, EachStandPointFacesItsOwnTrain) {
  load("Train Selection");
  for (int i = 0; i < 6; ++i) {
    const Vec3 stand = engine().findObject("/CamPositions/Train" + std::to_string(i))->position();
    const Vec3 train = engine().findObject("/Train" + std::to_string(i))->position();
    // Only x is compared: the stand point may differ from its train in height and distance.
    EXPECT_NEAR(stand.x, train.x, 0.01f) << "train " << i;
  }
}

TEST_F(TrainSelectionTest, TheCameraGlidesToTheTrainInView) {
  load("Train Selection");
  CamTrainSel& sel = comp<CamTrainSel>("/TrainSelection");
  const Vec3 stand1 = sel.camPositions[1]->position();
  // Both distances are measured to stand point 1, the target after the click, so they can be
  // compared directly.
  const float start = glm::length(sel.cam->position() - stand1);
  sel.RightClick();
  frames(1);
  const float afterOne = glm::length(sel.cam->position() - stand1);
  EXPECT_LT(afterOne, start);
  // One frame closes dt x camLerpSpeed of the gap.
  EXPECT_NEAR(afterOne, start * (1 - sel.camLerpSpeed / 60.0f), 1e-3);
  // The gap shrinks by the same factor each frame and never quite reaches zero, hence the
  // tolerance below. With a camLerpSpeed of 3, for example, 300 frames would leave 0.95^300 of it,
  // about 2e-7.
  seconds(5);
  EXPECT_LT(glm::length(sel.cam->position() - stand1), 0.01f);
}

TEST_F(TrainSelectionTest, BackReturnsToTheMenuAfterFourSeconds) {
  load("Train Selection");
  comp<CamTrainSel>("/TrainSelection").BackFromTrainSel();
  EXPECT_TRUE(shown("/Canvas/GameLoading"));
  // 3.9 s and then 4.1 s bracket the four-second wait, during which the loading panel is up but
  // the scene has not changed.
  seconds(3.9);
  EXPECT_EQ(sceneName(), "Train Selection");
  seconds(0.2);
  EXPECT_EQ(sceneName(), "MainMenu");
}

}  // namespace
}  // namespace sw
