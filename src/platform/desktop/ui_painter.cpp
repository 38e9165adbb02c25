// UI drawing: the named sprite looks, fill methods, text layout with wrapping and a soft shadow.
#include "platform/desktop/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/ad_art.h"
#include "platform/desktop/text_metrics.h"
#include "platform/ui/controls.h"

namespace sw {
namespace {
// Turns laid-out UI nodes into ImGui draw-list primitives in window pixels. paint takes the nodes
// in layout order, works out how dark each one should be, then sends it through drawSlider or
// drawImage and lastly drawText, so a later node covers an earlier one. The focus ring and the
// help panel are separate passes over whatever list the caller hands in. Shapes are only appended,
// so the order of calls is the stacking order, and nothing but the fonts lasts from one call to
// the next.
constexpr float kPi = 3.14159265f;

// Clamping comes after the multiplication, so a factor above 1 saturates a channel instead of
// spilling into the next byte. shadeMul leaves alpha alone, which is why a dimmed control gets
// darker but not more transparent.
ImU32 col(const Color& c, float alphaMul = 1, float shadeMul = 1) {
  return IM_COL32(static_cast<int>(std::clamp(c.r * shadeMul, 0.0f, 1.0f) * 255),
                  static_cast<int>(std::clamp(c.g * shadeMul, 0.0f, 1.0f) * 255),
                  static_cast<int>(std::clamp(c.b * shadeMul, 0.0f, 1.0f) * 255),
                  static_cast<int>(std::clamp(c.a * alphaMul, 0.0f, 1.0f) * 255));
}

// Whole-pixel widths let ImGui draw anti-aliased lines from its baked texture: two triangles a
// segment instead of six, which a software rasteriser feels on every HUD frame.
float lineW(float w) {
  return std::max(1.0f, std::round(w));
}

bool held(const PointerRouter& r, const SceneObject* o) {
  for (int id = 0; id < 16; ++id)
    if (r.held(id) == o) return true;
  return false;
}

// Icons are drawn as vector shapes so they stay crisp at any canvas scale.
void icon(ImDrawList& dl, const std::string& name, ImVec2 a, ImVec2 b, ImU32 c) {
  const float w = b.x - a.x, h = b.y - a.y, s = std::min(w, h);
  const ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
  // Maps fractions of the shorter side, measured from the centre, to pixels, so an icon keeps its
  // shape in a wide button: in an 80 by 40 rect s is 40 and P(0.25, -0.3) lies 10 px right of the
  // centre and 12 px above it.
  auto P = [&](float x, float y) { return ImVec2(m.x + x * s, m.y + y * s); };
  const float th = std::max(1.5f, s * 0.09f);
  if (name == "pause") {
    dl.AddRectFilled(P(-0.25f, -0.3f), P(-0.07f, 0.3f), c, s * 0.03f);
    dl.AddRectFilled(P(0.07f, -0.3f), P(0.25f, 0.3f), c, s * 0.03f);
  } else if (name == "play" || name == "next" || name == "right") {
    dl.AddTriangleFilled(P(-0.2f, -0.3f), P(0.3f, 0), P(-0.2f, 0.3f), c);
    if (name == "next") dl.AddRectFilled(P(0.3f, -0.3f), P(0.4f, 0.3f), c);
  } else if (name == "left" || name == "back") {
    dl.AddTriangleFilled(P(0.2f, -0.3f), P(0.2f, 0.3f), P(-0.3f, 0), c);
  } else if (name == "up") {
    dl.AddTriangleFilled(P(0, -0.3f), P(0.3f, 0.2f), P(-0.3f, 0.2f), c);
  } else if (name == "down") {
    dl.AddTriangleFilled(P(-0.3f, -0.2f), P(0.3f, -0.2f), P(0, 0.3f), c);
  } else if (name == "home") {
    dl.AddTriangleFilled(P(0, -0.35f), P(0.35f, -0.02f), P(-0.35f, -0.02f), c);
    dl.AddRectFilled(P(-0.24f, -0.05f), P(0.24f, 0.32f), c);
  } else if (name == "restart" || name == "reverse") {
    // Angles grow clockwise because y points down. The arc runs from -54 to 243 degrees, leaving a
    // 63 degree gap at the top, and the arrowhead covers its starting end.
    dl.PathArcTo(m, s * 0.27f, -kPi * 0.3f, kPi * 1.35f, 20);
    dl.PathStroke(c, 0, lineW(th));
    dl.AddTriangleFilled(P(0.12f, -0.38f), P(0.34f, -0.24f), P(0.1f, -0.08f), c);
  } else if (name == "horn") {
    dl.AddTriangleFilled(P(-0.3f, -0.08f), P(0.3f, -0.3f), P(0.3f, 0.3f), c);
    dl.AddRectFilled(P(-0.36f, -0.1f), P(-0.22f, 0.1f), c);
  } else if (name == "camera") {
    dl.AddRectFilled(P(-0.35f, -0.2f), P(0.35f, 0.25f), c, s * 0.05f);
    dl.AddRectFilled(P(-0.12f, -0.3f), P(0.12f, -0.18f), c);
    dl.AddCircleFilled(P(0, 0.03f), s * 0.13f, IM_COL32(0, 0, 0, 160), 0);
  } else if (name == "brake") {
    dl.AddCircle(m, s * 0.3f, c, 0, lineW(th));
    dl.AddCircleFilled(m, s * 0.14f, c, 0);
  } else if (name == "coin") {
    dl.AddCircleFilled(m, s * 0.34f, IM_COL32(245, 196, 40, 255), 0);
    dl.AddCircle(m, s * 0.26f, IM_COL32(190, 130, 20, 255), 0, lineW(th * 0.6f));
  } else if (name == "star") {
    for (int i = 0; i < 5; ++i) {
      // Points lie 72 degrees apart starting at the top. 0.63 radians is about 36 degrees, half
      // that step, so neighbouring points meet at the same inner corner and the second triangle
      // closes the body to the centre.
      const float a0 = -kPi / 2 + i * 2 * kPi / 5;
      const ImVec2 o = P(std::cos(a0) * 0.38f, std::sin(a0) * 0.38f);
      const ImVec2 l = P(std::cos(a0 - 0.63f) * 0.16f, std::sin(a0 - 0.63f) * 0.16f);
      const ImVec2 r = P(std::cos(a0 + 0.63f) * 0.16f, std::sin(a0 + 0.63f) * 0.16f);
      dl.AddTriangleFilled(l, o, r, c);
      dl.AddTriangleFilled(m, l, r, c);
    }
  } else if (name == "lock") {
    dl.AddRectFilled(P(-0.25f, -0.05f), P(0.25f, 0.32f), c, s * 0.04f);
    dl.PathArcTo(P(0, -0.05f), s * 0.16f, kPi, 2 * kPi, 12);
    dl.PathStroke(c, 0, lineW(th));
  } else if (name == "close") {
    dl.AddLine(P(-0.25f, -0.25f), P(0.25f, 0.25f), c, lineW(th * 1.4f));
    dl.AddLine(P(0.25f, -0.25f), P(-0.25f, 0.25f), c, lineW(th * 1.4f));
  } else if (name == "sound" || name == "music") {
    dl.AddRectFilled(P(-0.32f, -0.12f), P(-0.14f, 0.12f), c);
    dl.AddTriangleFilled(P(-0.16f, -0.12f), P(0.08f, -0.32f), P(0.08f, 0.32f), c);
    dl.AddTriangleFilled(P(-0.16f, -0.12f), P(0.08f, 0.32f), P(-0.16f, 0.12f), c);
    dl.PathArcTo(P(0.08f, 0), s * 0.2f, -0.8f, 0.8f, 8);
    dl.PathStroke(c, 0, lineW(th * 0.8f));
  } else if (name == "map") {
    // A folded route map: three leaves, a dashed way across them.
    const ImVec2 pts[] = {P(-0.34f, -0.26f), P(-0.11f, -0.34f), P(0.11f, -0.26f), P(0.34f, -0.34f),
                          P(0.34f, 0.26f),   P(0.11f, 0.34f),   P(-0.11f, 0.26f), P(-0.34f, 0.34f)};
    // pts goes along the top edge left to right and back along the bottom, so leaf i uses corners
    // i, i+1, 6-i and 7-i.
    dl.AddQuadFilled(pts[0], pts[1], pts[6], pts[7], c);
    dl.AddQuadFilled(pts[1], pts[2], pts[5], pts[6],
                     (c & 0x00FFFFFF) | (((c >> 24) * 3 / 4) << 24));
    dl.AddQuadFilled(pts[2], pts[3], pts[4], pts[5], c);
  } else if (name == "keyboard") {
    dl.AddRect(P(-0.36f, -0.22f), P(0.36f, 0.22f), c, s * 0.05f, 0, lineW(th));
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < 4; ++k)
        dl.AddRectFilled(P(-0.26f + k * 0.14f, -0.12f + r * 0.12f),
                         P(-0.18f + k * 0.14f, -0.04f + r * 0.12f), c);
    dl.AddRectFilled(P(-0.18f, 0.1f), P(0.18f, 0.15f), c);
  } else if (name == "display") {
    dl.AddRect(P(-0.34f, -0.26f), P(0.34f, 0.16f), c, s * 0.03f, 0, lineW(th));
    dl.AddRectFilled(P(-0.05f, 0.16f), P(0.05f, 0.28f), c);
    dl.AddRectFilled(P(-0.18f, 0.26f), P(0.18f, 0.31f), c);
  } else if (name == "settings") {
    dl.AddCircle(m, s * 0.22f, c, 0, lineW(th * 1.6f));
    for (int i = 0; i < 8; ++i) {
      const float an = i * kPi / 4;
      dl.AddLine(P(std::cos(an) * 0.26f, std::sin(an) * 0.26f),
                 P(std::cos(an) * 0.36f, std::sin(an) * 0.36f), c, lineW(th * 1.6f));
    }
  } else if (name == "gift") {
    const ImU32 ribbon = IM_COL32(0, 0, 0, 70);
    dl.AddRectFilled(P(-0.3f, -0.06f), P(0.3f, 0.34f), c, s * 0.03f);
    dl.AddRectFilled(P(-0.36f, -0.2f), P(0.36f, -0.04f), c, s * 0.03f);
    dl.AddRectFilled(P(-0.05f, -0.2f), P(0.05f, 0.34f), ribbon);
    dl.AddTriangleFilled(P(0, -0.2f), P(-0.26f, -0.38f), P(-0.2f, -0.2f), c);
    dl.AddTriangleFilled(P(0, -0.2f), P(0.2f, -0.2f), P(0.26f, -0.38f), c);
  } else if (name == "check") {
    dl.PathLineTo(P(-0.3f, 0.02f));
    dl.PathLineTo(P(-0.08f, 0.24f));
    dl.PathLineTo(P(0.32f, -0.22f));
    dl.PathStroke(c, 0, lineW(th * 1.6f));
  } else if (name == "train") {
    // A locomotive seen from the side: cab, long hood, windows and three wheels.
    const ImU32 cut = IM_COL32(0, 0, 0, 110);
    dl.AddRectFilled(P(-0.4f, -0.22f), P(0.32f, 0.16f), c, s * 0.06f);
    dl.AddTriangleFilled(P(0.3f, -0.22f), P(0.42f, 0.16f), P(0.3f, 0.16f), c);
    dl.AddRectFilled(P(-0.32f, -0.15f), P(-0.14f, -0.02f), cut, s * 0.02f);
    dl.AddRectFilled(P(-0.06f, -0.15f), P(0.12f, -0.02f), cut, s * 0.02f);
    for (float x : {-0.26f, 0.0f, 0.26f}) dl.AddCircleFilled(P(x, 0.22f), s * 0.08f, c, 12);
  } else {
    // An unknown name still draws a dot, so a mistyped icon shows up as something rather than an
    // empty button.
    dl.AddCircleFilled(m, s * 0.2f, c, 0);
  }
}

// A quad whose left edge (p0, p3) has colour c0 and right edge (p1, p2) colour c1.
void gradientQuad(ImDrawList& dl, ImVec2 p0, ImVec2 p1, ImVec2 p2, ImVec2 p3, ImU32 c0, ImU32 c1) {
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  const auto idx = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
  // The counts must match the writes below exactly, six indices and four vertices: the PrimWrite
  // calls fill reserved space without checking it. The two triangles share the p0 to p2 diagonal.
  dl.PrimReserve(6, 4);
  for (int k : {0, 1, 2, 0, 2, 3}) dl.PrimWriteIdx(static_cast<ImDrawIdx>(idx + k));
  dl.PrimWriteVtx(p0, uv, c0);
  dl.PrimWriteVtx(p1, uv, c1);
  dl.PrimWriteVtx(p2, uv, c1);
  dl.PrimWriteVtx(p3, uv, c0);
}

// The shine stripe: a slanted band, bright in the middle and soft at both edges.
void shine(ImDrawList& dl, ImVec2 a, ImVec2 b, const Color& color) {
  // The top edge shifts right and the bottom edge left by 35% of the height. A 100 by 40 rect
  // gives 14, so the band reaches 14 px past the rect on both sides unless a clip cuts it.
  const float slant = (b.y - a.y) * 0.35f, mid = (a.x + b.x) / 2;
  // The clear end keeps the same red, green and blue with zero alpha, so the edge fades out
  // without turning darker. The two quads meet at mid in the full colour and show no seam.
  const ImU32 clear = col(Color{color.r, color.g, color.b, 0}), full = col(color);
  gradientQuad(dl, ImVec2(a.x + slant, a.y), ImVec2(mid + slant, a.y), ImVec2(mid - slant, b.y),
               ImVec2(a.x - slant, b.y), clear, full);
  gradientQuad(dl, ImVec2(mid + slant, a.y), ImVec2(b.x + slant, a.y), ImVec2(b.x - slant, b.y),
               ImVec2(mid - slant, b.y), full, clear);
}

void fillShape(ImDrawList& dl, const Image& img, ImVec2 a, ImVec2 b, float radius, ImU32 c) {
  const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (f <= 0) return;
  if (img.fillMethod == Image::Radial && f < 1) {
    // Clockwise from the top, as gauges and cooldown rings read.
    const ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
    // Half the diagonal lets the pie reach the corners, and the clip trims it to the rect: 60 by
    // 80 px gives a radius of 50.
    const float r = std::hypot(b.x - a.x, b.y - a.y) * 0.5f;
    dl.PushClipRect(a, b, true);
    dl.PathLineTo(m);
    dl.PathArcTo(m, r, -kPi / 2, -kPi / 2 + f * 2 * kPi, std::max(3, static_cast<int>(48 * f)));
    dl.PathFillConvex(c);
    dl.PopClipRect();
    return;
  }
  ImVec2 fb = b, fa = a;
  if (img.fillMethod == Image::Horizontal) fb.x = a.x + (b.x - a.x) * f;
  // y grows downward, so a vertical fill keeps the bottom edge and moves the top: at y 10 with
  // height 100, a fill of 0.3 puts the top at 80.
  if (img.fillMethod == Image::Vertical) fa.y = b.y - (b.y - a.y) * f;
  dl.AddRectFilled(fa, fb, c, std::min(radius, std::min(fb.x - fa.x, fb.y - fa.y) / 2));
}

void drawImage(ImDrawList& dl, const Image& img, const UiNode& n, float dim) {
  const ImVec2 a(n.rect.x, n.rect.y), b(n.rect.x + n.rect.w, n.rect.y + n.rect.h);
  const std::string& sp = img.sprite;
  const ImU32 c = col(img.color, 1, dim);
  if (img.color.a <= 0.001f) return;
  // The sprite name picks the look and the first match wins; a name none of the checks knows ends
  // up as a rounded rectangle. rfind with position 0 tests only the prefix, so "icon:coin" passes
  // "coin" on.
  if (sp.rfind("icon:", 0) == 0) {
    icon(dl, sp.substr(5), a, b, c);
    return;
  }
  if (paintAdArt(dl, sp, a, b, img.color.a * dim)) return;
  if (sp == "shine") {
    shine(dl, a, b, img.color);
    return;
  }
  if (sp == "round" || sp == "circle") {
    const ImVec2 m((a.x + b.x) / 2, (a.y + b.y) / 2);
    const float r = std::min(n.rect.w, n.rect.h) / 2;
    // Only a radial fill can cut a disc; with the other methods fillAmount is ignored and the full
    // disc is drawn with its rim.
    if (img.fillAmount >= 1 || img.fillMethod != Image::Radial) {
      dl.AddCircleFilled(m, r, c, 0);
      dl.AddCircle(m, r, col(Color{1, 1, 1, 0.35f * img.color.a}), 0, lineW(1.5f * n.scale));
    } else {
      dl.PathLineTo(m);
      dl.PathArcTo(m, r, -kPi / 2, -kPi / 2 + img.fillAmount * 2 * kPi, 40);
      dl.PathFillConvex(c);
    }
    return;
  }
  // Corners scale with the canvas but stop at 30% of the shorter side: a 200 by 20 px panel at
  // scale 1 gets 6 px, not 10.
  const float radius = (sp == "rect" || sp == "solid" || sp == "bar")
                           ? 0.0f
                           : std::min(10.0f * n.scale, std::min(n.rect.w, n.rect.h) * 0.3f);
  if (img.fillAmount < 1) {
    fillShape(dl, img, a, b, radius, c);
    return;
  }
  dl.AddRectFilled(a, b, c, radius);
  if (sp != "solid" && sp != "rect" && n.rect.h > 8) {
    // A soft top highlight and a thin rim give panels and buttons a finished, tactile edge.
    dl.AddRectFilled(a, ImVec2(b.x, a.y + n.rect.h * 0.45f),
                     col(Color{1, 1, 1, 0.10f * img.color.a}), radius, ImDrawFlags_RoundCornersTop);
    dl.AddRect(a, b, col(Color{0, 0, 0, 0.25f * img.color.a}), radius, 0, lineW(n.scale));
  }
}

void drawSlider(ImDrawList& dl, const Slider& s, const UiNode& n, const Image* img, float dim) {
  const bool vertical = s.direction == Slider::BottomToTop || s.direction == Slider::TopToBottom;
  const float v = std::clamp(s.normalizedValue(), 0.0f, 1.0f);
  const UiRect& r = n.rect;
  const float thick = (vertical ? r.w : r.h) * 0.35f;
  const Color base = img ? img->color : Color{0.1f, 0.12f, 0.15f, 0.75f};
  const Color fill{0.30f, 0.78f, 0.45f, 1};
  ImVec2 a, b, fa, fb, knob;
  // The knob centre stays one radius from both ends. A 200 by 40 px left-to-right slider has kr
  // 16.8 and span 166.4, so values 0, 0.5 and 1 put it at 16.8, 100 and 183.2 px from the left.
  const float kr = std::min(r.w, r.h) * 0.42f;
  // The knob travels inside the rect so it never hangs off the screen edge at either end.
  const float span = std::max(0.0f, (vertical ? r.h : r.w) - 2 * kr);
  if (!vertical) {
    const float cy = r.y + r.h / 2;
    a = ImVec2(r.x, cy - thick / 2);
    b = ImVec2(r.x + r.w, cy + thick / 2);
    const float x = r.x + kr + span * (s.direction == Slider::LeftToRight ? v : 1 - v);
    fa = s.direction == Slider::LeftToRight ? a : ImVec2(x, a.y);
    fb = s.direction == Slider::LeftToRight ? ImVec2(x, b.y) : b;
    knob = ImVec2(x, cy);
  } else {
    const float cx = r.x + r.w / 2;
    a = ImVec2(cx - thick / 2, r.y);
    b = ImVec2(cx + thick / 2, r.y + r.h);
    const float y = r.y + kr + span * (s.direction == Slider::BottomToTop ? 1 - v : v);
    fa = s.direction == Slider::BottomToTop ? ImVec2(a.x, y) : a;
    fb = s.direction == Slider::BottomToTop ? b : ImVec2(b.x, y);
    knob = ImVec2(cx, y);
  }
  dl.AddRectFilled(a, b, col(base, 1, dim), thick / 2);
  dl.AddRectFilled(fa, fb, col(fill, 1, dim), thick / 2);
  dl.AddCircleFilled(ImVec2(knob.x + 1.5f * n.scale, knob.y + 2 * n.scale), kr,
                     IM_COL32(0, 0, 0, 70), 0);
  dl.AddCircleFilled(knob, kr, col(Color{0.97f, 0.97f, 0.95f, 1}, 1, dim), 0);
  dl.AddCircle(knob, kr, col(Color{0.2f, 0.2f, 0.2f, 0.6f}), 0, lineW(n.scale * 1.5f));
}

void drawText(ImDrawList& dl, const Text& t, const UiNode& n, const UiFonts& fonts) {
  if (t.text.empty() || t.color.a <= 0.001f) return;
  // The same choice as in layoutText; the two must stay alike, or line widths measured in one font
  // would be applied to glyphs of another.
  ImFont* font = t.bold && fonts.bold ? fonts.bold : fonts.regular;
  if (!font) font = ImGui::GetFont();
  const TextBlock block = layoutText(fonts, t, n.scale, n.rect.w);
  // Text taller than its rect spills evenly above and below: a 30 px block in a 20 px rect starts
  // 5 px above it.
  float y = n.rect.y + (n.rect.h - block.height) / 2;
  const bool light = t.color.r + t.color.g + t.color.b > 1.5f;
  const float size = block.size;
  for (const TextBlock::Line& line : block.lines) {
    const char* b = t.text.c_str() + line.begin;
    const char* e = t.text.c_str() + line.end;
    float x = n.rect.x;
    if (t.alignment == 1) x += (n.rect.w - line.width) / 2;
    if (t.alignment == 2) x += n.rect.w - line.width;
    // Light text gets a soft shadow so HUD labels read over a bright sky.
    if (light)
      dl.AddText(font, size, ImVec2(x + size * 0.06f, y + size * 0.07f),
                 IM_COL32(0, 0, 0, static_cast<int>(150 * t.color.a)), b, e);
    dl.AddText(font, size, ImVec2(x, y), col(t.color), b, e);
    y += block.lineHeight;
  }
}
}  // namespace

