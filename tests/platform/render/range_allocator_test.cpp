// Ranges of a shared vertex buffer: meshes come and go, and the room they leave is found again.
#include "platform/render/range_allocator.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sw {
namespace {

TEST(RangeAllocator, HandsOutTheLowestFitAndMergesWhatComesBack) {
  RangeAllocator r(100);
  EXPECT_EQ(r.allocate(0), RangeAllocator::npos);
  const size_t a = r.allocate(30), b = r.allocate(30), c = r.allocate(30);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 30u);
  EXPECT_EQ(c, 60u);
  EXPECT_EQ(r.allocate(11), RangeAllocator::npos) << "only 10 are left";
  r.release(b, 30);
  EXPECT_EQ(r.allocate(40), RangeAllocator::npos) << "30 and 10 apart do not make 40";
  r.release(c, 30);  // merges with the hole before it and the tail after it
  EXPECT_EQ(r.freeUnits(), 70u);
  EXPECT_EQ(r.allocate(70), 30u);
  r.release(30, 70);
  r.release(a, 30);
  EXPECT_EQ(r.allocate(100), 0u) << "everything given back is one range again";
}

TEST(RangeAllocator, RefusesARangeThatIsFreeOrOutside) {
  RangeAllocator r(10);
  const size_t a = r.allocate(4);
  r.release(a, 4);
  EXPECT_THROW(r.release(a, 4), std::logic_error);
  EXPECT_THROW(r.release(8, 4), std::logic_error);
  EXPECT_EQ(r.freeUnits(), 10u);
}

}  // namespace
}  // namespace sw
