// Layout of the UI trees into screen rects, in draw order, at any window size.
#pragma once
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace sw {

/// A screen rect in pixels, origin at the top-left corner, y down.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  /// The overlap of two rects (empty, w = h = 0, when they do not meet).
  UiRect intersect(const UiRect& o) const;
  bool operator==(const UiRect&) const = default;
};

/// One laid-out UI object.
struct UiNode {
  SceneObject* object = nullptr;
  UiRect rect;
  float scale = 1;       ///< canvas-unit to pixel factor (font sizes and outlines scale with it)
  int parent = -1;       ///< index of the parent node, -1 at a canvas root
  bool clipped = false;  ///< true under a RectMask: only `clip` of the rect shows and takes hits
  UiRect clip;           ///< the screen rect the node is clipped to, when clipped
};

/// The rect of a RectTransform (or a full stretch when rt is null) inside a parent rect, both in
/// y-up canvas units with the origin at the bottom-left.
UiRect layoutInParent(const RectTransform* rt, const UiRect& parentCanvasRect);

/// Every active UI object of the loaded scenes with its screen rect, in draw order: canvases by
/// sortingOrder, then tree order (a parent before its children, earlier siblings first), so later
/// nodes draw over earlier ones. A Canvas component roots a tree; an object with UI components and
/// no Canvas above it roots one with a default canvas. Objects without a RectTransform fill their
/// parent.
class UiLayout {
 public:
  /// Lays out the engine's UI for a screen of w x h pixels.
  void build(Engine& engine, float screenW, float screenH);
  const std::vector<UiNode>& nodes() const { return nodes_; }
  /// The node of an object, or nullptr when it is not laid out (hidden, not UI).
  const UiNode* find(const SceneObject* o) const;
  /// The player's UI scale (1: the canvas's own): controls grow, the canvas spans fewer units.
  void setScale(float s) { scale_ = s > 0 ? s : 1; }
  float scale() const { return scale_; }
  /// Lays hidden subtrees out as well (for checks that look at every panel); off by default.
  void setIncludeHidden(bool on) { includeHidden_ = on; }
  float screenWidth() const { return w_; }
  float screenHeight() const { return h_; }

 private:
  void visit(SceneObject& o, const UiRect& parentCanvasRect, float scale, int parent,
             std::vector<UiNode>& out) const;
  struct Tree {
    SceneObject* root;
    int order;
    std::vector<UiNode> nodes;
  };
  void findRoots(SceneObject& o, std::vector<SceneObject*>& roots) const;
  Tree layoutTree(SceneObject& root, float reservedTop, float reservedBottom) const;
  void keepClearOfControls();
  std::vector<UiNode> nodes_;
  float w_ = 0, h_ = 0;
  float scale_ = 1;
  bool includeHidden_ = false;
};

/// True when an object carries a component the UI draws or routes to.
bool isUiObject(const SceneObject& o);

}  // namespace sw
