// The drawables of the loaded scenes as the render model keeps them: shapes, weather effects and
// textured quads join while they are enabled, so a renderer visits lists, not every object (the
// track paths it reads from the track rules' own list).
#pragma once
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"

namespace sw {

class Engine;
class MeshShape;
class Particles;
class TexturedQuad;

/// One engine's live drawables, each list in the order its members were enabled, with null
/// entries where members left. Obtain it as engine.service<RenderList>(); the components add and
/// remove themselves.
class RenderList {
 public:
  explicit RenderList(Engine&) {}

  const std::vector<MeshShape*>& shapes() const { return shapes_.items; }
  const std::vector<Particles*>& particles() const { return particles_.items; }
  const std::vector<TexturedQuad*>& quads() const { return quads_.items; }

  // Called by the components from onEnable and onDisable.
  void add(MeshShape& s) { shapes_.add(&s); }
  void remove(MeshShape& s) { shapes_.remove(&s); }
  void add(Particles& p) { particles_.add(&p); }
  void remove(Particles& p) { particles_.remove(&p); }
  void add(TexturedQuad& q) { quads_.add(&q); }
  void remove(TexturedQuad& q) { quads_.remove(&q); }

 private:
  // Removal leaves a hole (null) that readers skip, filled in when holes pile up, so enabling and
  // disabling a scene's thousands of shapes stays linear and the survivors keep their order.
  template <class T>
  struct List {
    std::vector<T*> items;
    std::unordered_map<const T*, size_t> at;
    size_t holes = 0;
    void add(T* t) {
      if (at.emplace(t, items.size()).second) items.push_back(t);
    }
    void remove(T* t) {
      auto it = at.find(t);
      if (it == at.end()) return;
      items[it->second] = nullptr;
      at.erase(it);
      if (++holes > 64 && holes > items.size() / 2) compact();
    }
    void compact() {
      std::erase(items, nullptr);
      holes = 0;
      for (size_t i = 0; i < items.size(); ++i) at[items[i]] = i;
    }
  };
  List<MeshShape> shapes_;
  List<Particles> particles_;
  List<TexturedQuad> quads_;
};

}  // namespace sw