void UiPainter::paint(const UiLayout& layout, const PointerRouter& router, ImDrawList& dl) const {
  for (const UiNode& n : layout.nodes()) {
    const SceneObject& o = *n.object;
    if (!o.activeInHierarchy()) continue;
    float dim = 1;
    for (auto& c : o.components()) {
      auto* h = dynamic_cast<const PointerHandler*>(c.get());
      // One refusing handler is enough to dim the control. If it is also held, the factors
      // multiply: 0.55 times 0.78 is about 0.43.
      if (h && !h->acceptsPointer()) dim = 0.55f;
    }
    if (held(router, &o)) dim *= 0.78f;
    if (n.clipped) {
      // Skipping a fully clipped node must come before PushClipRect, since continue would jump
      // past the PopClipRect below.
      if (n.clip.w <= 0 || n.clip.h <= 0) continue;
      dl.PushClipRect(ImVec2(n.clip.x, n.clip.y), ImVec2(n.clip.x + n.clip.w, n.clip.y + n.clip.h),
                      true);
    }
    const Image* img = o.get<Image>();
    // A disabled image counts as absent, so a slider on the same object falls back to its own
    // track colour.
    if (img && !img->enabled()) img = nullptr;
    if (const Slider* s = o.get<Slider>(); s && s->enabled()) {
      drawSlider(dl, *s, n, img, dim);
    } else if (img) {
      drawImage(dl, *img, n, dim);
    }
    // Text comes last so it sits on the image or slider. It is not passed dim, so a label stays at
    // full brightness on a darkened control.
    if (const Text* t = o.get<Text>(); t && t->enabled()) drawText(dl, *t, n, fonts_);
    if (n.clipped) dl.PopClipRect();
  }
}

