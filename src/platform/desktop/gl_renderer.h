// The OpenGL 3.3 renderer: sky, flat-shaded shapes and tracks under one sun, fog and weather.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/gl_quads.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_builder.h"

namespace sw {

class SplinePath;

/// Draws the current camera's view of the loaded scenes. Needs a current GL 3.3 core context.
class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws one frame into the bound framebuffer of the given pixel size.
  void draw(Engine& engine, int width, int height);
  /// GL draw calls issued by the last draw().
  int drawCalls() const { return drawCalls_; }
  /// Vertices sent by the last draw() (the software rasteriser's per-vertex work).
  long vertices() const { return vertices_; }
  /// Forgets cached meshes (after a scene load, so memory follows the scene).
  void clearCache();

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  GpuMesh upload(const MeshData& m);
  void release(GpuMesh& g);
  struct GpuTrackChunk {
    GpuMesh detail, far;
    Vec3 centre{0, 0, 0};
    float radius = 0;
  };
  GpuMesh& meshFor(const std::string& key, const std::function<MeshData()>& build);
  std::vector<GpuTrackChunk>& trackFor(const std::string& key, const SplinePath& path);
  void drawSky(const glm::mat4& viewProj, const Vec3& sunDir, const Vec3& camPos);
  void drawParticles(Engine& engine, const glm::mat4& viewProj, const Vec3& camPos);

  unsigned meshProgram_ = 0, skyProgram_ = 0, particleProgram_ = 0;
  unsigned skyVao_ = 0, skyVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
  int skyCount_ = 0;
  std::map<std::string, GpuMesh> cache_;
  std::map<std::string, std::vector<GpuTrackChunk>> tracks_;
  std::vector<std::string> warned_;
  GlQuadPass quads_;
  int drawCalls_ = 0;
  long vertices_ = 0;
};

}  // namespace sw
