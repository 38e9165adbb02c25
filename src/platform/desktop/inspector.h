// The F1 developer inspector: object tree, components and their reflected fields, live.
#pragma once
#include "platform/engine/engine.h"

namespace sw {

/// Draws the inspector windows with ImGui (between NewFrame and Render).
class Inspector {
 public:
  /// One frame of the inspector; `stats` is a line shown at the top (frame time, draw calls).
  void draw(Engine& engine, const std::string& stats);

 private:
  void tree(SceneObject& o);
  void details(Engine& engine, SceneObject& o);
  Ref<SceneObject> selected_;
  char filter_[64] = "";
};

}  // namespace sw