void UiPainter::paintFocus(const UiLayout& layout, const SceneObject* focused, double seconds,
                           ImDrawList& dl) const {
  const UiNode* n = focused ? layout.find(focused) : nullptr;
  if (!n) return;
  const float pad = 4 * n->scale, w = lineW(3.5f * n->scale);
  // The sine is mapped from -1..1 to 0..1, so alpha swings between 170 and 255 and the ring never
  // vanishes; at 5 radians a second one breath lasts about 1.26 seconds.
  const int alpha = 170 + static_cast<int>(85 * (0.5 + 0.5 * std::sin(seconds * 5.0)));
  const ImU32 ring = IM_COL32(255, 214, 90, alpha);
  const Image* img = focused->get<Image>();
  if (img && (img->sprite == "round" || img->sprite == "circle")) {
    const ImVec2 m(n->rect.x + n->rect.w / 2, n->rect.y + n->rect.h / 2);
    dl.AddCircle(m, std::min(n->rect.w, n->rect.h) / 2 + pad, ring, 0, w);
    return;
  }
  const ImVec2 a(n->rect.x - pad, n->rect.y - pad),
      b(n->rect.x + n->rect.w + pad, n->rect.y + n->rect.h + pad);
  dl.AddRect(a, b, ring, std::min(14.0f * n->scale, (b.y - a.y) * 0.3f), 0, w);
}

