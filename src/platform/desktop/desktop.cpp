// The desktop loop: SDL window and events, fixed 60 Hz game frames, drawing, screenshots and
// benches.
#include "platform/desktop/desktop.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_system.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/desktop/input_map.h"
#include "platform/desktop/inspector.h"
#include "platform/desktop/openal_backend.h"
#include "platform/desktop/ui_painter.h"
#include "platform/engine/content.h"
#include "platform/headless/automation.h"
#include "platform/headless/script.h"
#include "platform/render/light.h"
#include "platform/render/png.h"
#include "platform/store/settings_store.h"
#include "platform/ui/input.h"
#include "platform/ui/pointer_router.h"

namespace sw {
namespace {
using SteadyClock = std::chrono::steady_clock;

ImFont* loadFont(const char* file, float px) {
  const std::filesystem::path p = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
  if (!std::filesystem::exists(p)) return nullptr;
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0};
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(p.string().c_str(), px, nullptr, ranges);
}

// The script plays one line per frame; `wait` and `frames` hold it for their frames while the
// window keeps drawing, so a scripted run is watchable and can be screenshotted mid-way.
class WindowScript {
 public:
  WindowScript(Engine& engine, const std::string& file) : runner_(engine), name_(file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open script '" + file + "'");
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
  }
  /// Runs the next line (or counts down a wait); returns false once the script has ended.
  bool step(std::string& failure, bool& gameFrame) {
    gameFrame = false;
    if (waitFrames_ > 0) {
      --waitFrames_;
      gameFrame = true;
      return true;
    }
    while (next_ < lines_.size()) {
      const std::string& line = lines_[next_++];
      const auto w = tokenizeScriptLine(line);
      if (w.empty()) continue;
      try {
        if ((w[0] == "wait" || w[0] == "frames") && w.size() > 1) {
          waitFrames_ = w[0] == "wait"
                            ? static_cast<int>(std::lround(std::stod(w[1]) / Clock::kFrame))
                            : std::stoi(w[1]);
          return true;
        }
        std::string err = runner_.runLine(line);
        if (!err.empty()) failure = name_ + ":" + std::to_string(next_) + ": " + err;
      } catch (const std::exception& e) {
        failure = name_ + ":" + std::to_string(next_) + ": " + e.what();
      }
      for (const auto& o : runner_.output()) std::printf("%s\n", o.c_str());
      runner_.output().clear();
      return failure.empty();
    }
    return false;
  }

 private:
  ScriptRunner runner_;
  std::string name_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
  int waitFrames_ = 0;
};

std::string g_pendingShot;  // set by the `screenshot FILE` command inside the window

void saveScreenshot(const std::string& file, int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  writePng(file, w, h, px.data(), true);
  std::printf("screenshot saved: %s (%dx%d)\n", file.c_str(), w, h);
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
  return v[i];
}
}  // namespace

bool desktopAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

