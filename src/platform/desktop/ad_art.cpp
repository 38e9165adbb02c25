// The pictures of the house ads, drawn as vector shapes in the liveries and skies of the game.
#include "platform/desktop/ad_art.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/mesh_builder.h"

namespace sw {
namespace {
// Shade is applied before the clamp, so a shade above 1 saturates at 255 instead of wrapping.
// Alpha is clamped on its own and never shaded. The cast truncates: 0.43 at shade 0.8 is 0.344,
// which gives 87.
ImU32 rgb(const Vec3& c, float a = 1, float shade = 1) {
  auto ch = [&](float v) { return static_cast<int>(std::clamp(v * shade, 0.0f, 1.0f) * 255); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), static_cast<int>(std::clamp(a, 0.0f, 1.0f) * 255));
}

struct Sky {
  Vec3 top, bottom, ground;
};

// Weather names are matched exactly. Whatever matches none of the three, "clear" and an empty
// string included, gets the blue sky of the last return.
Sky skyFor(const std::string& weather) {
  if (weather == "snow")
    return {{0.62f, 0.68f, 0.76f}, {0.90f, 0.92f, 0.95f}, {0.93f, 0.95f, 0.97f}};
  if (weather == "sand")
    return {{0.78f, 0.52f, 0.28f}, {0.96f, 0.78f, 0.52f}, {0.84f, 0.66f, 0.40f}};
  if (weather == "rain")
    return {{0.22f, 0.26f, 0.32f}, {0.46f, 0.50f, 0.56f}, {0.30f, 0.38f, 0.26f}};
  return {{0.24f, 0.52f, 0.86f}, {0.72f, 0.86f, 0.97f}, {0.43f, 0.55f, 0.31f}};
}

// One car in side view, nose to the right; `lead` gives it a driver's cab.
void car(ImDrawList& dl, ImVec2 a, ImVec2 b, int style, bool lead, float alpha) {
  const Vec3 body = liveryColor(style, 0), stripe = liveryColor(style, 1),
             roof = liveryColor(style, 2);
  // All vertical sizes below are fractions of the box height, so a car keeps its look at any
  // scale.
  const float w = b.x - a.x, h = b.y - a.y, r = h * 0.18f;
  dl.AddRectFilled(ImVec2(a.x, a.y + h * 0.08f), ImVec2(b.x, b.y - h * 0.12f), rgb(body, alpha), r);
  dl.AddRectFilled(a, ImVec2(b.x - (lead ? w * 0.08f : 0), a.y + h * 0.14f), rgb(roof, alpha), r);
  dl.AddRectFilled(ImVec2(a.x, a.y + h * 0.58f), ImVec2(b.x, a.y + h * 0.68f), rgb(stripe, alpha));
  const int windows = std::max(2, static_cast<int>(w / (h * 0.55f)));
  // The row is n windows of width ww with n + 1 gaps of 0.6 ww, hence n * 1.6 + 0.6. A car 3.6
  // times as long as it is high gets 6 windows (3.6 / 0.55 = 6.5, cut down), each w / 10.2 wide.
  const float ww = w / (windows * 1.6f + 0.6f);
  for (int i = 0; i < windows; ++i) {
    const float x = a.x + ww * 0.6f + i * ww * 1.6f;
    // Leaves the nose free for the cab. With 6 windows the fifth ends at 0.78 w and stays, while
    // the sixth would end at 0.94 w, past the 0.84 w limit.
    if (lead && x + ww > b.x - w * 0.16f) break;
    dl.AddRectFilled(ImVec2(x, a.y + h * 0.24f), ImVec2(x + ww, a.y + h * 0.5f),
                     IM_COL32(30, 42, 58, static_cast<int>(230 * alpha)), h * 0.04f);
  }
  if (lead) {
    // The cab's windscreen and headlight.
    dl.AddTriangleFilled(ImVec2(b.x - w * 0.12f, a.y + h * 0.22f), ImVec2(b.x, a.y + h * 0.36f),
                         ImVec2(b.x - w * 0.12f, a.y + h * 0.5f),
                         IM_COL32(30, 42, 58, static_cast<int>(230 * alpha)));
    dl.AddCircleFilled(ImVec2(b.x - h * 0.08f, a.y + h * 0.76f), h * 0.06f,
                       IM_COL32(255, 240, 180, static_cast<int>(255 * alpha)));
  }
  // Centre height and radius are both 0.1 h, so the wheels touch b.y exactly. Callers therefore
  // pass the rail line as the bottom of the box.
  for (float fx : {0.16f, 0.3f, 0.7f, 0.84f})
    dl.AddCircleFilled(ImVec2(a.x + w * fx, b.y - h * 0.1f), h * 0.1f,
                       IM_COL32(28, 28, 30, static_cast<int>(255 * alpha)));
}

// The sleeper loop steps by s * 0.9, so s must be positive for it to end. The last sleeper may
// stick out past x1, and the caller's clip rectangle trims it.
void rails(ImDrawList& dl, float x0, float x1, float y, float s, float alpha) {
  for (float x = x0; x < x1; x += s * 0.9f)
    dl.AddRectFilled(ImVec2(x, y - s * 0.05f), ImVec2(x + s * 0.35f, y + s * 0.12f),
                     IM_COL32(96, 70, 48, static_cast<int>(255 * alpha)));
  dl.AddRectFilled(ImVec2(x0, y - s * 0.06f), ImVec2(x1, y),
                   IM_COL32(150, 152, 158, static_cast<int>(255 * alpha)));
}

void landscape(ImDrawList& dl, ImVec2 a, ImVec2 b, const Sky& sky, float groundAt, float alpha) {
  const float h = b.y - a.y, w = b.x - a.x;
  // ImGui takes the corners clockwise from the upper left, so the first two colours are the top
  // edge and the last two the horizon.
  dl.AddRectFilledMultiColor(a, ImVec2(b.x, a.y + h * groundAt), rgb(sky.top, alpha),
                             rgb(sky.top, alpha), rgb(sky.bottom, alpha), rgb(sky.bottom, alpha));
  // Two rows of soft hills, the far row paler.
  for (int row = 0; row < 2; ++row) {
    const float base = a.y + h * groundAt, amp = h * (row == 0 ? 0.16f : 0.1f);
    const ImU32 c = rgb(sky.ground, alpha, row == 0 ? 0.8f : 1.0f);
    for (int i = 0; i < 5; ++i) {
      // Row 1 is shifted by 0.11 w, half the 0.22 w spacing, so its hills stand in the gaps of row
      // 0.
      const float cx = a.x + w * (0.1f + 0.22f * i + row * 0.11f);
      // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle,
      // leaving the flat side on the horizon.
      dl.PathArcTo(ImVec2(cx, base), amp * 2.2f, 3.14159f, 6.28318f, 16);
      dl.PathFillConvex(c);
    }
  }
  dl.AddRectFilled(ImVec2(a.x, a.y + h * groundAt), b, rgb(sky.ground, alpha));
}

void weatherFx(ImDrawList& dl, ImVec2 a, ImVec2 b, const std::string& weather, float alpha) {
  const float w = b.x - a.x, h = b.y - a.y;
  // A fixed scatter so the picture never flickers between frames.
  for (int i = 0; i < 70; ++i) {
    // Both fractions depend on i alone, and the two different steps keep the points off a single
    // diagonal. For i = 3 they are 0.854 and 0.265.
    const float fx = std::fmod(i * 0.618034f, 1.0f), fy = std::fmod(i * 0.754877f, 1.0f);
    const ImVec2 p(a.x + fx * w, a.y + fy * h);
    if (weather == "snow")
      dl.AddCircleFilled(p, std::max(1.5f, h * 0.012f),
                         IM_COL32(255, 255, 255, static_cast<int>(220 * alpha)));
    else if (weather == "rain")
      dl.AddLine(p, ImVec2(p.x - h * 0.02f, p.y + h * 0.06f),
                 IM_COL32(200, 215, 235, static_cast<int>(150 * alpha)),
                 std::max(1.0f, h * 0.006f));
    else if (weather == "sand" && i % 2 == 0)
      dl.AddLine(p, ImVec2(p.x + h * 0.12f, p.y + h * 0.01f),
                 IM_COL32(250, 220, 170, static_cast<int>(110 * alpha)), std::max(1.0f, h * 0.01f));
  }
}

void trainArt(ImDrawList& dl, ImVec2 a, ImVec2 b, int style, float alpha) {
  const float w = b.x - a.x, h = b.y - a.y;
  landscape(dl, a, b, skyFor("clear"), 0.72f, alpha);
  const float railY = a.y + h * 0.86f;
  rails(dl, a.x, b.x, railY, h * 0.12f, alpha);
  // The train fills the frame: a trailing car cut by the left edge and the lead car.
  const float carH = h * 0.42f, carW = std::min(w * 0.58f, carH * 3.6f);
  // In a 400 by 200 frame carW is 232 and leadX is 144, so the trailing car starts at -94 and is
  // cut. In a much wider frame the height limit sets carW and both cars can fit whole.
  const float leadX = b.x - w * 0.06f - carW;
  dl.PushClipRect(a, b, true);
  car(dl, ImVec2(leadX - carW - h * 0.03f, railY - carH), ImVec2(leadX - h * 0.03f, railY), style,
      false, alpha);
  car(dl, ImVec2(leadX, railY - carH), ImVec2(leadX + carW, railY), style, true, alpha);
  dl.PopClipRect();
}

void levelArt(ImDrawList& dl, ImVec2 a, ImVec2 b, bool cargo, const std::string& weather,
              float alpha) {
  const float w = b.x - a.x, h = b.y - a.y;
  landscape(dl, a, b, skyFor(weather), 0.62f, alpha);
  const float railY = a.y + h * 0.84f;
  // The station: platform and canopy on the right.
  dl.AddRectFilled(ImVec2(a.x + w * 0.62f, railY - h * 0.1f),
                   ImVec2(a.x + w * 0.96f, railY - h * 0.02f),
                   IM_COL32(180, 178, 170, static_cast<int>(255 * alpha)));
  dl.AddRectFilled(ImVec2(a.x + w * 0.64f, railY - h * 0.34f),
                   ImVec2(a.x + w * 0.94f, railY - h * 0.3f),
                   IM_COL32(200, 60, 50, static_cast<int>(255 * alpha)));
  for (float fx : {0.66f, 0.92f})
    dl.AddRectFilled(ImVec2(a.x + w * fx, railY - h * 0.3f),
                     ImVec2(a.x + w * (fx + 0.01f), railY - h * 0.1f),
                     IM_COL32(60, 60, 64, static_cast<int>(255 * alpha)));
  rails(dl, a.x, b.x, railY, h * 0.1f, alpha);
  const int style = cargo ? 3 : 0;
  const float carH = h * 0.26f, carW = carH * 3.2f;
  dl.PushClipRect(a, b, true);
  // Counts down so the lead car, whose nose is at mid-frame, is painted last.
  for (int i = 2; i >= 0; --i) {
    const float x1 = a.x + w * 0.5f - i * (carW + h * 0.02f);
    car(dl, ImVec2(x1 - carW, railY - carH), ImVec2(x1, railY), style, i == 0, alpha);
  }
  dl.PopClipRect();
  // Painted last so that the flakes or streaks pass in front of the train and station.
  weatherFx(dl, a, b, weather, alpha);
}
}  // namespace

