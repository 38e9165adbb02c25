// No ad covers a control: the top banner and the rectangle at every position the networks know,
// over every panel of every scene that can show them, at a desktop, an old 4:3 and a 19.5:9
// phone size; and with the banner up, every control stays inside the window.
#include <gtest/gtest.h>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/follower.h"
#include "platform/automation/script.h"
#include "platform/sdk/primary_ad_network.h"
#include "platform/ui/controls.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_layout.h"

namespace sw {
namespace {

// A scene and the script lines that open one of its panels.
struct State {
  const char* scene;
  const char* name;
  const char* script;
  const char* shown = nullptr;  // a control that shows only after a real drive, shown here
};

const State kStates[] = {
    {"Splash", "splash", ""},
    {"MainMenu", "main panel", ""},
    {"MainMenu", "modes", "call MainMenu.MenuToModes"},
    {"MainMenu", "classic levels", "call MainMenu.MenuToModes\ncall MainMenu.ClassicModeSel"},
    {"MainMenu", "cargo levels", "call MainMenu.MenuToModes\ncall MainMenu.SecondModeSel"},
    {"MainMenu", "settings", "call MainMenu.SettingsPanel"},
    {"MainMenu", "controls", "call MainMenu.SettingsPanel\nclick /Canvas/SettingsPanel/Controls"},
    {"MainMenu", "display", "call MainMenu.SettingsPanel\nclick /Canvas/SettingsPanel/Display"},
    {"MainMenu", "rating", "call MainMenu.RateUs"},
    {"MainMenu", "exit", "call MainMenu.MainBak"},
    {"MainMenu", "daily reward", "call MainMenu.GetDailyReward"},
    {"Train Selection", "train selection", ""},
    {"Train simulation", "driving", ""},
    {"Train simulation", "pause", "call GameManger.Pause"},
    {"Train simulation", "failed", "call GameManger.failed\nwait 7.5"},
    {"Train simulation", "complete", "call GameManger.Complete\nwait 2.5",
     "/Canvas/CompletePanel/Box/WatchReplay"},
};

Vec2 anchorOf(sdk::AdPosition p) {
  switch (p) {
    case sdk::AdPosition::Top:
      return {0.5f, 1};
    case sdk::AdPosition::Bottom:
      return {0.5f, 0};
    case sdk::AdPosition::TopLeft:
      return {0, 1};
    case sdk::AdPosition::TopRight:
      return {1, 1};
    case sdk::AdPosition::BottomLeft:
      return {0, 0};
    case sdk::AdPosition::BottomRight:
      return {1, 0};
    case sdk::AdPosition::Center:
      break;
  }
  return {0.5f, 0.5f};
}

bool underAds(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p->name == "AdsManager") return true;
  return false;
}

// A control of the game's own (not an ad's) that is laid out with a size.
bool gameControl(const UiNode& n) {
  return !underAds(*n.object) && isFocusableControl(*n.object) && n.rect.w > 0;
}

// The controls a finger could press with no ad up, with their rects.
std::vector<std::pair<std::string, UiRect>> pressable(Engine& engine, float w, float h) {
  UiLayout layout;
  layout.build(engine, w, h);
  std::vector<std::pair<std::string, UiRect>> out;
  for (const UiNode& n : layout.nodes()) {
    if (!gameControl(n)) continue;
    const float cx = n.rect.x + n.rect.w / 2, cy = n.rect.y + n.rect.h / 2;
    if (PointerRouter::hit(layout, cx, cy) == n.object) out.push_back({n.object->path(), n.rect});
  }
  return out;
}

// The controls that run off the window with the banner up (it moves the canvases down, and a
// panel that fits a desktop can then lose its bottom row on a phone); empty when none does.
std::string offWindow(Engine& engine, SceneObject& banner, float w, float h) {
  banner.setActive(true);
  UiLayout layout;
  layout.build(engine, w, h);
  banner.setActive(false);
  std::string out;
  for (const UiNode& n : layout.nodes()) {
    if (!gameControl(n)) continue;
    // A scrolled list shows only what its mask lets through, on screen by its own rule.
    const UiRect r = n.clipped ? n.clip : n.rect;
    if (r.w <= 0 || r.h <= 0) continue;
    if (r.x < -0.5f || r.y < -0.5f || r.x + r.w > w + 0.5f || r.y + r.h > h + 0.5f)
      out += "  " + n.object->path() + " runs off the window\n";
  }
  return out;
}

// What an ad covers at one size with one rectangle position; empty when it covers nothing.
std::string covered(Engine& engine, SceneObject& banner, SceneObject& rect, sdk::AdPosition p,
                    float w, float h) {
  banner.setActive(false);
  rect.setActive(false);
  // Laid out with the banner up: the banner moves the game's canvases down, not over them.
  banner.setActive(true);
  const auto controls = pressable(engine, w, h);
  RectTransform& rt = *rect.get<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = anchorOf(p);
  rt.anchoredPosition = {0, 0};
  rect.setActive(true);
  UiLayout layout;
  layout.build(engine, w, h);
  std::string out;
  for (SceneObject* ad : {&banner, &rect}) {
    const UiNode* n = layout.find(ad);
    if (!n || n->rect.w <= 0 || (n->clipped && n->clip.w <= 0)) continue;
    for (const auto& [path, r] : controls)
      if (UiRect x = n->rect.intersect(r); x.w > 0.5f && x.h > 0.5f)
        out += "  " + ad->name + " covers " + path + "\n";
  }
  banner.setActive(false);
  rect.setActive(false);
  return out;
}

TEST(AdLayout, NoAdOfAnyPlacementCoversAControlOfAnySceneAtThreeScreenSizes) {
  registerAllTypes();
  const std::pair<float, float> sizes[] = {{1280, 720}, {1024, 768}, {2340, 1080}};
  const sdk::AdPosition positions[] = {sdk::AdPosition::Top,        sdk::AdPosition::Bottom,
                                       sdk::AdPosition::TopLeft,    sdk::AdPosition::TopRight,
                                       sdk::AdPosition::BottomLeft, sdk::AdPosition::BottomRight,
                                       sdk::AdPosition::Center};
  test::TempDir dir;
  GameSession session(dir.path);
  Engine& engine = *session.engine;
  std::string report;
  for (const State& s : kStates) {
    SCOPED_TRACE(s.name);
    Follower::reverseLock = false;
    LevelSelection::reset();
    ScriptRunner runner(engine);
    auto fail = runner.runText(std::string("store TrainSpeed 25\nselect classic 0\nload \"") +
                                   s.scene + "\"\nframes 3\n" + s.script + "\nframes 3",
                               s.name);
    ASSERT_FALSE(fail) << fail->message;
    if (s.shown) {
      SceneObject* shown = engine.findObject(s.shown);
      ASSERT_TRUE(shown) << s.shown;
      shown->setActive(true);
    }
    SceneObject* banner = engine.findObject("/AdsManager/HouseAds/Banner");
    SceneObject* rect = engine.findObject("/AdsManager/HouseAds/Rectangle");
    ASSERT_TRUE(banner && rect) << "the splash placed the ads service";
    for (auto [w, h] : sizes) {
      if (const std::string off = offWindow(engine, *banner, w, h); !off.empty())
        report += std::string(s.name) + " at " + std::to_string(static_cast<int>(w)) + "x" +
                  std::to_string(static_cast<int>(h)) + " with the banner up:\n" + off;
      for (sdk::AdPosition p : positions) {
        const std::string c = covered(engine, *banner, *rect, p, w, h);
        if (!c.empty())
          report += std::string(s.name) + " at " + std::to_string(static_cast<int>(w)) + "x" +
                    std::to_string(static_cast<int>(h)) + ", rectangle at position " +
                    std::to_string(static_cast<int>(p)) + ":\n" + c;
      }
    }
  }
  EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
}  // namespace sw