void UiPainter::paintHelp(const std::vector<std::string>& lines, float w, float h,
                          ImDrawList& dl) const {
  ImFont* font = fonts_.regular ? fonts_.regular : ImGui::GetFont();
  ImFont* bold = fonts_.bold ? fonts_.bold : font;
  // Lines split on tabs into columns (keys, action, pad buttons), each column as wide as its
  // widest cell, so the table reads down as well as across.
  std::vector<std::vector<std::string>> rows;
  for (const auto& l : lines) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t tab; (tab = l.find('\t', from)) != std::string::npos; from = tab + 1)
      cells.push_back(l.substr(from, tab - from));
    // The rest after the last tab is added even when empty, so each row has at least one cell and
    // rows[0][0] below is valid.
    cells.push_back(l.substr(from));
    rows.push_back(std::move(cells));
  }
  float size = std::clamp(h / 30.0f, 13.0f, 26.0f);
  auto measure = [&](float sz, std::vector<float>& cols) {
    cols.assign(3, 0);
    // Row 0 is the title and is left out, so a long title does not widen the panel. Cells past the
    // third are neither measured nor drawn.
    for (size_t r = 1; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size() && c < 3; ++c)
        cols[c] = std::max(
            cols[c], (c == 0 ? bold : font)->CalcTextSizeA(sz, FLT_MAX, 0, rows[r][c].c_str()).x);
    float total = sz * 2;
    for (float cw : cols) total += cw > 0 ? cw + sz * 1.5f : 0;
    return total;
  };
  std::vector<float> cols;
  float pw = measure(size, cols);
  if (pw > w * 0.96f) {  // a narrow (phone) window: shrink the type until the table fits
    // Text width grows roughly in step with size, so one division is enough: 600 px of table at
    // size 24 in a 400 px window gives 24 * 384 / 600, about 15.4. Below 9 px the type stops
    // shrinking and the table may run past the edge.
    size = std::max(9.0f, size * w * 0.96f / pw);
    pw = measure(size, cols);
  }
  // Height is one line per row plus 1.2 for the taller title step and the padding. With 20 rows at
  // size 13 it is about 372 px, over 96% of a 360 px window, so the size falls to about 12.1. This
  // pass can only shrink the type, so a width that fitted above still fits.
  if (const float tall = size * 1.35f * (rows.size() + 1.2f); tall > h * 0.96f) {
    size = std::max(9.0f, size * h * 0.96f / tall);  // a long table in a short window
    pw = measure(size, cols);
  }
  const float lineH = size * 1.35f, ph = lineH * (rows.size() + 1.2f);
  // A panel larger than the window is pinned to the top left corner, so the title and keys stay in
  // view and the excess leaves on the right and bottom.
  const ImVec2 a(std::max(0.0f, (w - pw) / 2), std::max(0.0f, (h - ph) / 2)), b(a.x + pw, a.y + ph);
  dl.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(0, 0, 0, 110));
  dl.AddRectFilled(a, b, IM_COL32(22, 28, 36, 240), size * 0.6f);
  dl.AddRect(a, b, IM_COL32(255, 255, 255, 60), size * 0.6f, 0, 2.0f);
  float y = a.y + lineH * 0.6f;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r == 0) {
      dl.AddText(bold, size * 1.1f, ImVec2(a.x + size, y), IM_COL32(255, 214, 90, 255),
                 rows[0][0].c_str());
      y += lineH * 1.2f;
      continue;
    }
    float x = a.x + size;
    for (size_t c = 0; c < rows[r].size() && c < 3; ++c) {
      const ImU32 colour = c == 0   ? IM_COL32(255, 214, 90, 255)
                           : c == 1 ? IM_COL32(235, 238, 242, 255)
                                    : IM_COL32(150, 160, 172, 255);
      dl.AddText(c == 0 ? bold : font, size, ImVec2(x, y), colour, rows[r][c].c_str());
      x += cols[c] + size * 1.5f;
    }
    y += lineH;
  }
}

}  // namespace sw
