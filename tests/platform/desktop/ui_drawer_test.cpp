// The UI's regrouping: fills and glyphs pulled into few batches, and never past something they
// overlap, whatever the HUD draws (the rule knows boxes, not panels).
#ifdef STEELWAY_HAS_DESKTOP
#include "platform/desktop/ui_drawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

constexpr UiRunKind F = UiRunKind::Fill, T = UiRunKind::Textured;

// The two corners give the triangle's bounding box, smaller x and y first. The braces fill
// UiTriangle by position, so this argument order must follow its field order.
UiTriangle tri(UiRunKind k, float x0, float y0, float x1, float y1) {
  return {k, x0, y0, x1, y1};
}

// The batches as kinds and triangle numbers, e.g. "F:0,2 T:1".
std::string regrouped(const std::vector<UiTriangle>& tris) {
  std::vector<unsigned> order;
  std::vector<UiBatch> batches;
  regroupUiTriangles(tris, order, batches);
  std::string out;
  for (const UiBatch& b : batches) {
    out += out.empty() ? "" : " ";
    out += b.kind == F ? "F:" : "T:";
    // A batch is a range of order, not of tris, and order holds the input numbers. For "F:0,2
    // T:1,3" order is 0,2,1,3, with the fills at first 0, count 2 and the labels at first 2, count
    // 2.
    for (unsigned i = 0; i < b.count; ++i)
      out += (i ? "," : "") + std::to_string(order[b.first + i]);
  }
  return out;
}

TEST(UiDrawerTest, StretchesJoinTheirKindOnlyPastWhatTheyDoNotTouch) {
  struct Case {
    const char* what;
    std::vector<UiTriangle> tris;
    const char* batches;
  };
  // In the jumping case, fill 3 at x 300 to 310 misses labels 1 and 2 and so joins fill 0, while
  // fill 5 at x 205 to 215 meets label 2 at x 200 to 210 and has to open a batch after it.
  const Case cases[] = {
      {"two buttons side by side: both backgrounds, then both labels",
       {tri(F, 0, 0, 50, 20), tri(T, 5, 5, 45, 15), tri(F, 60, 0, 110, 20), tri(T, 65, 5, 105, 15)},
       "F:0,2 T:1,3"},
      {"a fill over a label keeps its place after the label",
       {tri(F, 0, 0, 50, 20), tri(T, 5, 5, 45, 15), tri(F, 40, 10, 60, 30)},
       "F:0 T:1 F:2"},
      {"strip-map markers crossing each other stay in order (one kind, never reordered)",
       {tri(F, 0, 0, 10, 10), tri(F, 8, 0, 18, 10), tri(F, 16, 0, 26, 10)},
       "F:0,1,2"},
      {"a label under the next panel's fill stays before it, the later label joins none",
       {tri(T, 0, 0, 20, 10), tri(F, 10, 0, 40, 20), tri(T, 30, 5, 38, 15)},
       "T:0 F:1 T:2"},
      {"shapes less than a pixel apart are taken as touching",
       {tri(F, 0, 0, 10, 10), tri(T, 10.5f, 0, 20, 10), tri(F, 20.5f, 0, 30, 10)},
       "F:0 T:1 F:2"},
      {"a fill may jump several labels it misses, not one it hits",
       {tri(F, 0, 0, 10, 10), tri(T, 100, 0, 110, 10), tri(T, 200, 0, 210, 10),
        tri(F, 300, 0, 310, 10), tri(T, 0, 50, 10, 60), tri(F, 205, 5, 215, 15)},
       "F:0,3 T:1,2,4 F:5"},
      {"nothing to draw", {}, ""},
  };
  // EXPECT lets the remaining cases run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(regrouped(c.tris), c.batches) << c.what;
}

}  // namespace
}  // namespace sw
#endif  // STEELWAY_HAS_DESKTOP