bool paintAdArt(ImDrawList& dl, const std::string& sprite, ImVec2 a, ImVec2 b, float alpha) {
  // False means nothing was drawn and the sprite is not one of these pictures. Any other "art:"
  // name returns true, even an unknown kind, which gets just the outline.
  if (sprite.rfind("art:", 0) != 0) return false;
  const float radius = std::min(b.x - a.x, b.y - a.y) * 0.06f;
  dl.PushClipRect(a, b, true);
  if (sprite.rfind("art:train:", 0) == 0) {
    // Both prefixes are 10 characters long, hence the offset here and in the substr below. Text
    // that is not a number makes atoi return 0, so style 0 is drawn.
    trainArt(dl, a, b, std::atoi(sprite.c_str() + 10), alpha);
  } else if (sprite.rfind("art:level:", 0) == 0) {
    // "art:level:MODE:WEATHER"
    const std::string rest = sprite.substr(10);
    const size_t colon = rest.find(':');
    // "art:level:cargo:snow" splits into "cargo" and "snow". Without a second colon the whole rest
    // is the mode and the weather is "clear".
    levelArt(dl, a, b, rest.substr(0, colon) == "cargo",
             colon == std::string::npos ? "clear" : rest.substr(colon + 1), alpha);
  }
  dl.PopClipRect();
  // Drawn after the clip is popped, as the picture's own clip would trim the part of the 2 px line
  // that lies outside the box.
  dl.AddRect(a, b, IM_COL32(255, 255, 255, static_cast<int>(70 * alpha)), radius, 0, 2.0f);
  return true;
}

}  // namespace sw
