// A texture that scrolls endlessly on a quad, set from the clock every frame.
#pragma once
#include "platform/render/textured_quad.h"

namespace sw {

/// Sets the quad's texture offset to (-t x scrollSpeed_X, -t x scrollSpeed_Y), t the scaled time
/// since the game started: the scroll never drifts and stops when the time scale is 0.
class scrollTexture : public Behaviour {
 public:
  Ref<SceneObject> quadObject;     ///< the quad that shows the texture
  Ref<TexturedQuad> quadRenderer;  ///< found on quadObject at start
  float scrollSpeed_X = 0;         ///< texture widths per second
  float scrollSpeed_Y = 0.8f;

  void start() override;
  void update() override;
  static void describe(TypeInfo<scrollTexture>& t);
};

}  // namespace sw
