// The menu effects: the shine's sweeps, the fader, the texture scroll, the rotator, the scene cues,
// and the menu scenes wearing them.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/btn_shine.h"
#include "frontend/fadeinout.h"
#include "frontend/scene_cues.h"
#include "frontend/scroll_texture.h"
#include "frontend/simple_rotator.h"
#include "frontend_fixture.h"
#include "platform/engine/log.h"
#include "platform/render/textured_quad.h"
#include "platform/ui/rect_transform.h"

namespace sw {
namespace {

using testing::FrontendTest;

// Checks the timed menu effects by stepping frames at 60 a second and comparing positions, alphas,
// offsets and rotations with values worked out from the clock. Small scenes are built from JSON,
// and their first frame runs at once, so the components have started before a test reads them.
// Several tests set the time scale to 0 to show that an effect holds still. The last test loads
// the real menu scenes and looks for the same effects there.
struct MenuEffectsTest : FrontendTest {
  void scene(const json& objects) {
    engine().loadSceneJson({{"objects", objects}}, "Effects", "effects.json");
    engine().frame();
  }
  double now() { return engine().clock().time; }
};

json button(const json& shineStripe, const json& shineFields) {
  json shine = {{"type", "btnShine"}, {"shine", "/Button/Stripe"}};
  // Merges the test's timing fields into the component, replacing a default where the key is the
  // same.
  shine.update(shineFields);
  return json::array(
      {{{"name", "Button"},
        {"components",
         {{{"type", "RectTransform"}, {"sizeDelta", {300, 100}}}, {{"type", "RectMask"}}, shine}},
        {"children", {shineStripe}}}});
}

TEST_F(MenuEffectsTest, TheShineSweepsEveryTwoAndAHalfSecondsFromItsScenePositionFirst) {
  for (const bool ui : {true, false}) {
    SCOPED_TRACE(ui ? "UI stripe" : "scene stripe");
    const json stripe =
        ui ? json{{"name", "Stripe"},
                  {"components", {{{"type", "RectTransform"}, {"anchoredPosition", {-30, 0}}}}}}
           : json{{"name", "Stripe"}, {"position", {-30, 0, 0}}};
    // Equal minimum and maximum delays take out the randomness. A 2 s pause and a 0.5 s sweep make
    // a cycle of 2.5 s, so 8 s of frames hold exactly three returns, at 2.5, 5 and 7.5 s.
    scene(button(stripe, {{"offset", 100}, {"speed", 0.5}, {"minDelay", 2}, {"maxDelay", 2}}));
    SceneObject& s = at("/Button/Stripe");
    auto x = [&] { return ui ? s.get<RectTransform>()->anchoredPosition.x : s.localPosition().x; };
    const double t0 = now();  // the loop started in the scene's first frame
    std::vector<double> jumps;
    float previous = x();
    float atQuarter = 0;
    for (int i = 0; i < 60 * 8; ++i) {
      engine().frame();
      // The moment is the 2 s pause plus half of the 0.5 s sweep. Half way from -30 to 100 is 35,
      // while a sweep that began at -100 would be at 0 here.
      if (std::abs(now() - t0 - 2.25) < 1e-6) atQuarter = x();
      // A sweep only moves forward, so a drop of more than 100 within one frame marks the return
      // to the start.
      if (x() < previous - 100) jumps.push_back(now() - t0);
      previous = x();
    }
    EXPECT_NEAR(atQuarter, 35, 0.01) << "half way from its scene position -30 to 100";
    ASSERT_EQ(jumps.size(), 3u);
    EXPECT_NEAR(jumps[0], 2.5, 1e-6);
    EXPECT_NEAR(jumps[1], 5.0, 1e-6);
    EXPECT_NEAR(jumps[2], 7.5, 1e-6);
  }
}

TEST_F(MenuEffectsTest, TheShineStopsWithItsBehaviourAndDrawsAFreshPauseForEverySweep) {
  const json stripe = {{"name", "Stripe"}, {"position", {-100, 0, 0}}};
  scene(button(stripe, {{"offset", 100}, {"speed", 0.5}, {"minDelay", 1}, {"maxDelay", 4}}));
  SceneObject& s = at("/Button/Stripe");
  std::vector<double> starts;  // when the stripe leaves -100
  float previous = s.localPosition().x;
  // Forty seconds is enough even if every pause is the longest: the eighth sweep would then start
  // at 4 + 7 * 4.5 = 35.5 s.
  for (int i = 0; i < 60 * 40; ++i) {
    engine().frame();
    // The stripe rests at -100 during a pause, so the first frame that shows it further right
    // marks the start of a sweep. The small margin absorbs float error.
    if (previous <= -100 + 1e-3 && s.localPosition().x > -100 + 1e-3) starts.push_back(now());
    previous = s.localPosition().x;
  }
  ASSERT_GE(starts.size(), 8u);
  std::vector<double> pauses;
  // Two starts lie one sweep and one pause apart, so the 0.5 s sweep is taken off: starts 3 s
  // apart mean a pause of 2.5 s.
  for (size_t i = 1; i < starts.size(); ++i) pauses.push_back(starts[i] - starts[i - 1] - 0.5);
  for (double p : pauses) {
    // Starts are seen only on whole frames, so the slack is a little more than one frame, 1/60 s.
    EXPECT_GE(p, 1 - 0.02);
    EXPECT_LE(p, 4 + 0.02);
  }
  EXPECT_GT(*std::max_element(pauses.begin(), pauses.end()) -
                *std::min_element(pauses.begin(), pauses.end()),
            0.5)
      << "a new random pause for every sweep";

  comp<btnShine>("/Button").setEnabled(false);
  const float stopped = s.localPosition().x;
  // Ten seconds is more than two of the longest cycles, so a loop that was still running would
  // have moved the stripe.
  seconds(10);
  EXPECT_FLOAT_EQ(s.localPosition().x, stopped);
}

TEST_F(MenuEffectsTest, TheFaderCrossFadesOnScaledTime) {
  scene(json::array(
      {{{"name", "Fader"},
        {"components",
         {{{"type", "Image"}, {"color", "#000000"}},
          {{"type", "fadeinout"}, {"ImageFade", "/Fader"}, {"Image_object", "/Fader"}}}}}}));
  fadeinout& f = comp<fadeinout>("/Fader");
  Image& img = comp<Image>("/Fader");
  EXPECT_EQ(fadeinout::instnce.get(), &f);

  // Fade_out takes the overlay from opaque to clear in one second, which uncovers the picture;
  // fade_in goes from clear towards opaque and needs two, so one second of it gives 0.5 below.
  f.Fade_out();
  EXPECT_FLOAT_EQ(img.color.a, 1) << "opaque at once";
  seconds(0.5);
  EXPECT_NEAR(img.color.a, 0.5f, 0.02f);
  seconds(0.5);
  EXPECT_FLOAT_EQ(img.color.a, 0);

  f.fade_in();
  EXPECT_FLOAT_EQ(img.color.a, 0) << "clear at once";
  seconds(1);
  EXPECT_NEAR(img.color.a, 0.5f, 0.02f);
  engine().clock().timeScale = 0;
  seconds(3);
  EXPECT_NEAR(img.color.a, 0.5f, 0.02f) << "time scale 0 holds the fade";
  engine().clock().timeScale = 1;
  f.Fade_out();  // a new fade takes over from the running one
  // Longer than the whole one-second fade. If the earlier fade_in were still running, it would
  // push alpha up again.
  seconds(1.5);
  EXPECT_FLOAT_EQ(img.color.a, 0);

  f.object_close();
  EXPECT_FALSE(at("/Fader").activeSelf());
  f.object_open();
  EXPECT_TRUE(at("/Fader").activeSelf());
}

TEST_F(MenuEffectsTest, TheScrollFollowsTheClockAndResumesFromItsValue) {
  scene(json::array(
      {{{"name", "Quad"},
        {"components",
         {{{"type", "TexturedQuad"}},
          {{"type", "scrollTexture"}, {"quadObject", "/Quad"}, {"scrollSpeed_X", 0.25}}}}}}));
  TexturedQuad& q = comp<TexturedQuad>("/Quad");
  scrollTexture& s = comp<scrollTexture>("/Quad");
  EXPECT_FLOAT_EQ(s.scrollSpeed_Y, 0.8f) << "the initial value";
  // The offset is minus the clock time multiplied by the speed, not a sum of frame steps: at t = 2
  // s, x is -0.5 and y is -1.6.
  auto expectFromClock = [&] {
    const double t = now();
    EXPECT_NEAR(q.mainTextureOffset.x, -t * 0.25, 1e-4);
    EXPECT_NEAR(q.mainTextureOffset.y, -t * 0.8, 1e-4);
  };
  seconds(2);
  expectFromClock();

  engine().clock().timeScale = 0;
  const Vec2 held = q.mainTextureOffset;
  seconds(2);
  EXPECT_EQ(q.mainTextureOffset, held) << "no scaled time, no scroll";
  engine().clock().timeScale = 1;

  // Hidden while the clock runs: shown again, it jumps to the clock instead of going on from
  // where it stopped.
  s.setEnabled(false);
  const Vec2 stopped = q.mainTextureOffset;
  seconds(3);
  s.setEnabled(true);
  engine().frame();
  expectFromClock();
  // The jump covers the 3 s spent disabled and the one frame after enabling: -2.4 - 0.0133.
  EXPECT_NEAR(q.mainTextureOffset.y - stopped.y, -3 * 0.8 - 0.8 / 60, 1e-3);

  log::Capture logs;
  scene(json::array({{{"name", "Bare"},
                      {"components", {{{"type", "scrollTexture"}, {"quadObject", "/Bare"}}}}}}));
  // Sixty more frames would raise the count if the message were repeated on each frame.
  seconds(1);
  EXPECT_EQ(logs.count("'/Bare' (quadObject) has no TexturedQuad"), 1) << "said once, at start";
}

TEST_F(MenuEffectsTest, TheRotatorTurnsTenDegreesASecondAboutItsOwnY) {
  // The tilted parent and the prop's own 30 degrees set the prop's y axis apart from both the
  // parent's and the world's, so a turn about the wrong axis fails.
  scene(json::array(
      {{{"name", "Base"},
        {"rotation", {90, 0, 0}},
        {"children",
         {{{"name", "Prop"},
           {"rotation", {0, 0, 30}},
           {"components", {{{"type", "SimpleRotator"}, {"direction", {0, 1, 0}}}}}}}}}}));
  SceneObject& prop = at("/Base/Prop");
  const Quat start = prop.localRotation();
  seconds(1);
  // Multiplying on the right turns about the prop's own axis; on the left it would be the
  // parent's.
  const Quat want = start * glm::angleAxis(glm::radians(10.0f), Vec3(0, 1, 0));
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(prop.localRotation(), want)), 1, 1e-6)
      << "local y, whatever the parent";
  engine().clock().timeScale = 0;
  seconds(2);
  EXPECT_NEAR(std::abs(glm::dot(prop.localRotation(), want)), 1, 1e-6);
  engine().clock().timeScale = 1;
  // With the first second this makes 36 s, or 360 degrees; the 2 s at time scale 0 add nothing.
  seconds(35);
  const Quat later = start * glm::angleAxis(glm::radians(360.0f), Vec3(0, 1, 0));
  EXPECT_NEAR(std::abs(glm::dot(prop.localRotation(), later)), 1, 1e-5) << "a full turn in 36 s";
}

