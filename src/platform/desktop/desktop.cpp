// The desktop loop: the window, fixed 60 Hz game frames, drawing with overlays, screenshots and
// benches. The parts live beside it: desktop_window (SDL, GL, ImGui), desktop_input (events onto
// the UI and the key table), overlay/help_overlay/inspector (layers over the game), window_script
// (automation in the window) and frame_bench (frame-time figures).
#include "platform/desktop/desktop.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <poll.h>
#include <unistd.h>
#endif
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/audio/audio_system.h"
#include "platform/automation/automation.h"
#include "platform/automation/replay.h"
#include "platform/automation/script.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/first_look.h"
#include "platform/desktop/frame_bench.h"
#include "platform/desktop/gl.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/desktop/help_overlay.h"
#include "platform/desktop/inspector.h"
#include "platform/desktop/openal_backend.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/render_scale_picker.h"
#include "platform/desktop/screenshot_overlay.h"
#include "platform/desktop/store_notice.h"
#include "platform/desktop/ui_painter.h"
#include "platform/desktop/web_page.h"
#include "platform/desktop/window_script.h"
#include "platform/render/light.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_focus.h"

namespace sw {
namespace {
using SteadyClock = std::chrono::steady_clock;

/// One run of the game in an open window: input, game frames, drawing, until quit.
class DesktopLoop {
 public:
  DesktopLoop(Engine& engine, DesktopWindow& window, const DesktopOptions& opt)
      : engine_(engine),
        window_(window),
        opt_(opt),
        offline_(!opt.screenshot.empty() || opt.benchFrames > 0 || opt.benchStart ||
                 !opt.script.empty()),
        painter_(window.fonts()),
        input_(engine) {
    engine.service<RenderSceneReset>();
    overlays_.add(std::make_unique<HelpOverlay>(painter_, input_.keys()));
    overlays_.add(std::make_unique<Inspector>());
    auto notice = std::make_unique<StoreNotice>(window.fonts());
    storeNotice_ = notice.get();
    overlays_.add(std::move(notice));
    auto shots = std::make_unique<ScreenshotOverlay>(window.fonts().bold);
    shots_ = shots.get();
    overlays_.add(std::move(shots));
    layout_.setScale(opt.uiScale);
    input_.keys().setAnalog("throttle", opt.padAnalogThrottle);
    input_.keys().setAnalog("brake", opt.padAnalogBrake);
    hook_ = engine.sceneLoaded.size();
    engine.sceneLoaded.push_back([this](Scene&) {
      input_.releaseAll();
      renderer_.clearCache();
      engine_.service<UiFocus>().clear();
    });
    registerWindowScriptCommands();
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    picker_ = RenderScalePicker(isSoftwareRenderer(gpu));
    log::info(std::string("renderer: ") + (gpu ? gpu : "?"));
    if (!opt.script.empty()) script_ = std::make_unique<WindowScript>(engine, opt.script);
    if (opt.storedSettings) opt.storedSettings(seen_);
  }
  ~DesktopLoop() {
    input_.releaseAll();
    engine_.sceneLoaded.erase(engine_.sceneLoaded.begin() + static_cast<long>(hook_));
  }

  /// Runs until the window closes, the game quits or an offline run is done; the exit code.
  int run() {
    while (step()) {
    }
    return finish();
  }

  /// One frame: input, the game frames due, drawing. False once the loop is over.
  bool step() {
    if (!running_ || engine_.quitRequested()) return false;
    FrameTimes t;
    t.start = SteadyClock::now();
    window_.pointSize(winW_, winH_);
    // The UI lays out in window points (what the mouse reports); ImGui scales to pixels.
    layout_.build(engine_, static_cast<float>(winW_), static_cast<float>(winH_));
    if (!input_.pump(window_, layout_, overlays_)) running_ = false;
    int due = gameFramesDue();
    // Behind the "turn your phone" notice the game waits rather than running on unseen.
    if (web::portraitNotice()) due = 0;
    stepGame(due);
    answerQueries();
    applyChangedSettings();
    t.gameDone = SteadyClock::now();
    storeNotice_->setStorageProblem(web::storageProblem());
    draw(t);
    finishFrame(t);
    return running_ && !engine_.quitRequested();
  }

  /// After the last frame: the bench figures; the exit code.
  int finish() {
    bench_.print(opt_.width, opt_.height, renderer_.viewWidth(), renderer_.viewHeight());
    return exitCode_;
  }

  /// The laid-out UI of the last frame (the page's tests find controls by it).
  const UiLayout& layout() const { return layout_; }
  const StoreNotice& storeNotice() const { return *storeNotice_; }

