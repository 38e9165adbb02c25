// The render model's registration: cameras, lights, render settings, shapes, particles, animation.
#pragma once
#include "platform/engine/reflection.h"

namespace sw {
/// Registers Camera, Light, RenderSettings, MeshShape, Particles, Animator, TrackRibbon and
/// TexturedQuad.
void registerRenderTypes(Registry& r);
}  // namespace sw
