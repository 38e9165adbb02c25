// Layout of rects against a canvas at two window sizes, and the draw order the router relies on.
#include "platform/ui/ui_layout.h"

#include "ui_test_scene.h"

namespace sw {
namespace {
using test::rect;

struct LayoutTest : ::testing::Test {
  void SetUp() override { test::registerUiTestTypes(); }
  Engine engine;
  void load(const json& objects) {
    engine.loadSceneJson({{"objects", objects}}, "UiLayout", "ui_layout.json");
  }
  // A missing node is reported with its path and yields an empty rect, so the remaining checks
  // still run. ASSERT_NE cannot be used here because it needs a function that returns void.
  UiRect rectOf(const UiLayout& l, const std::string& path) {
    const UiNode* n = l.find(engine.findObject(path));
    EXPECT_NE(n, nullptr) << path;
    return n ? n->rect : UiRect{};
  }
};

TEST(CanvasScale, FollowsTheMatchBetweenWidthAndHeight) {
  // The expected scales fit (w / 1280)^(1 - match) * (h / 720)^match. Match 0 follows the width
  // alone and match 1 the height alone. At 2560x720 the halfway match gives the square root of 2,
  // where a plain average of 2 and 1 would give 1.5.
  struct Case {
    float w, h, match, scale;
  } cases[] = {
      {1280, 720, 0.5f, 1}, {800, 450, 0.5f, 0.625f}, {2560, 1440, 0.5f, 2},
      {1280, 1440, 0, 1},   {1280, 1440, 1, 2},       {2560, 720, 0.5f, 1.41421356f},
  };
  for (const Case& c : cases) {
    Canvas cv;
    cv.matchWidthOrHeight = c.match;
    EXPECT_NEAR(cv.scaleFor(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
  }
}

TEST_F(LayoutTest, AnchorsPivotsAndSizesAtTwoResolutions) {
  // Anchors and offsets count y upwards from the bottom, while the resulting rects count it down
  // from the top. Panel's negative size, with stretched anchors, insets it by 20 on each side.
  load(json::array({{{"name", "Canvas"},
                     {"components", {{{"type", "Canvas"}}}},
                     {"children",
                      {{{"name", "Corner"},
                        {"components", {rect({1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 100})}}},
                       {{"name", "Panel"},
                        {"components", {rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40})}},
                        {"children",
                         {{{"name", "Top"},
                           {"components",
                            {rect({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {100, 50})}}}}}}}}}}));
  // Corner's left edge is 1280 - 20 - 200 = 1060 and its top 720 - 20 - 100 = 600. The second
  // window has the same proportions, so its numbers are the first ones times 0.625.
  struct Case {
    float w, h;
    UiRect corner, panel, top;
  } cases[] = {
      {1280, 720, {1060, 600, 200, 100}, {20, 20, 1240, 680}, {590, 30, 100, 50}},
      {800,
       450,
       {662.5f, 375, 125, 62.5f},
       {12.5f, 12.5f, 775, 425},
       {368.75f, 18.75f, 62.5f, 31.25f}},
  };
  for (const Case& c : cases) {
    UiLayout l;
    l.build(engine, c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto near = [](const UiRect& a, const UiRect& b) {
      EXPECT_NEAR(a.x, b.x, 1e-3f);
      EXPECT_NEAR(a.y, b.y, 1e-3f);
      EXPECT_NEAR(a.w, b.w, 1e-3f);
      EXPECT_NEAR(a.h, b.h, 1e-3f);
    };
    near(rectOf(l, "/Canvas/Corner"), c.corner);
    near(rectOf(l, "/Canvas/Panel"), c.panel);
    // Top hangs from Panel's upper edge, not the canvas's: y is 20 + 10 = 30.
    near(rectOf(l, "/Canvas/Panel/Top"), c.top);
  }
}

TEST_F(LayoutTest, MovingTheAnchoredPositionUpMovesTheRectUpTheScreen) {
  load(json::array(
      {{{"name", "Canvas"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {{{"name", "Lever"},
           {"components",
            {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {6.7f, 22.3f}, {10, 10})}}}}}}}));
  UiLayout l;
  l.build(engine, 1280, 720);
  // Kept as a plain number, because the second build replaces the layout it came from.
  const float y0 = rectOf(l, "/Canvas/Lever").y;
  // The test moves the lever down: 22.3 to -18.2 is a drop of 40.5, and screen y grows by as much
  // at scale 1.
  engine.findObject("/Canvas/Lever")->get<RectTransform>()->anchoredPosition = {6.7f, -18.2f};
  // A changed transform shows in the rects after the next build.
  l.build(engine, 1280, 720);
  EXPECT_NEAR(rectOf(l, "/Canvas/Lever").y - y0, 40.5f, 1e-3f);
}

TEST_F(LayoutTest, DrawOrderIsTreeOrderAndCanvasesSortBySortingOrder) {
  // Over comes first in the scene but has the higher sorting order, so its nodes must come out
  // last.
  load(json::array({
      {{"name", "Over"},
       {"components", {{{"type", "Canvas"}, {"sortingOrder", 5}}}},
       {"children", {{{"name", "Popup"}, {"components", {{{"type", "Image"}}}}}}}},
      {{"name", "Hud"},
       {"components", {{{"type", "Canvas"}}}},
       {"children",
        {{{"name", "A"},
          {"components", {{{"type", "Image"}}}},
          {"children", {{{"name", "A1"}, {"components", {{{"type", "Text"}}}}}}}},
         {{"name", "Hidden"},
          {"active", false},
          {"children", {{{"name", "H1"}, {"components", {{{"type", "Image"}}}}}}}},
         {{"name", "B"}, {"components", {{{"type", "Image"}}}}}}}},
      {{"name", "Loose"}, {"components", {{{"type", "Text"}, {"text", "no canvas"}}}}},
      {{"name", "World"}, {"children", {{{"name", "Prop"}}}}},
  }));
  UiLayout l;
  l.build(engine, 1280, 720);
  std::vector<std::string> order;
  for (const auto& n : l.nodes()) order.push_back(n.object->path());
  // A parent comes before its children, so children draw on top. The inactive Hidden drops out
  // along with its child H1, and World and Prop are left out for having no UI parts.
  EXPECT_EQ(order, (std::vector<std::string>{"/Hud", "/Hud/A", "/Hud/A/A1", "/Hud/B", "/Loose",
                                             "/Over", "/Over/Popup"}));
  // An object with UI parts but no canvas fills the screen of a default canvas.
  EXPECT_EQ(rectOf(l, "/Loose"), (UiRect{0, 0, 1280, 720}));
  // The parent is an index into the same node list: node 2 is A1 and node 1 is A.
  EXPECT_EQ(l.nodes()[2].parent, 1);
}

// A banner flush with the top (or bottom) edge keeps the canvases under it clear of its strip:
// their top-anchored controls move down by its height, centred ones by half, and nothing moves
// once it hides. Its own canvas and canvases drawn over it keep the whole screen.
TEST_F(LayoutTest, ABannerOnAnEdgeKeepsTheCanvasesUnderItClearOfItsStrip) {
  // One anchor serves as both anchors and the pivot, which puts the bar flush with its edge: y 1
  // is the top, y 0 the bottom.
  auto bar = [](const char* name, Vec2 anchor) {
    return json{
        {"name", name},
        {"components",
         {rect(anchor, anchor, anchor, {0, 0}, {700, 84}), {{"type", "ScreenEdgeReserve"}}}}};
  };
  // Hud sets no sorting order and lies under Ads at 900, while Over at 950 lies above it. Badge
  // shares the banner's own canvas.
  load(json::array({
      {{"name", "Hud"},
       {"components", {{{"type", "Canvas"}}}},
       {"children",
        {{{"name", "Clock"},
          {"components", {rect({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {100, 50})}}},
         {{"name", "Middle"},
          {"components", {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100})}}},
         {{"name", "Map"},
          {"components", {rect({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {500, 40})}}}}}},
      {{"name", "Ads"},
       {"components", {{{"type", "Canvas"}, {"sortingOrder", 900}}}},
       {"children",
        {bar("Banner", {0.5f, 1}),
         bar("Low", {0.5f, 0}),
         {{"name", "Badge"},
          {"components", {rect({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {40, 20})}}}}}},
      {{"name", "Over"},
       {"components", {{{"type", "Canvas"}, {"sortingOrder", 950}}}},
       {"children",
        {{{"name", "Cover"},
          {"components", {rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})}}}}}},
  }));
  // With the bottom bar hidden, the top strip is the one reserved at first.
  engine.findObject("/Ads/Low")->setActive(false);
  UiLayout l;
  l.build(engine, 1280, 720);
  // Without a banner Clock's top is at 10, so the 84 high strip moves it to 94. Middle goes from
  // 310 to 352, half the height, and Map stays at 670.
  EXPECT_EQ(rectOf(l, "/Hud/Clock"), (UiRect{590, 94, 100, 50}));
  EXPECT_EQ(rectOf(l, "/Hud/Middle"), (UiRect{590, 352, 100, 100}));
  EXPECT_EQ(rectOf(l, "/Hud/Map"), (UiRect{390, 670, 500, 40}));
  EXPECT_EQ(rectOf(l, "/Ads/Badge"), (UiRect{620, 0, 40, 20}));
  EXPECT_EQ(rectOf(l, "/Over/Cover"), (UiRect{0, 0, 1280, 720}));

  engine.findObject("/Ads/Low")->setActive(true);
  l.build(engine, 1280, 720);
  EXPECT_EQ(rectOf(l, "/Hud/Clock"), (UiRect{590, 94, 100, 50}));
  // The bottom strip now lifts Map by its full height, 670 - 84 = 586, and leaves Clock where it
  // was.
  EXPECT_EQ(rectOf(l, "/Hud/Map"), (UiRect{390, 586, 500, 40}));

  engine.findObject("/Ads/Banner")->setActive(false);
  engine.findObject("/Ads/Low")->setActive(false);
  // The same layout object is built again, so strips reserved by an earlier build must not linger
  // in it.
  l.build(engine, 1280, 720);
  EXPECT_EQ(rectOf(l, "/Hud/Clock"), (UiRect{590, 10, 100, 50}));
  EXPECT_EQ(rectOf(l, "/Hud/Middle"), (UiRect{590, 310, 100, 100}));
}

}  // namespace
}  // namespace sw