 private:
  // Live play catches up with real time (at most a few frames, so a stall never snowballs);
  // offline runs advance exactly one frame per draw, scripts as their lines say.
  int gameFramesDue() {
    if (script_) {
      std::string failure;
      bool frame = false;
      const bool more = script_->step(failure, frame);
      if (!failure.empty()) {
        std::fprintf(stderr, "FAILED %s\n", failure.c_str());
        exitCode_ = 1;
        running_ = false;
      } else if (!more) {
        std::printf("script passed: %s\n", opt_.script.c_str());
        running_ = false;
      }
      return frame ? 1 : 0;
    }
    if (Replayer* r = Replayer::current()) return replayFramesDue(*r);
    return liveFramesDue();
  }

  // A replay runs at its watcher's speed, paused or 1x/2x/4x; the window closes after it when
  // --replay asked for it.
  int replayFramesDue(const Replayer& r) {
    const int due = liveFramesDue();
    if (r.done()) {
      if (opt_.endWithReplay) running_ = false;
      return 0;
    }
    if (r.paused) return 0;
    const uint64_t left = r.record().frames - r.frame();
    return static_cast<int>(std::min<uint64_t>(left, static_cast<uint64_t>(due * r.speed)));
  }

  int liveFramesDue() {
    if (offline_) return 1;
    const auto now = SteadyClock::now();
    accumulator_ += std::chrono::duration<double>(now - last_).count();
    last_ = now;
    accumulator_ = std::min(accumulator_, Clock::kFrame * 5);
    int due = 0;
    while (accumulator_ >= Clock::kFrame) {
      accumulator_ -= Clock::kFrame;
      ++due;
    }
    return due;
  }

  // The display page's choices used to wait for the next start: a change of them applies now.
  void applyChangedSettings() {
    if (!opt_.storedSettings) return;
    DesktopOptions now;
    opt_.storedSettings(now);
    if (now.fullscreen != seen_.fullscreen) window_.setFullscreen(now.fullscreen);
    if (now.width != seen_.width || now.height != seen_.height)
      window_.setSize(now.width, now.height);
    if (now.uiScale != seen_.uiScale) layout_.setScale(now.uiScale);
    if (now.padAnalogThrottle != seen_.padAnalogThrottle)
      input_.keys().setAnalog("throttle", now.padAnalogThrottle);
    if (now.padAnalogBrake != seen_.padAnalogBrake)
      input_.keys().setAnalog("brake", now.padAnalogBrake);
    seen_ = std::move(now);
  }

  // --queries: look-only lines from standard input, answered once this draw's game frames ran, so
  // a test pressing real keys reads what the player would see next.
  void answerQueries() {
#ifndef __EMSCRIPTEN__
    if (!opt_.queries || queriesEnded_) return;
    pollfd p{0, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
      char buf[1024];
      const ssize_t n = read(0, buf, sizeof buf);
      if (n <= 0) {
        queriesEnded_ = true;
        break;
      }
      queryText_.append(buf, static_cast<size_t>(n));
    }
    for (size_t nl; (nl = queryText_.find('\n')) != std::string::npos;) {
      std::string line = queryText_.substr(0, nl);
      queryText_.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::string answer = answerQuery(engine_, line);
      std::replace(answer.begin(), answer.end(), '\n', '|');
      if (answer.empty()) answer = "ok";  // an expectation that held
      std::printf("answer %d: %s\n", ++answered_, answer.c_str());
      std::fflush(stdout);
    }
#endif
  }

  void stepGame(int frames) {
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) {
      input_.beforeGameFrame(i);
      engine_.frame();
      Automation::afterFrame(engine_);
    }
    input_.afterGameFrames(frames);
  }

  void draw(FrameTimes& t) {
    int pxW = 0, pxH = 0;
    window_.pixelSize(pxW, pxH);
    layout_.build(engine_, static_cast<float>(winW_), static_cast<float>(winH_));
    // The automatic choice needs live frames to time; offline runs draw at full size unless a
    // scale was asked for, so their pictures stay the same from run to run.
    renderer_.setRenderScale(opt_.renderScale > 0 ? opt_.renderScale
                             : offline_           ? 1.0f
                                                  : picker_.scaleFor(pxW, pxH));
    // Under an opaque cover over the whole window (a fader at its darkest), the last thing the
    // layout draws, neither the view nor the UI beneath shows: the frame is cleared to the
    // cover's colour, which is the same picture, and only what lies over the layout is drawn.
    const std::optional<Color> cover =
        firstLookColour(layout_, static_cast<float>(winW_), static_cast<float>(winH_));
    covered_ = cover.has_value();
    renderer_.draw(engine_, pxW, pxH, cover ? &*cover : nullptr);
    // The UI's draw lists are made while the GL still works on the 3D view (a software
    // rasteriser's threads do), and drawn over it after.
    window_.beginImGuiFrame();
    if (!covered_) painter_.paint(layout_, input_.router(), *ImGui::GetBackgroundDrawList());
    if (const UiFocus& focus = engine_.service<UiFocus>(); focus.visible())
      painter_.paintFocus(layout_, focus.focused(), engine_.clock().realTime,
                          *ImGui::GetBackgroundDrawList());
    overlays_.draw(
        OverlayFrame{engine_, static_cast<float>(winW_), static_cast<float>(winH_), lastStats_});
    uiCalls_ = window_.endImGuiFrame();
    // Benches split the frame so each change can be measured where it acts.
    if (opt_.benchFrames > 0) glFinish();
    t.sceneDone = SteadyClock::now();
    window_.drawImGuiFrame();
    if (opt_.benchFrames > 0) glFinish();
    t.uiDone = SteadyClock::now();
  }

