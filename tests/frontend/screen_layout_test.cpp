// Panels that must stand apart at every screen size, 800x600 included: the menu's title and the
// coin and daily reward panels, the HUD's branch slider and strip map, the reverse button and the
// brakes, and the junction sign
// clear of the track ahead in the middle of the screen.
#include <gtest/gtest.h>

#include "../platform/engine/engine_test_util.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/follower.h"
#include "platform/automation/script.h"
#include "platform/ui/ui_layout.h"

namespace sw {
namespace {

struct Apart {
  const char* scene;
  const char* a;
  const char* b;  // empty: `a` keeps clear of the middle of the screen
};

const Apart kApart[] = {
    {"MainMenu", "/Canvas/Menu/TitlePlate", "/Canvas/Menu/Coins"},
    {"MainMenu", "/Canvas/Menu/TitlePlate", "/Canvas/Menu/DailyReward"},
    {"Train simulation", "/Canvas/HUD/BranchSlider", "/Canvas/HUD/Driver/StripMap"},
    {"Train simulation", "/Canvas/HUD/BranchSlider/Caption", "/Canvas/HUD/LeftButton"},
    {"Train simulation", "/Canvas/HUD/Driver/Junction", ""},
    // The reverse button shows only at a stand, where the brakes are what the player reaches for.
    {"Train simulation", "/Canvas/HUD/ReverseButton", "/Canvas/HUD/BrakeButton"},
    {"Train simulation", "/Canvas/HUD/ReverseButton", "/Canvas/HUD/BrakeButton/Caption"},
    {"Train simulation", "/Canvas/HUD/ReverseButton", "/Canvas/HUD/OneShotBrake"},
    {"Train simulation", "/Canvas/HUD/ReverseButton", "/Canvas/HUD/SpeedGauge/Caption"},
    {"Train simulation", "/Canvas/HUD/ReverseButton", "/Canvas/HUD/Driver/Doors"},
    {"Train simulation", "/Canvas/HUD/ReverseButton", "/Canvas/HUD/Driver/Speed"},
};

TEST(ScreenLayout, PanelsStandApartAtEveryScreenSize) {
  registerAllTypes();
  const std::pair<float, float> sizes[] = {{1280, 720}, {1024, 768}, {2340, 1080}, {800, 600}};
  test::TempDir dir;
  GameSession session(dir.path);
  Engine& engine = *session.engine;
  std::string report;
  for (const char* scene : {"MainMenu", "Train simulation"}) {
    Follower::reverseLock = false;
    LevelSelection::reset();
    ScriptRunner runner(engine);
    auto fail = runner.runText(
        std::string("store TrainSpeed 25\nselect classic 0\nload \"") + scene + "\"\nframes 3",
        scene);
    ASSERT_FALSE(fail) << fail->message;
    for (auto [w, h] : sizes) {
      UiLayout layout;
      layout.setIncludeHidden(true);
      layout.build(engine, w, h);
      auto rect = [&](const char* path) {
        const SceneObject* o = engine.findObject(path);
        const UiNode* n = o ? layout.find(o) : nullptr;
        EXPECT_TRUE(n) << path;
        return n ? n->rect : UiRect{};
      };
      for (const Apart& p : kApart) {
        if (std::string(p.scene) != scene) continue;
        const UiRect a = rect(p.a);
        // The track ahead runs up the middle of the view.
        const UiRect b = *p.b ? rect(p.b) : UiRect{w * 0.38f, h * 0.2f, w * 0.24f, h * 0.6f};
        if (UiRect x = a.intersect(b); x.w > 0.5f && x.h > 0.5f)
          report += std::string(p.a) + " meets " + (*p.b ? p.b : "the track ahead") + " at " +
                    std::to_string(static_cast<int>(w)) + "x" +
                    std::to_string(static_cast<int>(h)) + "\n";
      }
    }
  }
  EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
}  // namespace sw
