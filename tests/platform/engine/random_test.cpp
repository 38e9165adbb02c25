// Seeded random numbers: repeatable sequences and the two range rules.
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <set>

namespace sw {
namespace {

// Draws from seeded generators and checks that equal seeds repeat a sequence and that both range
// overloads keep their bounds. The argument types pick the overload, so 3, 6 and 3.0f, 6.0f follow
// different rules.
TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  Random a(7), b(7), c(8);
  std::vector<float> va, vb, vc;
  for (int i = 0; i < 20; ++i) {
    va.push_back(a.range(0.0f, 10.0f));
    vb.push_back(b.range(0.0f, 10.0f));
    vc.push_back(c.range(0.0f, 10.0f));
  }
  EXPECT_EQ(va, vb);
  EXPECT_NE(va, vc);
  a.seed(7);
  EXPECT_EQ(a.range(0.0f, 10.0f), va[0]) << "reseeding restarts the sequence";
}

TEST(RandomTest, IntRangesExcludeTheirTopAndFloatRangesIncludeIt) {
  Random r(1);
  std::set<int> seen;
  // With three possible results, 2000 draws practically cannot miss one, so the set shows both
  // ends of the range.
  for (int i = 0; i < 2000; ++i) seen.insert(r.range(3, 6));
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  for (int i = 0; i < 2000; ++i) {
    const float f = r.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(r.range(4, 4), 4) << "an empty range gives its lower end";
  // A reversed range gives its first argument too.
  EXPECT_EQ(r.range(9, 2), 9);
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace sw
