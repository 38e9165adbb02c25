// The desktop window: SDL video, the GL context, ImGui with the DejaVu fonts, screenshots.
#include "platform/desktop/desktop_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/desktop/gl.h"
#include "platform/desktop/text_metrics.h"
#include "platform/engine/log.h"
#include "platform/engine/portable.h"
#include "platform/render/png.h"

namespace sw {

bool DesktopWindow::open(int width, int height, bool fullscreen, bool vsync) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imguiContext_ = true;
  // The fonts are read and their atlas baked on a worker while the window and its GL context are
  // made: nothing else touches ImGui until the worker is joined, below or on any early return.
  // With one thread (the browser) they are baked here, before the window.
  auto bakeFonts = [this] {
    fonts_ = loadUiFonts();
    ImGui::GetIO().Fonts->Build();  // the glyphs' alpha and metrics: what the first frame uploads
  };
  std::thread bake;
  if (workerThreads())
    bake = std::thread(bakeFonts);
  else
    bakeFonts();
  struct Joiner {
    std::thread& t;
    ~Joiner() {
      if (t.joinable()) t.join();
    }
  } joinBake{bake};
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are routed as touches, not as a mouse
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "steelway: cannot start the window system: %s\n", SDL_GetError());
    return false;
  }
#if SW_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL 2
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Steelway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(320, width), std::max(200, height), flags);
  if (!window_) {
    std::fprintf(stderr, "steelway: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    std::fprintf(stderr, "steelway: no OpenGL 3.3 core context: %s\n", SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);

  if (bake.joinable()) bake.join();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  if (!fonts_.regular) log::warn("DejaVu fonts not found; drawing text with the built-in font");
  if (fonts_.small) io.FontDefault = fonts_.small;
  ImGui::StyleColorsDark();
  // Circles get as many segments as their size needs; half a pixel of error hides under the
  // anti-aliased edge and spares the software rasteriser a third of the HUD's triangles.
  ImGui::GetStyle().CircleTessellationMaxError = 0.5f;
  ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
  // The UI is drawn by our own UiDrawer, not ImGui's GL backend: its program and its RGBA copy
  // of the glyph atlas would only be made to be thrown away at start.
  io.BackendRendererName = "steelway";
  // ES 3.0 (WebGL 2) has no base vertex, so there the lists keep to 16-bit indices unoffset.
  if (!SW_GLES) io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  imgui_ = true;
  uploadGlyphAtlas();
  return true;
}

void DesktopWindow::uploadGlyphAtlas() {
  // As RGBA the glyph atlas would be 4 MiB at 1024x1024, all of it white but the alpha. The alpha
  // alone, read as white with that alpha, draws the same for a quarter of the memory.
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* px = nullptr;
  int w = 0, h = 0;
#if SW_GLES
  atlas.GetTexDataAsRGBA32(&px, &w, &h);  // WebGL has no swizzle: white with the alpha, stored
#else
  atlas.GetTexDataAsAlpha8(&px, &w, &h);
#endif
  GLint last = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
  glGenTextures(1, &glyphs_);
  glBindTexture(GL_TEXTURE_2D, glyphs_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#if SW_GLES
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
#else
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px);
#endif
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(glyphs_)));
  // Only the glyph metrics are needed from here on: the pixels live in GL, and the font files
  // (a couple of MiB) were only read to bake the atlas, which is never built again.
  atlas.ClearTexData();
  atlas.ClearInputData();
}

DesktopWindow::~DesktopWindow() {
  ui_.reset();
  if (imgui_) {
    if (glyphs_) glDeleteTextures(1, &glyphs_);
    ImGui_ImplSDL2_Shutdown();
  }
  if (imguiContext_) ImGui::DestroyContext();
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
}

void DesktopWindow::pointSize(int& w, int& h) const {
  SDL_GetWindowSize(window_, &w, &h);
}

void DesktopWindow::pixelSize(int& w, int& h) const {
  SDL_GL_GetDrawableSize(window_, &w, &h);
}

void DesktopWindow::toggleFullscreen() {
  const bool fs = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void DesktopWindow::setFullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DesktopWindow::setSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

void DesktopWindow::beginImGuiFrame() {
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

int DesktopWindow::endImGuiFrame() {
  ImGui::Render();
  ImDrawData* dd = ImGui::GetDrawData();
  int calls = 0;
  for (int i = 0; i < dd->CmdListsCount; ++i) calls += dd->CmdLists[i]->CmdBuffer.Size;
  return calls;
}

void DesktopWindow::drawImGuiFrame() {
  ImDrawData& data = *ImGui::GetDrawData();
  // A frame under a cover may draw no UI at all: its programs wait for a frame that does.
  if (data.TotalVtxCount == 0) return;
  if (!ui_) ui_ = std::make_unique<UiDrawer>();
  ui_->draw(data);
}

void DesktopWindow::saveScreenshot(const std::string& file) const {
  int w = 0, h = 0;
  pixelSize(w, h);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  writePng(file, w, h, px.data(), true);
  std::printf("screenshot saved: %s (%dx%d)\n", file.c_str(), w, h);
}

void DesktopWindow::present() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace sw
