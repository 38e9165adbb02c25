// A banner over the game saying how saved progress is kept when it is not saved as usual.
#pragma once
#include <string>

#include "platform/desktop/overlay.h"
#include "platform/desktop/ui_painter.h"
#include "platform/store/settings_store.h"

namespace sw {

/// Shows the store's open message (a damaged save moved aside, a read-only or locked file, a
/// second copy of the game) for a few seconds at the top of the window, and again when a locked
/// file comes free; a full or failing disk stays said while it lasts. The player sees what the
/// log says.
class StoreNotice : public DesktopOverlay {
 public:
  explicit StoreNotice(UiFonts fonts) : fonts_(fonts) {}
  void draw(const OverlayFrame& frame) override;
  /// The browser could not keep saved progress (`why` is its reason): said like a full disk.
  void storageFailed(const std::string& why);
  /// The line showing now ("" when none).
  const std::string& showing() const { return text_; }

 private:
  void show(const std::string& text, double now);
  std::string failed_;  // a storage failure to show on the next frame

  UiFonts fonts_;
  const SettingsStore* store_ = nullptr;
  StoreMode mode_ = StoreMode::Saving;
  std::string problem_;  // the store's save problem when last drawn
  std::string text_;
  double shownAt_ = 0;
};

}  // namespace sw