TEST_F(MenuEffectsTest, CuesRunInTimeOrderFromTheStart) {
  auto cue = [](double at, bool active) {
    return json{{"at", at},
                {"calls", {{{"target", "/Lamp"}, {"op", "SetActive"}, {"arg", active}}}}};
  };
  // The cues are listed out of order on purpose. Sorted by time they switch the lamp off at 0, on
  // at 0.5, off at 0.75 and on at 1, so each check below expects the opposite of the one before.
  scene(json::array(
      {{{"name", "Lamp"}, {"active", true}},
       {{"name", "Cues"},
        {"components",
         {{{"type", "SceneCues"},
           {"cues", {cue(1.0, true), cue(0, false), cue(0.5, true), cue(0.75, false)}}}}}}}));
  EXPECT_FALSE(at("/Lamp").activeSelf()) << "the cue at 0 ran in the first frame";
  seconds(0.5);
  EXPECT_TRUE(at("/Lamp").activeSelf());
  seconds(0.25);
  EXPECT_FALSE(at("/Lamp").activeSelf());
  seconds(0.25);
  EXPECT_TRUE(at("/Lamp").activeSelf());
}

TEST_F(MenuEffectsTest, TheMenuScenesFadeInShineScrollAndTurn) {
  // The splash opens from black and goes back to black as the menu comes in.
  load("Splash");
  Image& splashFade = comp<Image>("/Fader/Black");
  EXPECT_NEAR(splashFade.color.a, 1, 0.02);
  seconds(1);
  EXPECT_FLOAT_EQ(splashFade.color.a, 0);
  seconds(3);
  EXPECT_NEAR(splashFade.color.a, 0.5, 0.03) << "half way to black a second before the menu";
  seconds(1);
  ASSERT_EQ(sceneName(), "MainMenu");

  // Looked up again because the scene has changed; splashFade referred to the splash scene's
  // image.
  Image& fade = comp<Image>("/Fader/Black");
  EXPECT_GT(fade.color.a, 0.9f);
  seconds(1.1);
  EXPECT_FLOAT_EQ(fade.color.a, 0);
  RectTransform& shine = comp<RectTransform>("/Canvas/Menu/Play/Shine");
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 60 * 6; ++i) {
    engine().frame();
    lowest = std::min(lowest, shine.anchoredPosition.x);
    highest = std::max(highest, shine.anchoredPosition.x);
  }
  // The jump back comes in the frame a sweep ends, so no frame shows the stripe at 270 itself.
  EXPECT_GT(highest, 250) << "at least one sweep across the Play button";
  // The lowest position must be exactly the start of a sweep, so the stripe never goes further
  // left.
  EXPECT_FLOAT_EQ(lowest, -270);
  const Vec2 clouds = comp<TexturedQuad>("/Clouds").mainTextureOffset;
  EXPECT_LT(clouds.x, 0);
  const Quat deck = at("/Turntable/Deck").localRotation();
  seconds(1);
  EXPECT_NE(comp<TexturedQuad>("/Clouds").mainTextureOffset, clouds);
  // A dot product clearly below 1 means that the deck has turned, whatever its speed.
  EXPECT_LT(std::abs(glm::dot(at("/Turntable/Deck").localRotation(), deck)), 1 - 1e-6);

  load("Train Selection");
  EXPECT_NEAR(comp<Image>("/Fader/Black").color.a, 1, 0.02);
  const Quat rotor = at("/WindTurbine1/Rotor").localRotation();
  seconds(1);
  EXPECT_FLOAT_EQ(comp<Image>("/Fader/Black").color.a, 0);
  // The rotor should turn 30 degrees in this second about its own z axis.
  const Quat turned = rotor * glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1));
  EXPECT_NEAR(std::abs(glm::dot(at("/WindTurbine1/Rotor").localRotation(), turned)), 1, 1e-5);
}

}  // namespace
}  // namespace sw
