// Every label of every scene, hidden panels included, fits its control at a desktop, an old 4:3
// and a 19.5:9 phone size, measured with the fonts and line breaking the window draws with.
#ifdef STEELWAY_HAS_DESKTOP
#include <gtest/gtest.h>

#include <cmath>

#include "../engine/engine_test_util.h"
#include "app/register_all.h"
#include "core/level_selection.h"
#include "driving/follower.h"
#include "platform/automation/script.h"
#include "platform/desktop/text_metrics.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_layout.h"

namespace sw {
namespace {

// Labels the game fills while it runs, at their longest.
const std::pair<const char*, const char*> kLongest[] = {
    {"/Canvas/HUD/Coins/Value", "999999"},
    {"/Canvas/HUD/Countdown/Time", "10:00"},
    {"/Canvas/HUD/Stations/StationNo", "5"},
    {"/Canvas/HUD/Stations/TotalStations", "/ 5"},
    {"/Canvas/HUD/MessageBox/Message", "Station Ahead"},
    {"/Canvas/CompletePanel/Box/Reward", "+1700"},
    {"/Canvas/CompletePanel/Box/Coins", "999999"},
    {"/Canvas/CompletePanel/Box/Distance", "99.99 km"},
};

bool round(const SceneObject& o) {
  const Image* img = o.get<Image>();
  return img && img->enabled() && (img->sprite == "round" || img->sprite == "circle");
}

// What does not fit, one line per label; empty when every label fits.
std::string misfits(Engine& engine, const UiFonts& fonts, float w, float h) {
  UiLayout layout;
  layout.setIncludeHidden(true);
  layout.build(engine, w, h);
  std::string out;
  for (const UiNode& n : layout.nodes()) {
    const Text* t = n.object->get<Text>();
    if (!t || !t->enabled() || t->text.empty()) continue;
    const TextBlock b = layoutText(fonts, *t, n.scale, n.rect.w);
    std::string why;
    if (b.splitWord) why = "a word is wider than its label";
    if (b.width > n.rect.w + 0.5f) why = "too wide";
    if (b.height > n.rect.h + 0.5f) why = "too tall";
    // A round control is drawn as the circle its rect's shorter side spans: the text's box must
    // lie inside that circle, corners included.
    const UiNode* shape = round(*n.object) ? &n : nullptr;
    if (!shape && n.parent >= 0) {
      const UiNode& p = layout.nodes()[static_cast<size_t>(n.parent)];
      if (round(*p.object) && p.rect.contains(n.rect.x + n.rect.w / 2, n.rect.y + n.rect.h / 2))
        shape = &p;
    }
    if (why.empty() && shape) {
      const float r = std::min(shape->rect.w, shape->rect.h) / 2;
      // Capitals fill about three quarters of the font size.
      const float hx = b.width / 2, hy = (b.height - b.size * 0.25f) / 2;
      if (hx * hx + hy * hy > r * r) why = "runs out of its round button";
    }
    if (!why.empty()) {
      char buf[160];
      std::snprintf(buf, sizeof buf, " (%.0fx%.0f in %.0fx%.0f)", b.width, b.height, n.rect.w,
                    n.rect.h);
      out += "  " + n.object->path() + " \"" + t->text + "\": " + why + buf + "\n";
    }
  }
  return out;
}

TEST(TextFit, EveryLabelOfEverySceneFitsItsControlAtThreeScreenSizes) {
  OfflineFonts imgui;
  ASSERT_TRUE(imgui.fonts().regular && imgui.fonts().bold) << "the DejaVu fonts are installed";
  registerAllTypes();
  const std::pair<float, float> sizes[] = {{1280, 720}, {1024, 768}, {2340, 1080}};
  test::TempDir dir;
  GameSession session(dir.path);
  Engine& engine = *session.engine;
  std::vector<std::string> scenes;
  for (const SceneEntry& s : engine.sceneList()) scenes.push_back(s.name);
  std::string report;
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    Follower::reverseLock = false;
    LevelSelection::reset();
    ScriptRunner runner(engine);
    auto fail =
        runner.runText("store TrainSpeed 25\nstore TotalScore 999999\nselect classic 0\nload \"" +
                           scene + "\"\nframes 3",
                       scene);
    ASSERT_FALSE(fail) << fail->message;
    // Pages that make their rows when they first open are opened once, so their rows count too.
    for (const char* page : {"/Canvas/ControlsPanel"})
      if (SceneObject* o = engine.findObject(page)) o->setActive(true);
    engine.frame();
    for (auto [path, text] : kLongest)
      if (SceneObject* o = engine.findObject(path))
        if (Text* t = o->get<Text>()) t->text = text;
    for (auto [w, h] : sizes) {
      const std::string m = misfits(engine, imgui.fonts(), w, h);
      if (!m.empty())
        report += scene + " at " + std::to_string(static_cast<int>(w)) + "x" +
                  std::to_string(static_cast<int>(h)) + ":\n" + m;
    }
  }
  EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
}  // namespace sw
#endif
