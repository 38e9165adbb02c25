// Registers the render model's component types.
#include "platform/render/render.h"

#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_shape.h"
#include "platform/render/textured_quad.h"

namespace sw {

// Adds the camera, light, settings, shape, particle, animator and quad components to the registry
// the caller passes in, each under a string equal to its class name.
void registerRenderTypes(Registry& r) {
  r.add<Camera>("Camera");
  r.add<Light>("Light");
  r.add<RenderSettings>("RenderSettings");
  r.add<MeshShape>("MeshShape");
  r.add<Particles>("Particles");
  r.add<Animator>("Animator");
  r.add<TexturedQuad>("TexturedQuad");
}

}  // namespace sw
