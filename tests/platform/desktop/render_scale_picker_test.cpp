// The automatic render scale: when a smaller view is tried, and which one a trial keeps.
#include "platform/desktop/render_scale_picker.h"

#include <gtest/gtest.h>

#include "platform/desktop/gl_renderer.h"

namespace sw {
namespace {

TEST(RenderScale, SoftwareRenderersShrinkOnlyViewsLargerThan720p) {
  EXPECT_TRUE(isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(isSoftwareRenderer("softpipe"));
  EXPECT_FALSE(isSoftwareRenderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
  EXPECT_FALSE(isSoftwareRenderer(nullptr));
  EXPECT_EQ(autoRenderScale(false, 3840, 2160), 1.0f);
  EXPECT_EQ(autoRenderScale(true, 1280, 720), 1.0f);
  EXPECT_EQ(autoRenderScale(true, 800, 600), 1.0f);
  EXPECT_FLOAT_EQ(autoRenderScale(true, 1920, 1080), 0.66f);
  EXPECT_FLOAT_EQ(autoRenderScale(true, 3840, 2160), 0.33f);
  EXPECT_EQ(autoRenderScale(true, 0, 0), 1.0f);
}

// Plays a trial in which the full view takes `fullMs` and the candidate `scaledMs` a frame;
// returns the scale used once the trial is over.
float trial(RenderScalePicker& p, int w, int h, double fullMs, double scaledMs) {
  for (int i = 0; i < 200; ++i) {
    const float s = p.scaleFor(w, h);
    if (p.decided()) break;
    p.frameDrawn(s < 1 ? scaledMs : fullMs);
  }
  return p.scaleFor(w, h);
}

TEST(RenderScale, ATrialKeepsTheSmallerViewOnlyWhenItDrawsClearlyFaster) {
  struct Case {
    const char* name;
    bool software;
    int w, h;
    double fullMs, scaledMs;
    float expected;
  };
  const Case cases[] = {
      {"faster", true, 1920, 1080, 30, 18, 0.66f},  {"no faster", true, 1920, 1080, 30, 29, 1.0f},
      {"slower", true, 1920, 1080, 30, 40, 1.0f},   {"small window", true, 1280, 720, 30, 5, 1.0f},
      {"hardware", false, 1920, 1080, 30, 5, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScalePicker p(c.software);
    EXPECT_FLOAT_EQ(trial(p, c.w, c.h, c.fullMs, c.scaledMs), c.expected);
    EXPECT_TRUE(p.decided());
  }
}

TEST(RenderScale, AResizedWindowIsTriedAgain) {
  RenderScalePicker p(true);
  ASSERT_FLOAT_EQ(trial(p, 1920, 1080, 30, 18), 0.66f);
  EXPECT_EQ(p.scaleFor(2560, 1440), 1.0f) << "a new size starts its trial at full size";
  EXPECT_FALSE(p.decided());
  EXPECT_FLOAT_EQ(trial(p, 2560, 1440, 30, 29), 1.0f);
}

}  // namespace
}  // namespace sw
