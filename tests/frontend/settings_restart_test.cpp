// Every setting of the settings pages, set as a player sets it, is there again after a restart;
// a key rebound on the controls page drives the train.
#ifdef STEELWAY_HAS_DESKTOP
#include "../platform/ui/key_player.h"
#include "app/desktop_settings.h"
#include "core/settings_keys.h"
#include "core/stored.h"
#include "platform/track/track_train.h"
#include "platform/ui/key_bindings.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {
using test::KeyPlayer;

void tap(KeyPlayer& p, const std::string& path) {
  SceneObject* o = p.find(path);
  ASSERT_TRUE(o && o->activeInHierarchy()) << path;
  ASSERT_EQ(pointerRefusal(*o), "") << path;
  sendPointerDown(*o);
  sendPointerUp(*o);
  sendPointerClick(*o);
  p.frames(2);
}

// The controls page row that names an action, by what the player reads.
std::string row(KeyPlayer& p, const std::string& label) {
  SceneObject* list = p.find("/Canvas/ControlsPanel/List");
  for (auto& r : list->children())
    if (SceneObject* a = r->find("Action"); a && a->get<Text>()->text == label) return r->path();
  ADD_FAILURE() << "no row " << label;
  return "";
}

std::string shownText(KeyPlayer& p, const std::string& path) {
  return p.find(path)->get<Text>()->text;
}

void openSettings(KeyPlayer& p) {
  p.engine().loadSceneNow("MainMenu");
  p.frames(3);
  tap(p, "/Canvas/Menu/Settings");
}

TEST(SettingsRestart, EverySettingIsKeptAndAReboundKeyDrivesTheTrain) {
  registerAllTypes();
  test::TempDir dir;
  {
    KeyPlayer p(dir.path);
    openSettings(p);
    tap(p, "/Canvas/SettingsPanel/Display");
    for (const char* c : {"Screen/Toggle", "WindowSize/More", "UiScale/More",
                          "AnalogThrottle/Toggle", "AnalogBrake/Toggle"})
      tap(p, std::string("/Canvas/DisplayPanel/") + c);
    EXPECT_EQ(shownText(p, "/Canvas/DisplayPanel/WindowSize/Value"), "1366 x 768");
    EXPECT_EQ(shownText(p, "/Canvas/DisplayPanel/UiScale/Value"), "110%");
    tap(p, "/Canvas/DisplayPanel/Back");
    tap(p, "/Canvas/SettingsPanel/Controls");
    // The player presses the throttle's key control, then I; the horn's pad control, then X,
    // which the camera had: the camera takes the horn's Y.
    tap(p, row(p, "Throttle up") + "/Key");
    EXPECT_EQ(shownText(p, row(p, "Throttle up") + "/Key/Label"), "PRESS...");
    p.press("I");
    tap(p, row(p, "Horn") + "/Pad");
    p.press("pad:x");
    // I takes W's place; the Up arrow stays and the label says there is one more.
    EXPECT_EQ(shownText(p, row(p, "Throttle up") + "/Key/Label"), "I +1");
    EXPECT_EQ(shownText(p, row(p, "Camera view") + "/Pad/Label"), "Y");
    // The route map is switched off in a level.
    p.session.store->setFloat(keys::TrainSpeed, 25);
    LevelSelection::selectClassic(0);
    p.engine().loadSceneNow("Train simulation");
    p.frames(3);
    p.press("M");
    EXPECT_FALSE(p.shown("/Canvas/HUD/Driver/StripMap"));
  }
  // A new run on the same data.
  KeyPlayer p(dir.path);
  DesktopOptions desk;
  applyStoredDesktopSettings(desk);
  EXPECT_TRUE(desk.fullscreen);
  EXPECT_EQ(desk.width, 1366);
  EXPECT_EQ(desk.height, 768);
  EXPECT_FLOAT_EQ(desk.uiScale, 1.1f);
  EXPECT_TRUE(desk.padAnalogThrottle);
  EXPECT_TRUE(desk.padAnalogBrake);
  DesktopOptions fromCommandLine;
  fromCommandLine.modeGiven = fromCommandLine.sizeGiven = true;  // --windowed --size 800x600
  fromCommandLine.width = 800;
  fromCommandLine.height = 600;
  applyStoredDesktopSettings(fromCommandLine);
  EXPECT_FALSE(fromCommandLine.fullscreen);
  EXPECT_EQ(fromCommandLine.width, 800);
  const KeyBindings& kb = p.engine().service<KeyBindings>();
  EXPECT_EQ(kb.keysOf("throttle_up"), (std::vector<std::string>{"I", "Up"}));
  EXPECT_EQ(kb.padsOf("horn"), std::vector<std::string>{"pad:x"});
  EXPECT_EQ(kb.padsOf("camera"), std::vector<std::string>{"pad:y"});
  p.session.store->setFloat(keys::TrainSpeed, 25);
  LevelSelection::selectClassic(5);  // no cut scene stops the train in its first seconds
  p.engine().loadSceneNow("Train simulation");
  p.frames(3);
  EXPECT_FALSE(p.shown("/Canvas/HUD/Driver/StripMap")) << "the map stays off";
  Slider& throttle = *p.find("/Canvas/HUD/Throttle")->get<Slider>();
  p.press("W");
  EXPECT_EQ(throttle.value, 0) << "W no longer opens the throttle";
  for (int i = 0; i < 10; ++i) p.press("I");
  EXPECT_FLOAT_EQ(throttle.value, 1);
  p.frames(120);
  EXPECT_GT(TrackTrain::instance->Speed, 5) << "the rebound key drives the train";
  // Back to the table's keys, kept as well.
  openSettings(p);
  tap(p, "/Canvas/SettingsPanel/Controls");
  tap(p, "/Canvas/ControlsPanel/Reset");
  EXPECT_EQ(shownText(p, row(p, "Throttle up") + "/Key/Label"), "W +1");
  EXPECT_EQ(stored::getInt(keys::keyBinding("throttle_up")), 0);
}

}  // namespace
}  // namespace sw
#endif
