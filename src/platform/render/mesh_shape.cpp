// Reflection of the shape and particle components.
#include "platform/render/mesh_shape.h"

#include "platform/render/render_list.h"

namespace sw {

namespace {
// Ties shape and particle components to the renderer: their fields are bound to string names for
// reflection, and each component sits in the engine's RenderList from onEnable to onDisable. The
// list stores addresses, so the two calls must stay paired or it would keep a pointer to a dead
// component. Each awake checks the name and warns about an unknown one without changing it, so
// code that draws still meets the bad value.
const char* const kShapes[] = {
    "box",      "cylinder", "sphere", "ground",     "platform", "station",  "tunnel",
    "crossing", "barrier",  "road",   "tree",       "pine",     "building", "house",
    "rock",     "hill",     "car",    "locomotive", "wagon",    "roadcar",  "helicopter",
    "signal",   "pole",     "person", "driver",     "rotor",    "bolt",     "rails"};
}

bool MeshShape::knownShape(const std::string& name) {
  // Exact, case-sensitive match: "box" is known, "Box" is not. A shape added elsewhere needs its
  // name in the table too, or awake warns about it.
  for (const char* s : kShapes)
    if (name == s) return true;
  return false;
}

void MeshShape::awake() {
  if (!knownShape(shape))
    log::warn("MeshShape on '" + object().path() + "': unknown shape '" + shape +
              "', drawing a box");
}

void Particles::awake() {
  if (kind != "rain" && kind != "snow" && kind != "sand")
    log::warn("Particles on '" + object().path() + "': unknown kind '" + kind +
              "' (rain, snow, sand)");
}

void MeshShape::onEnable() {
  engine().service<RenderList>().add(*this);
}
void MeshShape::onDisable() {
  engine().service<RenderList>().remove(*this);
}
void Particles::onEnable() {
  engine().service<RenderList>().add(*this);
}
void Particles::onDisable() {
  engine().service<RenderList>().remove(*this);
}

void MeshShape::describe(TypeInfo<MeshShape>& t) {
  t.field("shape", &MeshShape::shape)
      .field("size", &MeshShape::size)
      .field("color", &MeshShape::color)
      .field("style", &MeshShape::style)
      .field("seed", &MeshShape::seed)
      .field("emissive", &MeshShape::emissive);
}

void Particles::describe(TypeInfo<Particles>& t) {
  t.field("kind", &Particles::kind)
      .field("rate", &Particles::rate)
      .field("area", &Particles::area)
      .field("followCamera", &Particles::followCamera)
      .field("color", &Particles::color);
}

}  // namespace sw
