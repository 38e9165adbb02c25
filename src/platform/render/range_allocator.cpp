// First-fit ranges with merging on release.
#include "platform/render/range_allocator.h"

#include <iterator>
#include <stdexcept>

namespace sw {

// Keeps the free ranges of a buffer in a map ordered by start: allocate cuts from the front of the
// first range that fits, and release puts a range back, joined with the free ranges it touches.
// Ranges handed out are not recorded, so the caller must remember both start and size.
RangeAllocator::RangeAllocator(size_t capacity) : capacity_(capacity) {
  if (capacity) free_[0] = capacity;
}

size_t RangeAllocator::allocate(size_t size) {
  if (size == 0) return npos;
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < size) continue;
    const size_t start = it->first, left = it->second - size;
    free_.erase(it);
    if (left) free_[start + size] = left;
    return start;
  }
  return npos;
}

void RangeAllocator::release(size_t start, size_t size) {
  if (size == 0) return;
  // Compares by subtraction because start + size could overflow.
  if (start > capacity_ || size > capacity_ - start)
    throw std::logic_error("RangeAllocator: released range lies outside the buffer");
  auto next = free_.lower_bound(start);
  // Tested before the map changes, so a throw leaves the free ranges intact.
  if ((next != free_.end() && next->first < start + size) ||
      (next != free_.begin() && std::prev(next)->first + std::prev(next)->second > start))
    throw std::logic_error("RangeAllocator: released range is already free");
  size_t s = start, n = size;
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == start) {
      s = prev->first;
      n += prev->second;
      free_.erase(prev);
    }
  }
  // With [0, 3) and [6, 10) free, releasing 3 units at 3 leaves one range of 10 at 0.
  if (next != free_.end() && next->first == start + size) {
    n += next->second;
    free_.erase(next);
  }
  free_[s] = n;
}

size_t RangeAllocator::freeUnits() const {
  size_t n = 0;
  for (const auto& [start, size] : free_) n += size;
  return n;
}

}  // namespace sw
