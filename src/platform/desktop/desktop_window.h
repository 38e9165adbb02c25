// The desktop window: SDL video, an OpenGL 3.3 core context and the ImGui context with its fonts.
#pragma once
#include <memory>
#include <string>

#include "platform/desktop/ui_drawer.h"
#include "platform/desktop/ui_painter.h"

struct SDL_Window;

namespace sw {

/// Owns the window, its GL context and the ImGui context for as long as it lives.
class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  /// Opens the window; on failure prints why and returns false (nothing is left open).
  bool open(int width, int height, bool fullscreen, bool vsync);
  SDL_Window* sdl() const { return window_; }
  const UiFonts& fonts() const { return fonts_; }

  /// Window size in points (what the mouse reports; the UI lays out in these).
  void pointSize(int& w, int& h) const;
  /// Drawable size in pixels (what GL draws into).
  void pixelSize(int& w, int& h) const;
  void toggleFullscreen();
  /// Fullscreen (at the desktop's size) or in a window.
  void setFullscreen(bool on);
  /// The window's size in points; a fullscreen window takes it when it goes back to a window.
  void setSize(int width, int height);
  /// Starts an ImGui frame; draw into its lists, then call endImGuiFrame.
  void beginImGuiFrame();
  /// Ends the ImGui frame (its draw lists are made); returns the number of UI draw commands.
  int endImGuiFrame();
  /// Draws the ended ImGui frame into the framebuffer.
  void drawImGuiFrame();
  /// Saves the back buffer as a PNG and says where.
  void saveScreenshot(const std::string& file) const;
  void present();

 private:
  /// Puts the glyph atlas in GL as one channel and lets go of what baked it.
  void uploadGlyphAtlas();

  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  bool imgui_ = false;            // the ImGui backends are up
  bool imguiContext_ = false;     // the ImGui context exists
  unsigned glyphs_ = 0;           // the glyph atlas texture
  std::unique_ptr<UiDrawer> ui_;  // made with the context, let go before it
  UiFonts fonts_;
};

}  // namespace sw
