// The process-wide handle table behind Ref.
#include "platform/engine/handle.h"

#include <vector>

namespace sw {
namespace {
using detail::Slot;
struct Table {
  std::vector<Slot> slots{1};  // index 0 is never used, so a zero handle never resolves
  std::vector<uint32_t> free;
  size_t live = 0;
};
Table& table() {
  // Never destroyed: entities that outlive static destruction still find their slots.
  static Table* t = [] {
    auto* table = new Table();
    detail::g_slots = {table->slots.data(), static_cast<uint32_t>(table->slots.size())};
    return table;
  }();
  return *t;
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
    detail::g_slots = {t.slots.data(), static_cast<uint32_t>(t.slots.size())};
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
size_t liveEntities() {
  return table().live;
}
}  // namespace detail

}  // namespace sw
