// Reflection of the textured quad, and its place in the render list.
#include "platform/render/textured_quad.h"

#include "platform/render/render_list.h"
#include "platform/render/texture_synth.h"

namespace sw {

// Keeps a textured quad in the engine's RenderList while it is enabled and binds its fields to
// names for reflection. An unknown texture name is logged on awake but left in place.
void TexturedQuad::awake() {
  if (!knownTexture(mainTexture))
    log::warn("TexturedQuad on '" + object().path() + "': unknown texture '" + mainTexture +
              "' (clouds)");
}

void TexturedQuad::onEnable() {
  // The list ignores an address it already holds, so a repeated add leaves one entry.
  engine().service<RenderList>().add(*this);
}
void TexturedQuad::onDisable() {
  engine().service<RenderList>().remove(*this);
}

void TexturedQuad::describe(TypeInfo<TexturedQuad>& t) {
  t.field("mainTexture", &TexturedQuad::mainTexture)
      .field("size", &TexturedQuad::size)
      .field("mainTextureScale", &TexturedQuad::mainTextureScale)
      .field("mainTextureOffset", &TexturedQuad::mainTextureOffset)
      .field("color", &TexturedQuad::color)
      .field("edgeFade", &TexturedQuad::edgeFade);
}

}  // namespace sw
