// Generational handles and checked references: a destroyed or unset target reads as absent.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sw {

/// Identifies a live engine entity; a handle whose entity died never resolves again.
struct Handle {
  uint32_t index = 0;
  uint32_t gen = 0;
  bool operator==(const Handle&) const = default;
  explicit operator bool() const { return gen != 0; }
};

/// Base of everything a Ref can point at; registers itself in the handle table for its lifetime.
class Entity {
 public:
  Entity();
  virtual ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

namespace detail {
struct Slot {
  Entity* entity = nullptr;
  uint32_t gen = 0;
};
/// The handle table's slots as they are now (kept up to date by the table). Every Ref reads it,
/// often many times a frame, so the look-up below is inline.
struct SlotView {
  const Slot* data = nullptr;
  uint32_t size = 0;
};
inline constinit SlotView g_slots;
/// The live entity behind a handle, or nullptr.
inline Entity* lookup(Handle h) {
  if (!h || h.index >= g_slots.size) return nullptr;
  const Slot& s = g_slots.data[h.index];
  return s.gen == h.gen ? s.entity : nullptr;
}
/// Number of live entities (for leak checks in tests).
size_t liveEntities();
}  // namespace detail

/// Thrown when a Ref to an absent target is dereferenced; the engine catches it per callback.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& field)
      : std::runtime_error("missing reference '" + (field.empty() ? std::string("?") : field) +
                           "'"),
        field_(field) {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

/// A checked reference: tests false when unset or destroyed, throws MissingReference on use.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : h_(p ? static_cast<const Entity*>(p)->handle() : Handle{}) {}
  /// A named reference names its field in the log line when it is found missing.
  Ref(T* p, const char* name) : Ref(p) { name_ = name; }
  template <class U>
  Ref(const Ref<U>& o) requires std::is_base_of_v<T, U> : h_(o.handle()), name_(o.name()) {}

  Ref& operator=(T* p) {
    h_ = p ? static_cast<const Entity*>(p)->handle() : Handle{};
    return *this;
  }
  /// Copies the target only; the field name of the left side is kept.
  Ref& operator=(const Ref& o) {
    h_ = o.h_;
    if (!name_ || !*name_) name_ = o.name_;
    return *this;
  }
  Ref(const Ref& o) = default;

  T* get() const { return static_cast<T*>(detail::lookup(h_)); }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  T* checked() const {
    T* p = get();
    if (!p) throw MissingReference(name_ ? name_ : "");
    return p;
  }
  Handle handle() const { return h_; }
  const char* name() const { return name_; }
  void setName(const char* n) { name_ = n; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  Handle h_{};
  const char* name_ = "";
};

}  // namespace sw
