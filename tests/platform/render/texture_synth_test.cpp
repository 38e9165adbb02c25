// The generated textures: the same bytes every run, no seam where they repeat, clouds with sky.
#include "platform/render/texture_synth.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sw {
namespace {

// Mean difference of neighbouring pixels across a line: `wrap` compares the last column (row)
// with the first, which a repeating texture puts side by side.
double seam(const TextureImage& t, bool columns, int at) {
  double sum = 0;
  const int n = columns ? t.height : t.width;
  for (int i = 0; i < n; ++i) {
    const uint8_t* a = columns ? t.at(at, i) : t.at(i, at);
    const uint8_t* b = columns ? t.at(at + 1, i) : t.at(i, at + 1);
    for (int c = 0; c < 4; ++c) sum += std::abs(a[c] - b[c]);
  }
  return sum / n;
}

TEST(TextureSynth, EveryTextureRepeatsWithoutASeamAndIsTheSameEachRun) {
  for (const char* name : {"clouds"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(knownTexture(name));
    const auto t = generateTexture(name);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rgba.size(), static_cast<size_t>(t->width) * t->height * 4);
    EXPECT_EQ(t->rgba, generateTexture(name)->rgba);
    for (const bool columns : {true, false}) {
      const int last = (columns ? t->width : t->height) - 1;
      double inside = 0;
      for (int i = 0; i < last; ++i) inside += seam(*t, columns, i) / last;
      EXPECT_LE(seam(*t, columns, last), 2 * inside) << (columns ? "left-right" : "top-bottom");
    }
  }
  EXPECT_FALSE(knownTexture("marble"));
  EXPECT_FALSE(generateTexture("marble"));
}

TEST(TextureSynth, CloudsLeaveClearSkyBetweenThem) {
  const auto t = generateTexture("clouds");
  int clear = 0, thick = 0;
  for (size_t i = 3; i < t->rgba.size(); i += 4) {
    clear += t->rgba[i] < 8;
    thick += t->rgba[i] > 200;
  }
  const double n = t->width * t->height;
  EXPECT_GT(clear / n, 0.3);
  EXPECT_GT(thick / n, 0.1);
}

}  // namespace
}  // namespace sw
