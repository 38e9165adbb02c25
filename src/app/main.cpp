// steelway: reads the command line, then runs the desktop or the headless front end.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/register_all.h"
#include "platform/device/device.h"
#include "platform/device/device_facts.h"
#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/headless/automation.h"
#include "platform/headless/script.h"
#ifdef STEELWAY_HAS_DESKTOP
#include "app/desktop_settings.h"
#include "platform/desktop/desktop.h"
#endif

namespace {

// A command-line mistake: the message names the option, the exit code says it was refused.
constexpr int kRefused = 2;

int play(sw::LaunchOptions& o) {
  using namespace sw;
  if (o.verbose) log::setMinLevel(log::Level::Debug);
#ifdef STEELWAY_WEB_PAGE
  // The page's content is packed at /content, and its data folder is the one web/pre.js keeps in
  // the browser's IndexedDB.
  if (o.contentDir.empty()) o.contentDir = "/content";
  if (o.dataDir.empty()) o.dataDir = "/steelway";
#endif
  if (!o.contentDir.empty()) setContentDir(o.contentDir);
  Automation::autopilot = o.autopilot;
  if (o.deviceMemoryMB) deviceOverrides().memoryMB = *o.deviceMemoryMB;
  if (o.network) deviceOverrides().network = *o.network;
  GameSession session(o.dataDir.empty() ? defaultDataDir() : o.dataDir, o.houseAds);
  Engine& engine = *session.engine;
  if (o.seed) engine.random().seed(*o.seed);

#ifdef STEELWAY_HAS_DESKTOP
  if (!o.headless && !desktopAvailable()) {
    // Options that only a window can honour are refused rather than quietly dropped.
    for (const auto& spec : commandLineOptions())
      if (spec.window && o.has(spec.name)) {
        std::fprintf(stderr, "steelway: %s needs a window, and no display was found\n",
                     spec.name.c_str());
        return kRefused;
      }
    std::printf("steelway: no display found, running headless%s\n",
                o.autopilot ? " with the autopilot" : "");
    o.headless = true;
  }
#else
  if (!o.headless) {
    std::printf("steelway: built without the desktop front end, running headless\n");
    o.headless = true;
  }
#endif
  const std::string first = !o.scene.empty()             ? o.scene
                            : engine.sceneList().empty() ? std::string()
                                                         : engine.sceneList().front().name;
#ifdef STEELWAY_HAS_DESKTOP
  if (!o.headless) {
    o.desktop.script = o.script;
    // A player's window never waits for the ad network; offline runs keep it in step.
    if (o.script.empty() && o.desktop.screenshot.empty() && o.desktop.benchFrames <= 0)
      session.houseAds->setPaced(false);
    applyStoredDesktopSettings(o.desktop);
    if (!first.empty() && o.script.empty())
      engine.loadSceneNow(first);
    else if (!o.scene.empty())
      engine.loadSceneNow(o.scene);
    return runDesktop(engine, o.desktop);
  }
#endif
  if (!o.script.empty()) {
    if (!o.scene.empty()) engine.loadSceneNow(o.scene);
    ScriptRunner runner(engine);
    if (auto failure = runner.runFile(o.script)) {
      std::fprintf(stderr, "FAILED %s\n", failure->message.c_str());
      return 1;
    }
    std::printf("script passed: %s\n", o.script.c_str());
    return 0;
  }
  // A person watching the headless autopilot wants its milestones, not every engine info line.
  if (!o.verbose) log::setMinLevel(log::Level::Warn);
  if (!first.empty()) engine.loadSceneNow(first);
  const double seconds = o.seconds > 0 ? o.seconds : (o.autopilot ? 600 : 10);
  const long frames = runHeadless(engine, seconds);
  std::printf("steelway: ran %ld frames headless; scene '%s'\n", frames,
              engine.activeScene() ? engine.activeScene()->name.c_str() : "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = sw::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "steelway: %s\n(steelway --help lists the options)\n",
                 parsed.error.c_str());
    return kRefused;
  }
  sw::LaunchOptions& o = parsed.options;
  if (o.instead) return o.instead(o);
  try {
    return play(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "steelway: %s\n", e.what());
    return 1;
  }
}
