// steelway: reads the command line, then runs the desktop or the headless front end.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/register_all.h"
#include "level/autopilot.h"
#include "level/drive_records.h"
#include "platform/automation/automation.h"
#include "platform/automation/replay.h"
#include "platform/automation/script.h"
#include "platform/device/device.h"
#include "platform/device/device_facts.h"
#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/engine/portable.h"
#include "platform/headless/frame_loop.h"
// A build with the desktop front end makes two binaries: `steelway` itself, which runs headless
// and links no window, GL or sound library (loading those cost every headless process more than
// a level's load), and the window front end beside it, which a run that wants a window becomes.
#if defined(STEELWAY_HAS_DESKTOP) && !defined(STEELWAY_WINDOW_BINARY)
#define SW_WINDOW 1
#include "app/desktop_settings.h"
#include "platform/desktop/desktop.h"
#endif

namespace {

#ifdef STEELWAY_WINDOW_BINARY
// A display the window could open on; the window front end itself finds out whether it can.
bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

// The window front end, installed beside this binary.
std::filesystem::path windowBinary() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()) / STEELWAY_WINDOW_BINARY;
}
#endif

// A command-line mistake: the message names the option, the exit code says it was refused.
constexpr int kRefused = 2;
// The whole road of twenty levels takes the autopilot about an hour of game time; a road still
// going after four has lost its way.
constexpr double kRoadSeconds = 4 * 3600;

// Results a record kept and the replay's own, compared by name; empty when they agree.
std::string differences(const sw::RecordResults& recorded, const sw::RecordResults& got) {
  std::string out;
  for (const auto& [k, v] : recorded) {
    std::string mine;
    for (const auto& [gk, gv] : got)
      if (gk == k) mine = gv;
    if (mine != v) out += (out.empty() ? "" : ", ") + k + " " + mine + " (recorded " + v + ")";
  }
  return out;
}

// --replay: a record played into a throwaway data folder, its results printed at its end.
int replay(sw::LaunchOptions& o) {
  using namespace sw;
  namespace fs = std::filesystem;
  Record record;
  try {
    record = readRecordFile(o.replay);
    checkRecordFits(record, gameVersion(), contentIdentity());
  } catch (const RecordRefused& e) {
    std::fprintf(stderr, "steelway: refused to replay %s: %s\n", o.replay.string().c_str(),
                 e.what());
    return 1;
  }
  // A replay never touches the player's progress: it credits its coins to a folder of its own.
  fs::path dir = o.dataDir;
  bool scratch = false;
  if (dir.empty()) {
    dir = fs::temp_directory_path() / ("steelway-replay-" + std::to_string(::getpid()));
    scratch = true;
  }
  fs::create_directories(dir);
  int code = 0;
  {
    GameSession session(dir, o.houseAds);
    Engine& engine = *session.engine;
    ReplayOutcome out;
#ifdef SW_WINDOW
    if (!o.headless && desktopAvailable()) {
      Replayer replayer(engine, record);
      replayer.start();
      o.desktop.endWithReplay = true;
      applyStoredDesktopSettings(o.desktop);
      code = runDesktop(engine, o.desktop);
      out.problem = replayer.problem();
      out.frames = replayer.frame();
      out.results = RecordHooks::results ? RecordHooks::results(engine) : RecordResults{};
    } else
#endif
    {
      if (!o.verbose) log::setMinLevel(log::Level::Warn);
      out = replayHeadless(engine, record);
    }
    std::printf("replay: %llu frames of %s\nresults: %s\n",
                static_cast<unsigned long long>(out.frames), o.replay.string().c_str(),
                resultsLine(out.results).c_str());
    if (!out.problem.empty()) {
      std::fprintf(stderr, "steelway: the replay left the record: %s\n", out.problem.c_str());
      code = 1;
    } else if (const std::string d = differences(record.results, out.results); !d.empty()) {
      std::fprintf(stderr, "steelway: the replay's results differ from the record's: %s\n",
                   d.c_str());
      code = 1;
    } else if (!record.results.empty()) {
      std::printf("the same results as the record\n");
    }
  }
  if (scratch) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  return code;
}

