// The texture scroll.
#include "frontend/scroll_texture.h"

namespace sw {

// Looks up the quad's renderer once at start, then on each update writes its texture offset from
// the clock's total time, so no state is carried between frames.
void scrollTexture::start() {
  SceneObject& quad = *quadObject;
  quadRenderer = quad.get<TexturedQuad>();
  if (!quadRenderer)
    throw std::runtime_error("'" + quad.path() + "' (quadObject) has no TexturedQuad");
}

void scrollTexture::update() {
  if (!quadRenderer) return;  // start said why, once
  const double t = engine().clock().time;
  // The product is taken in double and narrowed last; at t = 10 a speed of 0.8 gives -8.
  quadRenderer->mainTextureOffset = {static_cast<float>(-t * scrollSpeed_X),
                                     static_cast<float>(-t * scrollSpeed_Y)};
}

void scrollTexture::describe(TypeInfo<scrollTexture>& t) {
  t.field("quadObject", &scrollTexture::quadObject)
      .field("quadRenderer", &scrollTexture::quadRenderer)
      .field("scrollSpeed_X", &scrollTexture::scrollSpeed_X)
      .field("scrollSpeed_Y", &scrollTexture::scrollSpeed_Y);
}

}  // namespace sw