int runDesktop(Engine& engine, const DesktopOptions& opt) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are routed as touches, not as a mouse
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "steelway: cannot start the window system: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("Steelway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(320, opt.width), std::max(200, opt.height), flags);
  if (!window) {
    std::fprintf(stderr, "steelway: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) {
    std::fprintf(stderr, "steelway: no OpenGL 3.3 core context: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_MakeCurrent(window, gl);
  // Real sound when a device opens; otherwise the silent backend stays (the factory says so once).
  if (auto backend = makeOpenAlBackend())
    engine.service<AudioSystem>().setBackend(std::move(backend));
  const bool offline = !opt.screenshot.empty() || opt.benchFrames > 0 || !opt.script.empty();
  // Offline runs step one game frame per drawn frame and must not wait for the display.
  SDL_GL_SetSwapInterval(offline ? 0 : 1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  UiFonts fonts;
  fonts.regular = loadFont("DejaVuSans.ttf", 40);
  fonts.bold = loadFont("DejaVuSans-Bold.ttf", 40);
  fonts.small = loadFont("DejaVuSans.ttf", 15);
  if (!fonts.regular) log::warn("DejaVu fonts not found; drawing text with the built-in font");
  if (fonts.small) io.FontDefault = fonts.small;
  ImGui::StyleColorsDark();
  // Circles get as many segments as their size needs; half a pixel of error hides under the
  // anti-aliased edge and spares the software rasteriser a third of the HUD's triangles.
  ImGui::GetStyle().CircleTessellationMaxError = 0.5f;
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");

  int exitCode = 0;
  {
    engine.service<RenderSceneReset>();
    GlRenderer renderer;
    UiPainter painter(fonts);
    Inspector inspector;
    UiLayout layout;
    PointerRouter router;
    InputMap keys;
    try {
      keys.loadFile(contentDir() / "input_map.json");
    } catch (const std::exception& e) {
      log::error(std::string("keys: ") + e.what());
    }
    std::vector<std::string> help = {"Keys"};
    for (auto& l : keys.helpLines()) help.push_back(l);
    help.insert(help.end(), {"Mouse / touch\tpress the on-screen controls, drag to look",
                             "F1\tinspector", "F2 / ?\tthis help", "F11\tfullscreen"});
    const size_t hook = engine.sceneLoaded.size();
    engine.sceneLoaded.push_back([&](Scene&) {
      router.cancelAll();
      keys.releaseAll(engine);
      renderer.clearCache();
    });
    ScriptRunner::registerCommand(
        "screenshot", [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
          if (w.size() < 2) return "expected screenshot FILE";
          g_pendingShot = w[1];
          return {};
        });
    // `key NAME [down|up]` types a key into the window as the keyboard would (both by default),
    // so scripts reach the overlays and the key table through the real event path.
    ScriptRunner::registerCommand(
        "key", [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
          if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "down" && w[2] != "up"))
            return "expected key NAME [down|up]";
          const SDL_Keycode k = SDL_GetKeyFromName(w[1].c_str());
          if (k == SDLK_UNKNOWN) return "unknown key '" + w[1] + "'";
          for (const bool down : {true, false}) {
            if (w.size() == 3 && (w[2] == "down") != down) continue;
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = k;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
            e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            if (SDL_PushEvent(&e) < 0)
              return std::string("cannot queue the key: ") + SDL_GetError();
          }
          return {};
        });
    std::unique_ptr<WindowScript> script;
    if (!opt.script.empty()) script = std::make_unique<WindowScript>(engine, opt.script);

    bool showInspector = false, showHelp = false, running = true;
    int rendered = 0;
    std::vector<double> frameMs, gameMs, sceneMs, uiMs, presentMs;
    std::vector<int> drawCallsPerFrame;
    std::vector<double> verticesPerFrame;
    double accumulator = 0;
    auto last = SteadyClock::now();
    float dragX = 0, dragY = 0;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    std::string lastStats;

    while (running && !engine.quitRequested()) {
      const auto frameStart = SteadyClock::now();
      int winW = 0, winH = 0, pxW = 0, pxH = 0;
      SDL_GetWindowSize(window, &winW, &winH);
      SDL_GL_GetDrawableSize(window, &pxW, &pxH);
      // The UI lays out in window points (what the mouse reports); ImGui scales to pixels.
      layout.build(engine, static_cast<float>(winW), static_cast<float>(winH));

      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        const bool uiWantsMouse = showInspector && io.WantCaptureMouse;
        switch (e.type) {
          case SDL_QUIT:
            running = false;
            break;
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
              router.cancelAll();
              keys.releaseAll(engine);
            }
            break;
          case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
              const bool fs = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
              SDL_SetWindowFullscreen(window, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
              showInspector = !showInspector;
            } else if ((e.key.keysym.sym == SDLK_F2 || e.key.keysym.sym == SDLK_QUESTION ||
                        (e.key.keysym.sym == SDLK_SLASH && (e.key.keysym.mod & KMOD_SHIFT))) &&
                       !e.key.repeat) {
              showHelp = !showHelp;
            } else if (!(showInspector && io.WantCaptureKeyboard)) {
              keys.handle(e, engine);
            }
            break;
          case SDL_KEYUP:
            keys.handle(e, engine);
            break;
          case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
              pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            break;
          case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
              SDL_GameControllerClose(it->second);
              pads.erase(it);
            }
            break;
          case SDL_CONTROLLERBUTTONDOWN:
          case SDL_CONTROLLERBUTTONUP:
          case SDL_CONTROLLERAXISMOTION:
            keys.handle(e, engine);
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                !uiWantsMouse) {
              router.down(layout, 0, static_cast<float>(e.button.x),
                          static_cast<float>(e.button.y));
              Input::setPointerHeld(true);
            }
            break;
          case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
              router.up(layout, 0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
              Input::setPointerHeld(false);
            }
            break;
          case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::setPointerPosition(Vec2(e.motion.x, e.motion.y));
            if (e.motion.state & SDL_BUTTON_LMASK) {
              router.move(layout, 0, static_cast<float>(e.motion.x),
                          static_cast<float>(e.motion.y));
              dragX += static_cast<float>(e.motion.xrel);
              dragY += static_cast<float>(e.motion.yrel);
            }
            break;
          case SDL_FINGERDOWN:
          case SDL_FINGERUP:
          case SDL_FINGERMOTION: {
            const float x = e.tfinger.x * winW, y = e.tfinger.y * winH;
            const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF);
            Input::setPointerPosition(Vec2(x, y));
            if (e.type == SDL_FINGERDOWN) {
              router.down(layout, id, x, y);
              Input::setPointerHeld(true);
            } else if (e.type == SDL_FINGERUP) {
              router.up(layout, id, x, y);
              Input::setPointerHeld(SDL_GetNumTouchFingers(e.tfinger.touchId) > 0);
            } else {
              router.move(layout, id, x, y);
              dragX += e.tfinger.dx * winW;
              dragY += e.tfinger.dy * winH;
            }
            break;
          }
          default:
            break;
        }
      }

      // Game frames: fixed 1/60 s each. Live play catches up with real time (at most a few
      // frames so a stall never snowballs); offline runs advance exactly one frame per draw.
      int gameFrames = 0;
      if (script) {
        std::string failure;
        bool frame = false;
        const bool more = script->step(failure, frame);
        if (!failure.empty()) {
          std::fprintf(stderr, "FAILED %s\n", failure.c_str());
          exitCode = 1;
          running = false;
        } else if (!more) {
          std::printf("script passed: %s\n", opt.script.c_str());
          running = false;
        }
        gameFrames = frame ? 1 : 0;
      } else if (offline) {
        gameFrames = 1;
      } else {
        const auto now = SteadyClock::now();
        accumulator += std::chrono::duration<double>(now - last).count();
        last = now;
        accumulator = std::min(accumulator, Clock::kFrame * 5);
        while (accumulator >= Clock::kFrame) {
          accumulator -= Clock::kFrame;
          ++gameFrames;
        }
      }
      for (int i = 0; i < gameFrames && !engine.quitRequested(); ++i) {
        // The drag of this draw counts once, in its first game frame.
        Input::setDeviceAxis("Mouse X", i == 0 ? dragX * Input::kPixelsToAxis : 0.0f);
        Input::setDeviceAxis("Mouse Y", i == 0 ? -dragY * Input::kPixelsToAxis : 0.0f);
        keys.frame(engine, Clock::kFrame);
        engine.frame();
        Automation::afterFrame(engine);
      }
      if (gameFrames > 0) dragX = dragY = 0;

      const auto gameDone = SteadyClock::now();
      layout.build(engine, static_cast<float>(winW), static_cast<float>(winH));
      renderer.draw(engine, pxW, pxH);
      // Benches split the frame so each change can be measured where it acts.
      if (opt.benchFrames > 0) glFinish();
      const auto sceneDone = SteadyClock::now();
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      painter.paint(layout, router, *ImGui::GetBackgroundDrawList());
      if (showHelp)
        painter.paintHelp(help, static_cast<float>(winW), static_cast<float>(winH),
                          *ImGui::GetForegroundDrawList());
      if (showInspector) inspector.draw(engine, lastStats);
      ImGui::Render();
      ImDrawData* dd = ImGui::GetDrawData();
      int uiCalls = 0;
      for (int i = 0; i < dd->CmdListsCount; ++i) uiCalls += dd->CmdLists[i]->CmdBuffer.Size;
      ImGui_ImplOpenGL3_RenderDrawData(dd);
      if (opt.benchFrames > 0) glFinish();
      const auto uiDone = SteadyClock::now();
      ++rendered;

      if (!g_pendingShot.empty()) {
        saveScreenshot(g_pendingShot, pxW, pxH);
        g_pendingShot.clear();
      }
      // A script with --screenshot saves the last frame it drew.
      if (!opt.screenshot.empty() && (script ? !running : rendered >= std::max(1, opt.frames))) {
        saveScreenshot(opt.screenshot, pxW, pxH);
        running = false;
      }
      if (opt.benchFrames > 0) glFinish();  // count the software rasteriser's work in the frame
      SDL_GL_SwapWindow(window);
      const auto frameEnd = SteadyClock::now();
      auto msBetween = [](SteadyClock::time_point a, SteadyClock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
      };
      const double ms = msBetween(frameStart, frameEnd);
      char stats[128];
      std::snprintf(stats, sizeof stats, "%.1f ms  %d draw calls (%d 3D, %d UI)", ms,
                    renderer.drawCalls() + uiCalls, renderer.drawCalls(), uiCalls);
      lastStats = stats;
      if (opt.benchFrames > 0) {
        if (rendered > 5) {  // the first frames build meshes and fonts
          frameMs.push_back(ms);
          gameMs.push_back(msBetween(frameStart, gameDone));
          sceneMs.push_back(msBetween(gameDone, sceneDone));
          uiMs.push_back(msBetween(sceneDone, uiDone));
          presentMs.push_back(msBetween(uiDone, frameEnd));
          drawCallsPerFrame.push_back(renderer.drawCalls() + uiCalls);
          verticesPerFrame.push_back(static_cast<double>(renderer.vertices()));
        }
        if (rendered >= opt.benchFrames + 5) running = false;
      }
    }
    if (opt.benchFrames > 0 && !frameMs.empty()) {
      double calls = 0;
      for (int c : drawCallsPerFrame) calls += c;
      std::printf(
          "bench: %zu frames at %dx%d: median %.2f ms, p99 %.2f ms, max %.2f ms, %.1f draw calls "
          "per frame\n",
          frameMs.size(), opt.width, opt.height, percentile(frameMs, 0.5),
          percentile(frameMs, 0.99), percentile(frameMs, 1.0), calls / drawCallsPerFrame.size());
      std::printf(
          "bench: medians: game %.2f ms, 3D %.2f ms, UI %.2f ms, present %.2f ms; %.0fk scene "
          "vertices per frame\n",
          percentile(gameMs, 0.5), percentile(sceneMs, 0.5), percentile(uiMs, 0.5),
          percentile(presentMs, 0.5), percentile(verticesPerFrame, 0.5) / 1000);
    }
    router.cancelAll();
    keys.releaseAll(engine);
    for (auto& [id, c] : pads) SDL_GameControllerClose(c);
    engine.sceneLoaded.erase(engine.sceneLoaded.begin() + static_cast<long>(hook));
  }
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (SettingsStore* s = SettingsStore::current()) s->commit();
  return exitCode;
}

}  // namespace sw
