// F12: a screenshot into the player's pictures folder, and a notice saying where it went.
#pragma once
#include <filesystem>
#include <string>

#include "platform/desktop/overlay.h"

struct ImFont;

namespace sw {

/// The XDG pictures folder: XDG_PICTURES_DIR from the user-dirs file of $XDG_CONFIG_HOME (or
/// ~/.config), else ~/Pictures.
std::filesystem::path picturesDir();
/// A new file name there: steelway-YYYYMMDD-HHMMSS.png (with -2, -3 ... when taken).
std::filesystem::path nextScreenshotFile(const std::filesystem::path& folder);

/// Takes F12; the loop saves the frame and reports back, and the notice shows for a few seconds.
class ScreenshotOverlay : public DesktopOverlay {
 public:
  explicit ScreenshotOverlay(ImFont* font) : font_(font) {}
  bool handleEvent(const SDL_Event& e) override;
  void draw(const OverlayFrame& frame) override;
  /// The file F12 asked for and the loop has not saved yet, or empty.
  const std::string& pending() const { return pending_; }
  /// The loop saved (or failed to save) the pending file; `error` is empty on success.
  void saved(const std::string& error);

 private:
  ImFont* font_;
  std::string pending_;
  std::string notice_;
  double shownAt_ = -1;
};

}  // namespace sw
