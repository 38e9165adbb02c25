// UI layout: canvas scaling, anchors and pivots, and the draw order the router hits in reverse.
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/ui/clear_of_controls.h"
#include "platform/ui/controls.h"
#include "platform/ui/screen_edge_reserve.h"
#include "platform/ui/ui_focus.h"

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
  if (!includeHidden_) keepClearOfControls();
}

namespace {
bool under(const std::vector<UiNode>& nodes, size_t j, size_t ancestor) {
  for (int p = static_cast<int>(j); p >= 0; p = nodes[static_cast<size_t>(p)].parent)
    if (static_cast<size_t>(p) == ancestor) return true;
  return false;
}

// What a layer kept clear must not cover: controls, labels and the panels they sit on.
bool isObstacle(const SceneObject& o) {
  if (isFocusableControl(o)) return true;
  if (const Text* t = o.get<Text>(); t && t->enabled() && !t->text.empty()) return true;
  const Image* img = o.get<Image>();
  return img && img->enabled() && img->sprite == "panel" && img->color.a > 0;
}
}  // namespace

// The rectangle ad stood at the bottom-right whatever lay there: the complete panel's HOME
// button, the key columns of the controls page, the edges of the dialogs.
void UiLayout::keepClearOfControls() {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const ClearOfControls* keep = nodes_[i].object->get<ClearOfControls>();
    const UiRect r = nodes_[i].rect;
    if (!keep || !keep->enabled() || r.w <= 0 || r.h <= 0) continue;
    size_t end = i + 1;
    while (end < nodes_.size() && under(nodes_, end, i)) ++end;
    // What shows on the screen under the layer: drawn before it and not under a later opaque
    // raycast target (a dialog's dimmed backdrop) from another subtree.
    std::vector<UiRect> obstacles;
    for (size_t k = 0; k < i; ++k) {
      const UiNode& n = nodes_[k];
      if (n.rect.w <= 0 || n.rect.h <= 0 || !isObstacle(*n.object)) continue;
      UiRect seen = n.clipped ? n.rect.intersect(n.clip) : n.rect;
      if (seen.w <= 0 || seen.h <= 0) continue;
      const float px = seen.x + seen.w / 2, py = seen.y + seen.h / 2;
      bool covered = false;
      for (size_t c = k + 1; c < i && !covered; ++c) {
        const UiNode& m = nodes_[c];
        if (under(nodes_, c, k) || !m.rect.contains(px, py)) continue;
        const Image* img = m.object->get<Image>();
        // A backdrop that fills the screen hides what lies under it.
        covered = img && img->enabled() && img->raycastTarget && img->color.a > 0.5f &&
                  m.rect.w >= w_ - 0.5f && m.rect.h >= h_ * 0.9f;
      }
      if (!covered) obstacles.push_back(seen);
    }
    auto free = [&](const UiRect& c) {
      if (c.x < -0.5f || c.y < -0.5f || c.x + c.w > w_ + 0.5f || c.y + c.h > h_ + 0.5f)
        return false;
      for (const UiRect& o : obstacles)
        if (UiRect x = c.intersect(o); x.w > 0.5f && x.h > 0.5f) return false;
      return true;
    };
    bool placed = false;
    UiRect to;
    for (float k = 1; k > 0.49f && !placed; k -= 0.1f) {
      const float w = r.w * k, h = r.h * k;
      // Where it stands first, shrunk towards the screen edges it touches.
      const float fx = r.x <= 0.5f ? 0 : r.x + r.w >= w_ - 0.5f ? 1 : 0.5f;
      const float fy = r.y <= 0.5f ? 0 : r.y + r.h >= h_ - 0.5f ? 1 : 0.5f;
      const UiRect spots[] = {{r.x + (r.w - w) * fx, r.y + (r.h - h) * fy, w, h},
                              {w_ - w, h_ - h, w, h},
                              {0, h_ - h, w, h},
                              {w_ - w, (h_ - h) / 2, w, h},
                              {0, (h_ - h) / 2, w, h},
                              {w_ - w, 0, w, h},
                              {0, 0, w, h},
                              {(w_ - w) / 2, h_ - h, w, h},
                              {(w_ - w) / 2, 0, w, h}};
      for (const UiRect& s : spots)
        if (free(s)) {
          to = s;
          placed = true;
          break;
        }
    }
    const float k = placed ? to.w / r.w : 0;
    for (size_t j = i; j < end; ++j) {
      UiNode& n = nodes_[j];
      if (!placed) {
        n.clipped = true;
        n.clip = {};
        continue;
      }
      auto move = [&](UiRect& q) {
        q = {to.x + (q.x - r.x) * k, to.y + (q.y - r.y) * k, q.w * k, q.h * k};
      };
      move(n.rect);
      if (n.clipped) move(n.clip);
      n.scale *= k;
    }
    i = end - 1;
  }
}

const UiNode* UiLayout::find(const SceneObject* o) const {
  for (const auto& n : nodes_)
    if (n.object == o) return &n;
  return nullptr;
}

}  // namespace sw