  void finishFrame(FrameTimes& t) {
    ++rendered_;
    if (std::string shot = takeRequestedScreenshot(); !shot.empty()) {
      if (shot != shots_->pending()) {
        window_.saveScreenshot(shot);
      } else {
        // A player's F12 that cannot be saved says so on screen; the game goes on.
        std::string error;
        try {
          window_.saveScreenshot(shot);
        } catch (const std::exception& e) {
          error = e.what();
        }
        shots_->saved(error);
      }
    }
    // A script with --screenshot saves the last frame it drew.
    if (!opt_.screenshot.empty() && (script_ ? !running_ : rendered_ >= std::max(1, opt_.frames))) {
      window_.saveScreenshot(opt_.screenshot);
      running_ = false;
    }
    if (opt_.benchFrames > 0) glFinish();  // count the software rasteriser's work in the frame
    window_.present();
    if (rendered_ == 1) web::firstFramePresented();
    t.end = SteadyClock::now();
    if (rendered_ == 1 && (opt_.benchFrames > 0 || opt_.benchStart)) {
      FrameBench::firstGameFramePresented(t.end);
      // What follows the first frame is play, not start-up: the player's quit comes next.
      if (opt_.benchStart) running_ = false;
    }
    // A frame under a cover drew no view: it says nothing of what the view costs.
    if (opt_.renderScale <= 0 && !offline_ && !picker_.decided() && !covered_) {
      picker_.frameDrawn(msBetween(t.gameDone, t.end));
      if (picker_.decided())
        log::info("renderer: the 3D view draws at " +
                  std::to_string(static_cast<int>(picker_.chosen() * 100 + 0.5f)) +
                  " % of the window's size");
    }
    web::frameDrawn(msBetween(t.start, t.end));
    const int calls = renderer_.drawCalls() + uiCalls_;
    char stats[128];
    std::snprintf(stats, sizeof stats, "%.1f ms  %d draw calls (%d 3D, %d UI)",
                  msBetween(t.start, t.end), calls, renderer_.drawCalls(), uiCalls_);
    lastStats_ = stats;
    if (opt_.benchFrames > 0) {
      bench_.record(rendered_, t, calls, static_cast<double>(renderer_.vertices()));
      if (rendered_ >= opt_.benchFrames + 5) running_ = false;
    }
  }

  Engine& engine_;
  DesktopWindow& window_;
  const DesktopOptions& opt_;
  const bool offline_;
  GlRenderer renderer_;
  UiPainter painter_;
  UiLayout layout_;
  DesktopInput input_;
  OverlayStack overlays_;
  std::unique_ptr<WindowScript> script_;
  ScreenshotOverlay* shots_ = nullptr;
  StoreNotice* storeNotice_ = nullptr;
  FrameBench bench_;
  bool covered_ = false;  // this frame lies under an opaque cover: its view and layout undrawn
  size_t hook_ = 0;
  bool running_ = true;
  RenderScalePicker picker_{false};
  int exitCode_ = 0;
  int rendered_ = 0;
  int uiCalls_ = 0;
  int winW_ = 0, winH_ = 0;
  DesktopOptions seen_;  // the saved display settings as last applied
  double accumulator_ = 0;
  SteadyClock::time_point last_ = SteadyClock::now();
  std::string lastStats_;
#ifndef __EMSCRIPTEN__
  std::string queryText_;
  bool queriesEnded_ = false;
  int answered_ = 0;
#endif
};

}  // namespace

