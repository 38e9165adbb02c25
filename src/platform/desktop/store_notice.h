// A banner over the game saying how saved progress is kept when it is not saved as usual.
#pragma once
#include <string>

#include "platform/desktop/overlay.h"
#include "platform/desktop/ui_painter.h"
#include "platform/store/settings_store.h"

namespace sw {

/// Shows the store's open message (a damaged save moved aside, a read-only or locked file, a
/// second copy of the game) for a few seconds at the top of the window, and again when a locked
/// file comes free; a full or failing disk stays said while it lasts, and so does the browser's
/// storage refusing the copy of saved progress. The player sees what the log says.
class StoreNotice : public DesktopOverlay {
 public:
  explicit StoreNotice(UiFonts fonts) : fonts_(fonts) {}
  void draw(const OverlayFrame& frame) override;
  /// Why the browser's storage refuses saved progress now ("" once a copy reaches it again):
  /// said like a full disk, for as long as it lasts.
  void setStorageProblem(const std::string& why);
  /// Brings the line up to date with the store and the browser's storage at `now` (real
  /// seconds); draw() does this first.
  void refresh(double now);
  /// The line showing at the last refresh ("" when none, or once it has faded).
  std::string showing() const;

 private:
  void show(const std::string& text, double now);
  double now_ = 0;
  std::string storage_;  // the browser storage's problem, as the player reads it

  UiFonts fonts_;
  const SettingsStore* store_ = nullptr;
  StoreMode mode_ = StoreMode::Saving;
  std::string problem_;  // the store's save problem, or the storage's, when last refreshed
  std::string text_;
  double shownAt_ = 0;
};

}  // namespace sw
