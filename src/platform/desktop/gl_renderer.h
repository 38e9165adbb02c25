// The OpenGL 3.3 renderer: sky, flat-shaded shapes and tracks under one sun, fog and weather.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/gl_quads.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/range_allocator.h"

namespace sw {

class Camera;
class SplinePath;

/// The render scale a renderer picks by itself: full size on graphics hardware; on a software
/// rasteriser, where every pixel costs CPU time, about a 1280×720 view's pixels at most.
float autoRenderScale(bool softwareRenderer, int width, int height);
/// True when the GL renderer string names a software rasteriser (llvmpipe, softpipe, swrast).
bool isSoftwareRenderer(const char* glRendererName);

/// Draws the current camera's view of the loaded scenes. Needs a current GL 3.3 core context.
class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws one frame into the default framebuffer of the given pixel size. A view under a
  /// `cover`, an opaque layer of the UI over the whole window (a fader at its darkest), is left
  /// undrawn: the framebuffer is only cleared, to the cover's colour, which is all that shows.
  void draw(Engine& engine, int width, int height, const Color* cover = nullptr);
  /// The share of each axis the 3D view is drawn at (0.25 to 1). Below 1 the view goes to an
  /// offscreen image that is scaled up into the window; what is drawn after (the UI) stays sharp.
  void setRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  /// The pixel size the last draw() rendered the 3D view at.
  int viewWidth() const { return viewW_; }
  int viewHeight() const { return viewH_; }
  /// GL draw calls issued by the last draw().
  int drawCalls() const { return drawCalls_; }
  /// Vertices sent by the last draw() (the software rasteriser's per-vertex work).
  long vertices() const { return vertices_; }
  /// Forgets cached meshes (after a scene load, so memory follows the scene).
  void clearCache();

 private:
  // A mesh in the GL: a range of a shared vertex page (page >= 0), or a buffer of its own.
  struct GpuMesh {
    unsigned vao = 0, vbo = 0;
    int first = 0, count = 0;
    int page = -1;
  };
  // Meshes share big vertex buffers so that drawing one after another does not switch vertex
  // arrays, which a software rasteriser revalidates at several times the cost of a small draw.
  struct VertexPage {
    unsigned vao = 0, vbo = 0;
    RangeAllocator ranges;
  };
  GpuMesh upload(const MeshData& m);
  void release(GpuMesh& g);
  struct GpuTrackChunk {
    GpuMesh detail, far;  // the detail only while the chunk is near
    TrackChunk part;      // where it lies and the samples it spans (its meshes let go)
  };
  struct GpuTrack {
    std::vector<TrackSample> samples;  // what near chunks build their detail from
    std::vector<GpuTrackChunk> chunks;
  };
  GpuMesh& meshFor(const std::string& key, const std::function<MeshData()>& build);
  GpuTrack& trackFor(const std::string& key, const SplinePath& path);
  /// A "rails" shape in its own space, cut into stretches like a track path.
  GpuTrack& railsFor(const std::string& key, const Vec3& size);
  GpuTrack uploadTrack(std::vector<TrackSample> samples);
  GpuMesh& detailOf(GpuTrack& track, GpuTrackChunk& chunk);
  void prepareView();
  /// Starts the view's depth buffer for this frame; returns the depth test that passes nearer.
  unsigned beginDepth();
  void drawSky(const glm::mat4& viewProj, const Vec3& sunDir, const Vec3& camPos, float drop);
  void drawParticles(Engine& engine, const glm::mat4& viewProj, const Vec3& camPos);
  // A function of its own so a heap profile tells the driver's copy of the points from what it
  // keeps for the draws.
  [[gnu::noinline]] void uploadParticles(const std::vector<Vec3>& points);

  void bindTarget(int width, int height);
  void drawView(Engine& engine, Camera& camera);
  float viewScale_ = 1;  // view pixels per window pixel in the last draw()
  void releaseTarget();

  // A software rasteriser pays a full write for every clear (see beginDepth).
  bool software_ = false;
  // The target whose depth buffer the last frame used, and that frame's half of the depth range.
  unsigned depthFbo_ = ~0u;
  int depthW_ = 0, depthH_ = 0;
  bool depthFlipped_ = false;
  unsigned nearer_ = 0, nearerOrEqual_ = 0;  // the depth tests of this frame's half

  float renderScale_ = 1;
  int viewW_ = 0, viewH_ = 0;
  // The offscreen image of a scaled view: a colour texture and a depth buffer.
  unsigned fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
  int fboW_ = 0, fboH_ = 0;
  unsigned meshProgram_ = 0, skyProgram_ = 0, particleProgram_ = 0, upscaleProgram_ = 0;
  unsigned skyVao_ = 0, skyVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
  int skyCount_ = 0;
  std::map<std::string, GpuMesh> cache_;
  std::vector<VertexPage> pages_;
  std::map<std::string, GpuTrack> tracks_, rails_;
  std::vector<std::string> warned_;
  GlQuadPass quads_;
  int drawCalls_ = 0;
  long vertices_ = 0;
};

}  // namespace sw