bool desktopAvailable() {
#ifdef __EMSCRIPTEN__
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;  // the page's canvas is the display
#endif
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  // The video subsystem stays up for the window that follows (and ends with it): starting it
  // twice costs the start of the game a second connection to the display.
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

#ifdef __EMSCRIPTEN__
namespace {
DesktopLoop* g_pageLoop = nullptr;
Engine* g_pageEngine = nullptr;

// The browser calls this once per display frame; a frame that blocked would freeze the page.
void pageFrame(void*) {
  if (g_pageLoop->step()) return;
  emscripten_cancel_main_loop();
  g_pageLoop->finish();
  if (SettingsStore* s = SettingsStore::current()) s->commit();
}
}  // namespace

int runDesktop(Engine& engine, const DesktopOptions& options) {
  // The page outlives this call: the browser drives the frames after main() has handed over, so
  // the window, the loop and their options are made for the life of the page.
  const DesktopOptions& opt = *new DesktopOptions(options);
  auto* window = new DesktopWindow;
  if (!window->open(opt.width, opt.height, opt.fullscreen, true)) return 1;
  web::startPage();
  presentFirstLook(engine, *window, opt.uiScale);
  if (auto backend = makeOpenAlBackend())
    engine.service<AudioSystem>().setBackend(std::move(backend));
  g_pageLoop = new DesktopLoop(engine, *window, opt);
  g_pageEngine = &engine;
  // No ASYNCIFY: main() returns after this and the page runs on. Not by the simulated infinite
  // loop: it unwinds main() with a JavaScript exception, which WebAssembly's exception handling
  // catches in every frame to run its destructors, so the engine would go with it. What the frames
  // use was made on the heap for the life of the page instead.
  emscripten_set_main_loop_arg(pageFrame, nullptr, 0, false);
  return 0;
}

// The page's questions about what is on screen, for its tests: the rect of the object at `path`
// in CSS pixels as "x y w h" ("" when it is not laid out), and the scene shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* steelway_rect(const char* path) {
  static std::string out;
  out.clear();
  Engine* e = g_pageEngine;
  const SceneObject* o = e ? e->findObject(path) : nullptr;
  if (const UiNode* n = o && g_pageLoop ? g_pageLoop->layout().find(o) : nullptr) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g %g", n->rect.x, n->rect.y, n->rect.w, n->rect.h);
    out = buf;
  }
  return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* steelway_scene() {
  static std::string out;
  Engine* e = g_pageEngine;
  out = e && e->activeScene() ? e->activeScene()->name : "";
  return out.c_str();
}

// The saved-progress banner's line now ("" when none shows).
extern "C" EMSCRIPTEN_KEEPALIVE const char* steelway_notice() {
  static std::string out;
  out = g_pageLoop ? g_pageLoop->storeNotice().showing() : "";
  return out.c_str();
}

// A script line that only looks ("print ..." or "expect ..."), run against the live game: what it
// printed, or "FAILED <why>". Lines that would act are refused, so a test still plays by touch.
extern "C" EMSCRIPTEN_KEEPALIVE const char* steelway_query(const char* line) {
  static std::string out;
  out = g_pageEngine ? answerQuery(*g_pageEngine, line ? line : "")
                     : "FAILED only print and expect lines are answered";
  return out.c_str();
}

#else
namespace {
#if defined(__SANITIZE_ADDRESS__)
#define SW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SW_LEAK_CHECKED 1
#endif
#endif

// After the last frame the window, its GL context and the driver behind it (a software
// renderer's code generator among it) would only give back memory and the display's resources,
// which the end of the process gives back at once: a quit does not wait for them. Builds under a
// leak checker close everything, so that what it reports is a real leak.
DesktopWindow* g_leftToExit = nullptr;  // reachable: a memory checker counts it in use, not lost
void leaveToExit(std::unique_ptr<DesktopWindow> window) {
#ifdef SW_LEAK_CHECKED
  window.reset();
#else
  g_leftToExit = window.release();
#endif
}
}  // namespace

int runDesktop(Engine& engine, const DesktopOptions& opt) {
  const bool offline =
      !opt.screenshot.empty() || opt.benchFrames > 0 || opt.benchStart || !opt.script.empty();
  auto window = std::make_unique<DesktopWindow>();
  // Offline runs step one game frame per drawn frame and must not wait for the display.
  if (!window->open(opt.width, opt.height, opt.fullscreen, !offline)) return 1;
  // A scene that starts under a cover shows it at once, before the sound device, the renderer
  // and its first game frame are made.
  if (presentFirstLook(engine, *window, opt.uiScale) && (opt.benchFrames > 0 || opt.benchStart))
    FrameBench::firstFramePresented(SteadyClock::now());
  // Real sound when a device opens; otherwise the silent backend stays (the factory says so).
  if (auto backend = makeOpenAlBackend())
    engine.service<AudioSystem>().setBackend(std::move(backend));
  int exitCode = 1;
  {
    DesktopLoop loop(engine, *window, opt);
    exitCode = loop.run();
  }
  leaveToExit(std::move(window));
  if (SettingsStore* s = SettingsStore::current()) s->commit();
  return exitCode;
}
#endif

}  // namespace sw
