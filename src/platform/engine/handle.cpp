// The process-wide handle table behind Ref.
#include "platform/engine/handle.h"

#include <vector>

namespace sw {
namespace {
struct Slot {
  Entity* entity = nullptr;
  uint32_t gen = 0;
};
struct Table {
  std::vector<Slot> slots{1};  // index 0 is never used, so a zero handle never resolves
  std::vector<uint32_t> free;
  size_t live = 0;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Entity::Entity() {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index];
  s.entity = this;
  ++s.gen;
  if (s.gen == 0) s.gen = 1;
  handle_ = {index, s.gen};
  ++t.live;
}

Entity::~Entity() {
  Table& t = table();
  Slot& s = t.slots[handle_.index];
  s.entity = nullptr;
  ++s.gen;
  if (s.gen == 0) s.gen = 1;
  t.free.push_back(handle_.index);
  --t.live;
}

namespace detail {
Entity* lookup(Handle h) {
  if (!h) return nullptr;
  const Table& t = table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.gen == h.gen ? s.entity : nullptr;
}
size_t liveEntities() {
  return table().live;
}
}  // namespace detail

}  // namespace sw
