// The F1 developer inspector: object tree, components and their reflected fields, live.
#pragma once
#include "platform/desktop/overlay.h"
#include "platform/engine/engine.h"

namespace sw {

/// The inspector windows, toggled by F1; while they have focus they keep the keys and the mouse.
class Inspector : public DesktopOverlay {
 public:
  bool handleEvent(const SDL_Event& e) override;
  bool capturesPointer() const override;
  void draw(const OverlayFrame& frame) override;
  /// One frame of the inspector; `stats` is a line shown at the top (frame time, draw calls).
  void draw(Engine& engine, const std::string& stats);

 private:
  void tree(SceneObject& o);
  void details(Engine& engine, SceneObject& o);
  Ref<SceneObject> selected_;
  bool visible_ = false;
  char filter_[64] = "";
};

}  // namespace sw
