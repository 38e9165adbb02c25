// Ranges of one buffer handed out and taken back: where many meshes share one vertex buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

namespace sw {

/// First-fit allocation of [0, capacity): free ranges merge with their free neighbours, so a
/// buffer whose meshes come and go (near track detail, a scene's shapes) keeps its room.
class RangeAllocator {
 public:
  static constexpr size_t npos = SIZE_MAX;
  explicit RangeAllocator(size_t capacity);
  /// The start of `size` free units (the lowest that fits), or npos when no free range is large
  /// enough. A size of 0 takes nothing and returns npos.
  size_t allocate(size_t size);
  /// Gives back a range allocate returned (with the same size).
  void release(size_t start, size_t size);
  size_t capacity() const { return capacity_; }
  /// Units not handed out.
  size_t freeUnits() const;

 private:
  size_t capacity_;
  std::map<size_t, size_t> free_;  // start -> size, never touching each other
};

}  // namespace sw
