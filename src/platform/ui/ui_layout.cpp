// UI layout: canvas scaling, anchors and pivots, and the draw order the router hits in reverse.
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/ui/controls.h"
#include "platform/ui/screen_edge_reserve.h"

namespace sw {

bool isUiObject(const SceneObject& o) {
  return o.get<RectTransform>() || o.get<Text>() || o.get<Image>() || o.get<Button>() ||
         o.get<Slider>() || o.get<PointerEvents>() || o.get<Canvas>();
}

UiRect UiRect::intersect(const UiRect& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

UiRect layoutInParent(const RectTransform* rt, const UiRect& p) {
  if (!rt) return p;
  const float ax0 = p.x + rt->anchorMin.x * p.w, ax1 = p.x + rt->anchorMax.x * p.w;
  const float ay0 = p.y + rt->anchorMin.y * p.h, ay1 = p.y + rt->anchorMax.y * p.h;
  const float w = (ax1 - ax0) + rt->sizeDelta.x, h = (ay1 - ay0) + rt->sizeDelta.y;
  const float px = ax0 + rt->pivot.x * (ax1 - ax0) + rt->anchoredPosition.x;
  const float py = ay0 + rt->pivot.y * (ay1 - ay0) + rt->anchoredPosition.y;
  return {px - rt->pivot.x * w, py - rt->pivot.y * h, w, h};
}

void UiLayout::visit(SceneObject& o, const UiRect& parentCanvasRect, float scale, int parent,
                     std::vector<UiNode>& out) const {
  if ((!o.activeSelf() && !includeHidden_) || o.destroyed()) return;
  const RectTransform* rt = o.get<RectTransform>();
  // A canvas root spans the whole canvas whatever its own rect says.
  const UiRect cr =
      (parent < 0 && o.get<Canvas>()) ? parentCanvasRect : layoutInParent(rt, parentCanvasRect);
  UiNode n;
  n.object = &o;
  n.scale = scale;
  n.parent = parent;
  // Canvas units are y-up from the bottom; the screen is y-down from the top.
  n.rect = {cr.x * scale, h_ - (cr.y + cr.h) * scale, cr.w * scale, cr.h * scale};
  if (parent >= 0) {
    const UiNode& p = out[static_cast<size_t>(parent)];
    const bool masks = p.object->get<RectMask>() && p.object->get<RectMask>()->enabled();
    if (p.clipped || masks) {
      n.clipped = true;
      n.clip = p.clipped && masks ? p.clip.intersect(p.rect) : masks ? p.rect : p.clip;
    }
  }
  out.push_back(n);
  const int self = static_cast<int>(out.size()) - 1;
  for (auto& c : o.children()) visit(*c, cr, scale, self, out);
}

void UiLayout::findRoots(SceneObject& o, std::vector<SceneObject*>& roots) const {
  if ((!o.activeSelf() && !includeHidden_) || o.destroyed()) return;
  if (isUiObject(o)) {
    roots.push_back(&o);
    return;
  }
  for (auto& c : o.children()) findRoots(*c, roots);
}

UiLayout::Tree UiLayout::layoutTree(SceneObject& root, float reservedTop,
                                    float reservedBottom) const {
  static const Canvas kDefault;
  const Canvas* c = root.get<Canvas>();
  if (c && !c->enabled()) c = nullptr;
  const Canvas& cv = c ? *c : kDefault;
  // The canvas keeps its scale for the whole screen, so a reserve moves controls, never resizes.
  const float scale = cv.scaleFor(w_, h_) * scale_;
  const float bottom = std::min(reservedBottom, h_), top = std::min(reservedTop, h_ - bottom);
  Tree t{&root, cv.sortingOrder, {}};
  visit(root, UiRect{0, bottom / scale, w_ / scale, (h_ - top - bottom) / scale}, scale, -1,
        t.nodes);
  return t;
}

void UiLayout::build(Engine& engine, float screenW, float screenH) {
  w_ = screenW;
  h_ = screenH;
  nodes_.clear();
  std::vector<SceneObject*> roots;
  if (Scene* s = engine.activeScene())
    for (auto& r : s->roots()) findRoots(*r, roots);
  for (auto& r : engine.persistentScene().roots()) findRoots(*r, roots);
  std::vector<Tree> trees;
  trees.reserve(roots.size());
  for (SceneObject* r : roots) trees.push_back(layoutTree(*r, 0, 0));
  // Edge reserves that show (a banner ad): canvases drawn under them are laid out again in what
  // is left of the screen. Hidden-panel checks lay everything out on the whole screen.
  if (!includeHidden_) {
    int reserveOrder = 0;
    float top = 0, bottom = 0;
    for (const Tree& t : trees)
      for (const UiNode& n : t.nodes) {
        const auto* r = n.object->get<ScreenEdgeReserve>();
        if (!r || !r->enabled() || n.rect.w <= 0 || n.rect.h <= 0) continue;
        const bool atTop = n.rect.y <= 0.5f, atBottom = n.rect.y + n.rect.h >= h_ - 0.5f;
        if (atTop == atBottom) continue;  // off both edges, or the whole height: nothing to keep
        if (atTop)
          top = std::max(top, n.rect.y + n.rect.h);
        else
          bottom = std::max(bottom, h_ - n.rect.y);
        reserveOrder = std::max(reserveOrder, t.order);
      }
    if (top > 0 || bottom > 0)
      for (Tree& t : trees)
        if (t.order < reserveOrder) t = layoutTree(*t.root, top, bottom);
  }
  std::stable_sort(trees.begin(), trees.end(),
                   [](const Tree& a, const Tree& b) { return a.order < b.order; });
  for (Tree& t : trees) {
    const int base = static_cast<int>(nodes_.size());
    for (UiNode n : t.nodes) {
      if (n.parent >= 0) n.parent += base;
      nodes_.push_back(n);
    }
  }
}

const UiNode* UiLayout::find(const SceneObject* o) const {
  for (const auto& n : nodes_)
    if (n.object == o) return &n;
  return nullptr;
}

}  // namespace sw
