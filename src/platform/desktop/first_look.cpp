// The first look: a scene that starts under an opaque cover shows the cover's colour at once.
#include "platform/desktop/first_look.h"

#include <algorithm>

#include "platform/desktop/desktop_window.h"
#include "platform/desktop/gl.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {

// The image of a node when the painter fills its whole rect with one opaque colour: the others
// have rounded corners, rims or art with holes, and controls may be drawn dimmed.
const Image* opaqueFill(const UiNode& n) {
  const Image* img = n.object->get<Image>();
  if (!img || !img->enabled() || img->color.a < 1 || img->fillAmount < 1 ||
      (img->sprite != "solid" && img->sprite != "rect"))
    return nullptr;
  for (const auto& c : n.object->components())
    if (dynamic_cast<const PointerHandler*>(c.get()) || dynamic_cast<const Slider*>(c.get()) ||
        dynamic_cast<const Text*>(c.get()))
      return nullptr;
  return img;
}

// Canvases and holders: no image, text or slider for the painter.
bool drawsNothing(const UiNode& n) {
  for (const auto& c : n.object->components())
    if (c->enabled() &&
        (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const Text*>(c.get()) ||
         dynamic_cast<const Slider*>(c.get())))
      return false;
  return true;
}

// A channel as the painter converts it to a byte.
float painted(float v) {
  return static_cast<float>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255)) / 255.0f;
}

}  // namespace

std::optional<Color> firstLookColour(const UiLayout& layout, float w, float h) {
  const auto& nodes = layout.nodes();
  auto last = nodes.rbegin();
  while (last != nodes.rend() && drawsNothing(*last)) ++last;
  if (last == nodes.rend()) return std::nullopt;
  const UiNode& n = *last;
  if (n.clipped || n.rect.x > 0 || n.rect.y > 0 || n.rect.x + n.rect.w < w ||
      n.rect.y + n.rect.h < h)
    return std::nullopt;
  const Image* cover = opaqueFill(n);
  if (!cover) return std::nullopt;
  return Color{painted(cover->color.r), painted(cover->color.g), painted(cover->color.b), 1};
}

bool presentFirstLook(Engine& engine, DesktopWindow& window, float uiScale) {
  int w = 0, h = 0, pw = 0, ph = 0;
  window.pointSize(w, h);
  window.pixelSize(pw, ph);
  UiLayout layout;
  layout.setScale(uiScale);
  layout.build(engine, static_cast<float>(w), static_cast<float>(h));
  const auto colour = firstLookColour(layout, static_cast<float>(w), static_cast<float>(h));
  if (!colour) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, pw, ph);
  glClearColor(colour->r, colour->g, colour->b, 1);
  // Colour only: every first frame starts its own depth, and a software renderer writes every
  // byte of a clear.
  glClear(GL_COLOR_BUFFER_BIT);
  window.present();
  return true;
}

}  // namespace sw
