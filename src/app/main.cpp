// steelway: picks the desktop or the headless front end and plays scripts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/register_all.h"
#include "platform/device/device.h"
#include "platform/device/device_facts.h"
#include "platform/engine/content.h"
#include "platform/headless/automation.h"
#include "platform/headless/script.h"
#include "services/analytics_report.h"
#ifdef STEELWAY_HAS_DESKTOP
#include "platform/desktop/desktop.h"
#endif

namespace {

void usage() {
  std::printf(
      "usage: steelway [options]\n"
      "  --headless            run without a window\n"
      "  --script FILE         play an automation script, exit 0 when every line passed\n"
      "  --autopilot           let the autopilot drive\n"
      "  --scene NAME          start in this scene instead of the first of the list\n"
      "  --seconds S           headless: stop after S game seconds\n"
      "  --data-dir DIR        keep saved progress in DIR\n"
      "  --content DIR         read scenes from DIR\n"
      "  --seed N              seed the random numbers\n"
      "  --verbose             headless: show the engine's info lines too\n"
      "  --size WxH            window size\n"
      "  --fullscreen          start fullscreen\n"
      "  --screenshot FILE     render --frames N frames, save a PNG, exit\n"
      "  --frames N            frames to render before a screenshot\n"
      "  --bench-frames N      render N frames and print frame-time figures\n"
      "  --device-memory MB    take the device's memory as MB (the ads thresholds read it)\n"
      "  --network on|off      take the internet as reachable or not\n"
      "  --house-ads SPEC      house-ad behaviour: JSON ({\"fill\": 0.5}) or a JSON file\n"
      "  --analytics-report    print the per-level funnel of the recorded events, exit\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sw;
  bool headless = false;
  std::string script, scene, dataDir;
  double seconds = 0;
  long seed = -1;
  bool verbose = false;
  bool analyticsReportOnly = false;
  std::string houseAds;
#ifdef STEELWAY_HAS_DESKTOP
  DesktopOptions desk;
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "steelway: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless")
      headless = true;
    else if (a == "--script")
      script = next();
    else if (a == "--autopilot")
      Automation::autopilot = true;
    else if (a == "--scene")
      scene = next();
    else if (a == "--seconds")
      seconds = std::stod(next());
    else if (a == "--data-dir")
      dataDir = next();
    else if (a == "--content")
      setContentDir(next());
    else if (a == "--seed")
      seed = std::stol(next());
    else if (a == "--verbose")
      verbose = true;
    else if (a == "--device-memory") {
      const std::string v = next();
      char* end = nullptr;
      const long mb = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || mb < 0 || mb > 1 << 24) {
        std::fprintf(stderr, "steelway: --device-memory expects megabytes, got '%s'\n", v.c_str());
        return 2;
      }
      deviceOverrides().memoryMB = static_cast<int>(mb);
    } else if (a == "--network") {
      const std::string v = next();
      if (v != "on" && v != "off") {
        std::fprintf(stderr, "steelway: --network expects on or off, got '%s'\n", v.c_str());
        return 2;
      }
      deviceOverrides().network = v == "on";
    } else if (a == "--house-ads")
      houseAds = next();
    else if (a == "--analytics-report")
      analyticsReportOnly = true;
#ifdef STEELWAY_HAS_DESKTOP
    else if (a == "--size") {
      const std::string v = next();
      if (std::sscanf(v.c_str(), "%dx%d", &desk.width, &desk.height) != 2) {
        std::fprintf(stderr, "steelway: --size expects WxH\n");
        return 2;
      }
    } else if (a == "--fullscreen")
      desk.fullscreen = true;
    else if (a == "--screenshot")
      desk.screenshot = next();
    else if (a == "--frames")
      desk.frames = std::stoi(next());
    else if (a == "--bench-frames")
      desk.benchFrames = std::stoi(next());
#else
    else if (a == "--size" || a == "--screenshot" || a == "--frames" || a == "--bench-frames") {
      next();
      headless = true;
    } else if (a == "--fullscreen")
      headless = true;
#endif
    else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "steelway: unknown option '%s'\n", a.c_str());
      usage();
      return 2;
    }
  }

  try {
    const std::filesystem::path data =
        dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
    if (analyticsReportOnly) {
      std::printf("%s", analyticsReport(sdk::LocalAnalytics::read(data / "analytics.db")).c_str());
      return 0;
    }
    GameSession session(data, houseAds);
    Engine& engine = *session.engine;
    if (seed >= 0) engine.random().seed(static_cast<uint64_t>(seed));
    if (!session.store->openMessage().empty())
      std::fprintf(stderr, "%s\n", session.store->openMessage().c_str());

#ifdef STEELWAY_HAS_DESKTOP
    if (!headless && !desktopAvailable()) {
      std::printf("steelway: no display found, running headless%s\n",
                  Automation::autopilot ? " with the autopilot" : "");
      headless = true;
    }
#else
    if (!headless) {
      std::printf("steelway: built without the desktop front end, running headless\n");
      headless = true;
    }
#endif
    const std::string first = !scene.empty()               ? scene
                              : engine.sceneList().empty() ? std::string()
                                                           : engine.sceneList().front().name;
#ifdef STEELWAY_HAS_DESKTOP
    if (!headless) {
      desk.script = script;
      // A player's window never waits for the ad network; offline runs keep it in step.
      if (script.empty() && desk.screenshot.empty() && desk.benchFrames <= 0)
        session.houseAds->setPaced(false);
      if (!first.empty() && script.empty())
        engine.loadSceneNow(first);
      else if (!scene.empty())
        engine.loadSceneNow(scene);
      return runDesktop(engine, desk);
    }
#endif
    if (!script.empty()) {
      if (!scene.empty()) engine.loadSceneNow(scene);
      ScriptRunner runner(engine);
      auto failure = runner.runFile(script);
      if (failure) {
        std::fprintf(stderr, "FAILED %s\n", failure->message.c_str());
        return 1;
      }
      std::printf("script passed: %s\n", script.c_str());
      return 0;
    }
    // A person watching the headless autopilot wants its milestones, not every engine info line.
    if (!verbose) log::setMinLevel(log::Level::Warn);
    if (!first.empty()) engine.loadSceneNow(first);
    const long frames =
        runHeadless(engine, seconds > 0 ? seconds : (Automation::autopilot ? 600 : 10));
    std::printf("steelway: ran %ld frames headless; scene '%s'\n", frames,
                engine.activeScene() ? engine.activeScene()->name.c_str() : "");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "steelway: %s\n", e.what());
    return 1;
  }
}