int play(sw::LaunchOptions& o) {
  using namespace sw;
  if (o.verbose) log::setMinLevel(log::Level::Debug);
  if (o.oneThread) setWorkerThreads(false);
#ifdef STEELWAY_WEB_PAGE
  // The page's content is packed at /content, and its data folder is the one web/pre.js keeps in
  // the browser's IndexedDB.
  if (o.contentDir.empty()) o.contentDir = "/content";
  if (o.dataDir.empty()) o.dataDir = "/steelway";
#endif
  if (!o.contentDir.empty()) setContentDir(o.contentDir);
  gameVersion() = versionText().substr(versionText().find(' ') + 1);
  if (o.deviceMemoryMB) deviceOverrides().memoryMB = *o.deviceMemoryMB;
  if (o.network) deviceOverrides().network = *o.network;
  if (!o.replay.empty()) return replay(o);
  Automation::autopilot = o.autopilot;
  // The autopilot plays a new player's road: left in the player's own folder, it finished their
  // levels and spent their coins. It gets a folder of its own unless one is named.
  const bool scratch = o.autopilot && o.dataDir.empty() && o.script.empty();
  std::filesystem::path dataDir = !o.dataDir.empty() ? o.dataDir
                                  : scratch          ? std::filesystem::path()
                                                     : defaultDataDir();
  if (scratch) {
    dataDir = std::filesystem::temp_directory_path() /
              ("steelway-autopilot-" + std::to_string(::getpid()));
    std::printf(
        "steelway: the autopilot plays in a throwaway data folder, %s (--data-dir DIR "
        "keeps its progress)\n",
        dataDir.string().c_str());
  }
  struct Scratch {
    std::filesystem::path dir;
    ~Scratch() {
      std::error_code ec;
      if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
  } scratchDir{scratch ? dataDir : std::filesystem::path()};
#ifdef STEELWAY_WEB_PAGE
  // The browser drives the frames after main() has returned: the session and its records live as
  // long as the page.
  GameSession& session = *new GameSession(dataDir, o.houseAds);
#else
  GameSession session(dataDir, o.houseAds);
#endif
  Engine& engine = *session.engine;
  if (o.seed) engine.random().seed(*o.seed);
#ifdef STEELWAY_WEB_PAGE
  [[maybe_unused]] DriveRecords& drives = *new DriveRecords(engine, dataDir);
#else
  // Every drive of the player is kept; --record keeps the whole run besides.
  DriveRecords drives(engine, dataDir);
#endif
  std::unique_ptr<InputRecorder> recorder;
  auto startRecording = [&] {
    if (o.record.empty()) return;
    // A record's inputs must land on the same frames when played back: the ad network keeps
    // game time while one is made.
    session.houseAds->setPaced(true);
    recorder = std::make_unique<InputRecorder>(engine, currentFacts(engine), o.record);
    if (o.autopilot) recorder->add("script", {"autopilot", "on"});
  };
  auto finishRecording = [&] {
    if (!recorder) return;
    recorder->finish(RecordHooks::results ? RecordHooks::results(engine) : RecordResults{});
    std::printf("steelway: recorded %llu frames into %s%s\n",
                static_cast<unsigned long long>(recorder->frame()), o.record.string().c_str(),
                recorder->cut() ? " (cut at the size bound)" : "");
    recorder.reset();
  };

#if defined(SW_WINDOW) || defined(STEELWAY_WINDOW_BINARY)
#ifdef SW_WINDOW
  if (!o.headless && !desktopAvailable()) {
#else
  // Here only when no display is named, or the window front end could not be started.
  if (!o.headless) {
#endif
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
#ifdef SW_WINDOW
  if (!o.headless) {
    o.desktop.script = o.script;
    // A player's window never waits for the ad network; offline runs keep it in step.
    if (o.script.empty() && o.desktop.screenshot.empty() && o.desktop.benchFrames <= 0)
      session.houseAds->setPaced(false);
    applyStoredDesktopSettings(o.desktop);
    o.desktop.storedSettings = [](DesktopOptions& d) { applyStoredDesktopSettings(d); };
    if (!first.empty() && o.script.empty())
      engine.loadSceneNow(first);
    else if (!o.scene.empty())
      engine.loadSceneNow(o.scene);
    startRecording();
    const int code = runDesktop(engine, o.desktop);
    finishRecording();
    return code;
  }
#endif
  if (!o.script.empty()) {
    if (!o.scene.empty()) engine.loadSceneNow(o.scene);
    startRecording();
    ScriptRunner runner(engine);
    auto failure = runner.runFile(o.script);
    finishRecording();
    if (failure) {
      std::fprintf(stderr, "FAILED %s\n", failure->message.c_str());
      return 1;
    }
    std::printf("script passed: %s\n", o.script.c_str());
    return 0;
  }
  // A person watching the headless autopilot wants its milestones, not every engine info line.
  if (!o.verbose) log::setMinLevel(log::Level::Warn);
  if (!first.empty()) engine.loadSceneNow(first);
  startRecording();
  const double seconds = o.seconds > 0 ? o.seconds : (o.autopilot ? kRoadSeconds : 10);
  const auto loopStart = std::chrono::steady_clock::now();
  const long frames = runHeadless(engine, seconds);
  const std::chrono::duration<double, std::micro> loop =
      std::chrono::steady_clock::now() - loopStart;
  finishRecording();
  std::printf("steelway: ran %ld frames headless; scene '%s'\n", frames,
              engine.activeScene() ? engine.activeScene()->name.c_str() : "");
  if (o.loopTime && frames > 0)
    std::printf("steelway: frame loop %.0f ms, %.2f us a frame\n", loop.count() / 1000,
                loop.count() / static_cast<double>(frames));
  if (!o.autopilot) return 0;
  // The road ends at its last level; anything short of it is said, and is no success.
  const AutopilotRoadOutcome road = autopilotRoadOutcome(engine);
  if (road.finished) return 0;
  std::fprintf(stderr, "steelway: the autopilot stopped short: %s%s\n", road.reason.c_str(),
               engine.quitRequested() ? ""
               : o.seconds > 0        ? " (--seconds ran out)"
                                      : " (its time ran out)");
  return 1;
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
#ifdef STEELWAY_WINDOW_BINARY
  if (!o.headless && displayNamed()) {
    const std::filesystem::path window = windowBinary();
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "steelway: the window front end %s did not start: %s\n", window.c_str(),
                 std::strerror(errno));
  }
#endif
  try {
    return play(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "steelway: %s\n", e.what());
    return 1;
  }
}
