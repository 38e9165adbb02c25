// The OpenGL pass for textured quads: generated textures uploaded once, quads blended after the
// sky.
#pragma once
#include <future>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/texture_synth.h"

namespace sw {

/// Draws every active TexturedQuad of the loaded scenes. Needs a current GL 3.3 core context.
class GlQuadPass {
 public:
  GlQuadPass() = default;
  ~GlQuadPass();
  GlQuadPass(const GlQuadPass&) = delete;
  GlQuadPass& operator=(const GlQuadPass&) = delete;

  /// Compiles the program and starts making the generated images on workers; the first draw
  /// does it when nothing did before.
  void prepare();
  /// Draws the quads far to near over what is in the framebuffer; returns the draw calls made.
  int draw(Engine& engine, const glm::mat4& viewProj, const Vec3& camPos);
  /// Forgets the uploaded textures (after a scene load); the generated images are kept.
  void clearCache();

 private:
  unsigned textureFor(const std::string& name);
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  std::map<std::string, unsigned> textures_;
  // Every generated image, made once on a worker from the first frame that draws a view: the
  // frames after it and scene loads do not wait for the noise (the images are the same on every
  // run).
  std::map<std::string, std::shared_future<std::optional<TextureImage>>, std::less<>> images_;
};

}  // namespace sw
