// OpenGL drawing of the render model: one sun, hemisphere ambient, exponential-squared fog.
#include "platform/desktop/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/gl.h"
#include "platform/desktop/gl_program.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_shape.h"
#include "platform/render/render_list.h"
#include "platform/render/sky_dome.h"
#include "platform/render/track_view.h"

namespace sw {
namespace {

// Lighting and fog run per vertex: faces are flat and small, and a software rasteriser then
// shades each pixel with one interpolation and a store.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyUp;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform float uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uEmissive;
flat out vec3 vLit;
out float vFog;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 toCam = uCamPos - w.xyz;
  // Faces are lit from the side the camera sees, so open shapes never show a black back.
  if (dot(n, toCam) < 0.0) n = -n;
  float diff = max(dot(n, -uSunDir), 0.0);
  vec3 hemi = mix(uGround, mix(uSkyHorizon, uSkyUp, 0.6), n.y * 0.5 + 0.5);
  vec3 lit = aColor * (hemi * uAmbient * 1.35 + uSunColor * diff * 0.85);
  if (uEmissive == 1) lit = aColor * 1.15;
  float d = uFogDensity * length(toCam);
  vFog = clamp(exp(-d * d), 0.0, 1.0);
  vLit = lit;
  gl_Position = uViewProj * w;
})";

const char* kMeshFs = R"(
flat in vec3 vLit;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uFogColor, vLit, vFog), 1.0); })";

// The sky is a dome around the camera with its gradient worked out per vertex.
const char* kSkyVs = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunShow;
uniform vec3 uFogColor;
uniform float uFogAmount;
uniform float uSkyFloor;
out vec3 vColor;
void main() {
  vec3 dir = normalize(aDir);
#ifndef GL_ES
  // What lies below the floor the ground covers: cut off before it is rasterised.
  gl_ClipDistance[0] = aDir.y - uSkyFloor;
#endif
  float y = dir.y;
  vec3 c = y > 0.0 ? mix(uHorizon, uZenith, sqrt(y)) : mix(uHorizon, uGround, clamp(-y * 5.0, 0.0, 1.0));
  float s = max(dot(dir, -uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  c += uSunColor * uSunShow * (s8 * s8 * 0.45 + s4 * 0.12);
  float haze = uFogAmount * (1.0 - smoothstep(0.0, 0.45, abs(y)));
  vColor = mix(c, uFogColor, haze);
  vec4 p = uViewProj * vec4(uCamPos + dir * 10.0, 1.0);
  gl_Position = p.xyww;
})";

const char* kSkyFs = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); })";

const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform float uPointSize;
uniform vec3 uCamPos;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  gl_PointSize = clamp(uPointSize / max(length(aPos - uCamPos), 0.5), 1.0, 24.0);
})";

const char* kParticleFs = R"(
uniform vec4 uColor;
uniform int uRound;
out vec4 fragColor;
void main() {
  float a = uColor.a;
  if (uRound == 1) {
    vec2 d = gl_PointCoord - vec2(0.5);
    a *= 1.0 - smoothstep(0.2, 0.5, length(d));
  }
  fragColor = vec4(uColor.rgb, a);
})";

// A scaled view comes back as one triangle over the whole window, sampled with bilinear filtering:
// a software rasteriser runs this shader path much faster than a scaling framebuffer blit.
const char* kUpscaleVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
})";

const char* kUpscaleFs = R"(
in vec2 vUv;
uniform sampler2D uView;
out vec4 fragColor;
void main() { fragColor = texture(uView, vUv); })";

GLint loc(unsigned p, const char* n) {
  return glGetUniformLocation(p, n);
}
void set3(unsigned p, const char* n, const Vec3& v) {
  glUniform3f(loc(p, n), v.x, v.y, v.z);
}
void set3(unsigned p, const char* n, const Color& c) {
  glUniform3f(loc(p, n), c.r, c.g, c.b);
}
Vec3 rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

float hashf(uint32_t i, uint32_t salt) {
  uint32_t h = i * 2654435761u ^ (salt * 2246822519u + 0x9E3779B9u);
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Beyond this many metres track stretches draw without sleepers: seen along the line from a cab
// or a chase camera they are already under a pixel deep there and only shimmer.
constexpr float kTrackDetailRange = 70;

std::string keyOf(const MeshShape& s) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s|%.3f,%.3f,%.3f|%.3f,%.3f,%.3f|%d|%d", s.shape.c_str(),
                s.size.x, s.size.y, s.size.z, s.color.r, s.color.g, s.color.b, s.style, s.seed);
  return buf;
}
}  // namespace

GlRenderer::GlRenderer() {
  software_ = isSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

// The programs and buffers of the 3D view, made for the first frame that draws one: the start's
// first frames lie under the splash's fader, and a software renderer compiles every program.
void GlRenderer::prepareView() {
  quads_.prepare();
  meshProgram_ = glProgram(kMeshVs, kMeshFs);
  skyProgram_ = glProgram(kSkyVs, kSkyFs);
  glGenVertexArrays(1, &skyVao_);
  {
    const std::vector<Vec3> dome = skyDomeTriangles();
    skyCount_ = static_cast<int>(dome.size());
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.size() * sizeof(Vec3)), dome.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
  }
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  glBindVertexArray(0);
}

float autoRenderScale(bool software, int width, int height) {
  if (!software || width <= 0 || height <= 0) return 1;
  constexpr double kBudget = 1280.0 * 720.0;
  const double pixels = static_cast<double>(width) * height;
  if (pixels <= kBudget) return 1;
  // Whole percent steps keep the view's size stable while a window is dragged a little.
  return std::max(0.25f, static_cast<float>(std::floor(std::sqrt(kBudget / pixels) * 100) / 100));
}

bool isSoftwareRenderer(const char* name) {
  if (!name) return false;
  const std::string n = name;
  for (const char* s : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (n.find(s) != std::string::npos) return true;
  return false;
}

void GlRenderer::setRenderScale(float scale) {
  renderScale_ = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 1.0f);
}

void GlRenderer::bindTarget(int width, int height) {
  viewW_ = width;
  viewH_ = height;
  viewScale_ = 1;
  if (renderScale_ >= 1) {
    releaseTarget();  // its memory goes back as soon as the view is full size again
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  viewW_ = std::max(1, static_cast<int>(std::lround(width * renderScale_)));
  viewH_ = std::max(1, static_cast<int>(std::lround(height * renderScale_)));
  if (!fbo_ || fboW_ != viewW_ || fboH_ != viewH_) {
    releaseTarget();
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &fboColor_);
    glGenRenderbuffers(1, &fboDepth_);
    glBindTexture(GL_TEXTURE_2D, fboColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, viewW_, viewH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, viewW_, viewH_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
    fboW_ = viewW_;
    fboH_ = viewH_;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Without an offscreen image the view is drawn at full size, as it always can be.
      log::warn("renderer: no offscreen image for render scale " + std::to_string(renderScale_) +
                "; drawing at full size");
      releaseTarget();
      renderScale_ = 1;
      viewW_ = width;
      viewH_ = height;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return;
    }
  }
  viewScale_ = static_cast<float>(viewW_) / static_cast<float>(std::max(1, width));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void GlRenderer::releaseTarget() {
  if (fbo_ && depthFbo_ == fbo_) depthFbo_ = ~0u;  // a new image under the same name starts afresh
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (fboColor_) glDeleteTextures(1, &fboColor_);
  if (fboDepth_) glDeleteRenderbuffers(1, &fboDepth_);
  fbo_ = fboColor_ = fboDepth_ = 0;
  fboW_ = fboH_ = 0;
}

GlRenderer::~GlRenderer() {
  releaseTarget();
  clearCache();
  if (!meshProgram_) return;  // no view was ever drawn
  glDeleteProgram(meshProgram_);
  glDeleteProgram(skyProgram_);
  if (particleProgram_) glDeleteProgram(particleProgram_);
  if (upscaleProgram_) glDeleteProgram(upscaleProgram_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleVbo_);
}

namespace {
// What the GL keeps of a mesh vertex: the normal in ten bits a component and the colour in bytes,
// 20 bytes where the builder's floats take 36. Flat faces and a byte per colour channel are what
// the picture holds anyway.
struct PackedVertex {
  Vec3 position;
  uint32_t normal;
  uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 20);

uint32_t packNormal(const Vec3& n) {
  auto bits = [](float v) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511)) & 0x3FF);
  };
  return bits(n.x) | bits(n.y) << 10 | bits(n.z) << 20;
}

bool colorsFitBytes(const MeshData& m) {
  for (const MeshVertex& v : m.vertices)
    if (glm::any(glm::lessThan(v.color, Vec3(0))) || glm::any(glm::greaterThan(v.color, Vec3(1))))
      return false;
  return true;
}

// A mesh's vertex layout: position, normal and colour at attribute locations 0, 1 and 2.
struct VertexAttrib {
  GLint size;
  GLenum type;
  GLboolean normalized;
  size_t offset;
};
constexpr VertexAttrib kPackedAttribs[3] = {
    {3, GL_FLOAT, GL_FALSE, offsetof(PackedVertex, position)},
    {4, GL_INT_2_10_10_10_REV, GL_TRUE, offsetof(PackedVertex, normal)},
    {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(PackedVertex, color)}};
constexpr VertexAttrib kFloatAttribs[3] = {{3, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, position)},
                                           {3, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, normal)},
                                           {3, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, color)}};

// Fills `vbo` with `bytes` (or leaves it for later uploads when `data` is null) and returns a
// vertex array reading it with `attribs`.
GLuint makeVertexArray(GLuint vbo, size_t bytes, const void* data, size_t stride,
                       const VertexAttrib (&attribs)[3]) {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  for (GLuint i = 0; i < 3; ++i) {
    const VertexAttrib& a = attribs[i];
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, a.size, a.type, a.normalized, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(a.offset));
  }
  glBindVertexArray(0);
  return vao;
}
}  // namespace

GlRenderer::GpuMesh GlRenderer::upload(const MeshData& m) {
  GpuMesh g;
  g.count = static_cast<int>(m.vertices.size());
  if (!g.count) return g;
  if (colorsFitBytes(m)) {
    std::vector<PackedVertex> packed;
    packed.reserve(m.vertices.size());
    for (const MeshVertex& v : m.vertices) {
      PackedVertex p{v.position, packNormal(v.normal), {}};
      for (int c = 0; c < 3; ++c) p.color[c] = static_cast<uint8_t>(std::lround(v.color[c] * 255));
      p.color[3] = 255;
      packed.push_back(p);
    }
    const size_t n = packed.size();
    size_t at = RangeAllocator::npos;
    for (size_t i = 0; i < pages_.size() && at == RangeAllocator::npos; ++i)
      if ((at = pages_[i].ranges.allocate(n)) != RangeAllocator::npos) g.page = static_cast<int>(i);
    if (at == RangeAllocator::npos) {
      // About a megabyte a page: a level's scenery fits in a few, a huge mesh gets one its size.
      constexpr size_t kPageVertices = 1 << 16;
      VertexPage page{0, 0, RangeAllocator(std::max(kPageVertices, n))};
      glGenBuffers(1, &page.vbo);
      page.vao = makeVertexArray(page.vbo, page.ranges.capacity() * sizeof(PackedVertex), nullptr,
                                 sizeof(PackedVertex), kPackedAttribs);
      at = page.ranges.allocate(n);
      g.page = static_cast<int>(pages_.size());
      pages_.push_back(std::move(page));
    }
    const VertexPage& page = pages_[static_cast<size_t>(g.page)];
    g.vao = page.vao;
    g.first = static_cast<int>(at);
    glBindBuffer(GL_ARRAY_BUFFER, page.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(PackedVertex)),
                    static_cast<GLsizeiptr>(n * sizeof(PackedVertex)), packed.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return g;
  }
  // A colour over 1 (or below 0) keeps its floats, so it lights as it always did.
  glGenBuffers(1, &g.vbo);
  g.vao = makeVertexArray(g.vbo, m.vertices.size() * sizeof(MeshVertex), m.vertices.data(),
                          sizeof(MeshVertex), kFloatAttribs);
  return g;
}

void GlRenderer::release(GpuMesh& g) {
  if (g.page >= 0) {
    pages_[static_cast<size_t>(g.page)].ranges.release(static_cast<size_t>(g.first),
                                                       static_cast<size_t>(g.count));
  } else {
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
  }
  g = {};
}

void GlRenderer::clearCache() {
  quads_.clearCache();
  for (auto& [k, g] : cache_) release(g);
  cache_.clear();
  for (auto* cache : {&tracks_, &rails_}) {
    for (auto& [k, track] : *cache)
      for (GpuTrackChunk& c : track.chunks) {
        release(c.detail);
        release(c.far);
      }
    cache->clear();
  }
  for (VertexPage& p : pages_) {
    glDeleteBuffers(1, &p.vbo);
    glDeleteVertexArrays(1, &p.vao);
  }
  pages_.clear();
}

GlRenderer::GpuTrack GlRenderer::uploadTrack(std::vector<TrackSample> samples) {
  GpuTrack out;
  for (TrackChunk& c : buildTrackChunks(samples, TrackLook{})) {
    GpuTrackChunk g{{}, upload(c.far), std::move(c)};
    g.part.detail = {};
    g.part.far = {};
    out.chunks.push_back(std::move(g));
  }
  out.samples = std::move(samples);
  return out;
}

GlRenderer::GpuMesh& GlRenderer::detailOf(GpuTrack& track, GpuTrackChunk& chunk) {
  if (!chunk.detail.vao)
    chunk.detail = upload(buildTrackDetail(track.samples, TrackLook{}, chunk.part));
  return chunk.detail;
}

GlRenderer::GpuTrack& GlRenderer::trackFor(const std::string& key, const SplinePath& path) {
  auto it = tracks_.find(key);
  if (it != tracks_.end()) return it->second;
  return tracks_[key] = uploadTrack(sampleTrack(path));
}

GlRenderer::GpuTrack& GlRenderer::railsFor(const std::string& key, const Vec3& size) {
  auto it = rails_.find(key);
  if (it != rails_.end()) return it->second;
  // The same straight track the shape's mesh is, sampled every few metres so that it cuts into
  // stretches: seen from far off, most of a long line is culled or drawn without its sleepers.
  const int steps = std::max(1, static_cast<int>(std::ceil(size.z / 10)));
  std::vector<TrackSample> samples;
  for (int i = 0; i <= steps; ++i)
    samples.push_back({Vec3(0, 0, size.z * (static_cast<float>(i) / steps - 0.5f)), Vec3(0, 0, 1)});
  return rails_[key] = uploadTrack(std::move(samples));
}

GlRenderer::GpuMesh& GlRenderer::meshFor(const std::string& key,
                                         const std::function<MeshData()>& build) {
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  return cache_[key] = upload(build());
}

void GlRenderer::drawSky(const glm::mat4& viewProj, const Vec3& sunDir, const Vec3& camPos,
                         float drop) {
  const SceneLook& look = RenderSettings::current;
  const SkyPreset sky = RenderSettings::sky(look.skybox);
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(loc(skyProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  set3(skyProgram_, "uCamPos", camPos);
  set3(skyProgram_, "uZenith", sky.zenith);
  set3(skyProgram_, "uHorizon", sky.horizon);
  set3(skyProgram_, "uGround", sky.ground);
  set3(skyProgram_, "uSunDir", sunDir);
  set3(skyProgram_, "uSunColor", sky.sunTint);
  glUniform1f(loc(skyProgram_, "uSunShow"), look.skybox == "overcast" ? 0.0f : 1.0f);
  set3(skyProgram_, "uFogColor", look.fogColor);
  glUniform1f(loc(skyProgram_, "uFogAmount"),
              look.fog ? std::clamp(look.fogDensity * 250.0f, 0.3f, 0.95f) : 0.0f);
  // Drawn after the scene at the far plane, so only pixels nothing covers pay for the sky.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(nearerOrEqual_);
  // Without clears every pixel must leave this frame's far end (the middle of the range) in the
  // depth buffer, sky pixels too, or the next frame's half would find it nearer than its sky.
  glDepthMask(software_ ? GL_TRUE : GL_FALSE);
  glBindVertexArray(skyVao_);
  // The rings under the ground's cover are left out: the ground already owns those pixels. The
  // last ring kept reaches up to a ring's height below the ground's edge, a band across the whole
  // view that would all be refused, so a plane a little under that edge cuts it off. (GL ES has no
  // clip planes; its hardware pays nothing much for the band.)
  glUniform1f(loc(skyProgram_, "uSkyFloor"), -std::sin(drop) - 0.01f);
#if !SW_GLES
  const bool cut = drop < 1.5f;
  if (cut) glEnable(GL_CLIP_DISTANCE0);
#endif
  glDrawArrays(GL_TRIANGLES, 0, std::min(skyCount_, skyRingsFor(drop) * kSkySides * 6));
#if !SW_GLES
  if (cut) glDisable(GL_CLIP_DISTANCE0);
#endif
  ++drawCalls_;
  glDepthMask(GL_TRUE);
  glDepthFunc(nearer_);
}

void GlRenderer::uploadParticles(const std::vector<Vec3>& points) {
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(Vec3)),
               points.data(), GL_STREAM_DRAW);
}

void GlRenderer::drawParticles(Engine& engine, const glm::mat4& viewProj, const Vec3& camPos) {
  std::vector<Particles*> effects;
  for (Particles* p : engine.service<RenderList>().particles())
    if (p) effects.push_back(p);
  if (effects.empty()) return;
  // Compiled on first use: most scenes have no weather, and the first frame need not wait.
  if (!particleProgram_) particleProgram_ = glProgram(kParticleVs, kParticleFs);
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(loc(particleProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  set3(particleProgram_, "uCamPos", camPos);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  enableShaderPointSize();
  glDepthMask(GL_FALSE);
  glBindVertexArray(particleVao_);
  const float t = static_cast<float>(engine.clock().time);
  std::vector<Vec3> pts;
  for (Particles* p : effects) {
    const bool rain = p->kind == "rain", snow = p->kind == "snow";
    const Vec3 area = glm::max(p->area, Vec3(1));
    const Vec3 centre = p->followCamera ? camPos : p->object().position();
    const int n = std::clamp(static_cast<int>((rain   ? 2200
                                               : snow ? 1600
                                                      : 2000) *
                                              p->rate),
                             0, 20000);
    Vec3 vel = rain   ? Vec3(0.6f, -16, 0.3f)
               : snow ? Vec3(0.3f, -1.4f, 0.2f)
                      : Vec3(7.5f, -0.4f, 2.0f);
    pts.clear();
    pts.reserve(rain ? n * 2 : n);
    for (int i = 0; i < n; ++i) {
      Vec3 base(hashf(i, 1) * area.x, hashf(i, 2) * area.y, hashf(i, 3) * area.z);
      Vec3 v = vel * (0.8f + 0.4f * hashf(i, 4));
      Vec3 pos = base + v * t;
      if (snow) pos.x += std::sin(t * 1.3f + i) * 0.6f;
      // Wrap into a box around the centre, anchored to the world so particles do not swim with it.
      Vec3 rel = pos - centre + area * 0.5f;
      rel = rel - area * glm::floor(rel / area) - area * 0.5f;
      const Vec3 w = centre + rel;
      pts.push_back(w);
      if (rain) pts.push_back(w - v * 0.045f);
    }
    uploadParticles(pts);
    const Color tint = p->color;
    const Vec3 base = rain   ? Vec3(0.78f, 0.82f, 0.92f)
                      : snow ? Vec3(1, 1, 1)
                             : Vec3(0.86f, 0.74f, 0.52f);
    const float alpha = (rain ? 0.55f : snow ? 0.9f : 0.55f) * tint.a;
    glUniform4f(loc(particleProgram_, "uColor"), base.x * tint.r, base.y * tint.g, base.z * tint.b,
                alpha);
    glUniform1i(loc(particleProgram_, "uRound"), rain ? 0 : 1);
    // Point sizes are in pixels of the view: a scaled view draws them as large on screen.
    glUniform1f(loc(particleProgram_, "uPointSize"), (snow ? 60.0f : 90.0f) * viewScale_);
    glDrawArrays(rain ? GL_LINES : GL_POINTS, 0, static_cast<GLsizei>(pts.size()));
    ++drawCalls_;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::draw(Engine& engine, int width, int height, const Color* cover) {
  drawCalls_ = 0;
  vertices_ = 0;
  Camera* cam = Camera::current();
  // Menus without a camera show their UI over the clear colour; under a cover nothing of the
  // view shows, and a software rasteriser would shade every pixel of it for nothing.
  if (!cam || cover) {
    viewW_ = width;
    viewH_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (cover)
      glClearColor(cover->r, cover->g, cover->b, 1);
    else
      glClearColor(0.5f, 0.6f, 0.7f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    depthFbo_ = ~0u;  // cleared to the far end of the whole range: not a half's
    return;
  }
  if (!meshProgram_) prepareView();
  bindTarget(width, height);
  drawView(engine, *cam);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  if (viewW_ != width || viewH_ != height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (!upscaleProgram_) upscaleProgram_ = glProgram(kUpscaleVs, kUpscaleFs);
    glUseProgram(upscaleProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fboColor_);
    glUniform1i(loc(upscaleProgram_, "uView"), 0);
    glBindVertexArray(skyVao_);  // any VAO: the triangle comes from gl_VertexID
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    ++drawCalls_;
  }
}

unsigned GlRenderer::beginDepth() {
  const unsigned fbo = fbo_ && renderScale_ < 1 ? fbo_ : 0;
  if (!software_) {
    depthFbo_ = ~0u;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthRange(0, 1);
    nearer_ = GL_LESS;
    nearerOrEqual_ = GL_LEQUAL;
    return nearer_;
  }
  // A software rasteriser writes every byte of a clear, where graphics hardware clears for free.
  // So the colour is left to the sky, which covers every pixel nothing else does, and the depth
  // buffer is cleared only when it is new to the view: frames take turns with the two halves of
  // the depth range, the near half counting up and the far half counting down, so whatever the
  // last frame left is always farther than anything this frame draws, and the sky (at the far
  // end of each half, which is the middle) passes there too.
  if (fbo != depthFbo_ || viewW_ != depthW_ || viewH_ != depthH_) {
    glClearDepth(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    depthFbo_ = fbo;
    depthW_ = viewW_;
    depthH_ = viewH_;
    depthFlipped_ = true;  // so that this frame takes the near half, which 1 is beyond
  }
  depthFlipped_ = !depthFlipped_;
  glDepthRange(depthFlipped_ ? 1 : 0, 0.5);
  nearer_ = depthFlipped_ ? GL_GREATER : GL_LESS;
  nearerOrEqual_ = depthFlipped_ ? GL_GEQUAL : GL_LEQUAL;
  return nearer_;
}

void GlRenderer::drawView(Engine& engine, Camera& camera) {
  const int width = viewW_, height = viewH_;
  glViewport(0, 0, width, height);
  glClearColor(0.5f, 0.6f, 0.7f, 1);
  const unsigned nearer = beginDepth();
  Camera* cam = &camera;

  const float aspect = height > 0 ? static_cast<float>(width) / height : 1;
  const glm::mat4 view = cam->viewMatrix(), proj = cam->projectionMatrix(aspect), vp = proj * view;
  const Vec3 camPos = cam->object().position();
  const SceneLook& look = RenderSettings::current;
  const SkyPreset sky = RenderSettings::sky(look.skybox);

  Vec3 sunDir = glm::normalize(Vec3(-0.35f, -0.8f, 0.45f));
  Vec3 sunColor = rgb(sky.sunTint);
  if (Light* l = Light::sun()) {
    sunDir = glm::normalize(l->object().forward());
    sunColor = rgb(sky.sunTint) * rgb(l->color) * std::max(0.0f, l->intensity);
  }

  // Without scene fog a light haze toward the horizon still gives the distance depth.
  const Vec3 fogColor = look.fog ? rgb(look.fogColor) : rgb(sky.horizon);
  const float fogDensity = look.fog ? std::max(0.0f, look.fogDensity) : 0.0009f;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(nearer);
  // Back faces are culled: every shape is wound outward (open ones toward where they are seen
  // from), and the left-handed world turns that outward winding clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glUseProgram(meshProgram_);
  const unsigned p = meshProgram_;
  glUniformMatrix4fv(loc(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
  set3(p, "uSunDir", sunDir);
  set3(p, "uSunColor", sunColor);
  set3(p, "uSkyUp", sky.zenith);
  set3(p, "uSkyHorizon", sky.horizon);
  set3(p, "uGround", sky.ground);
  glUniform1f(loc(p, "uAmbient"), sky.ambient);
  set3(p, "uCamPos", camPos);
  set3(p, "uFogColor", fogColor);
  glUniform1f(loc(p, "uFogDensity"), fogDensity);
  const GLint uModel = loc(p, "uModel"), uNormal = loc(p, "uNormalMat"),
              uEmissive = loc(p, "uEmissive");

  unsigned boundVao = 0;
  auto drawMesh = [&](const GpuMesh& g, const glm::mat4& model, bool emissive) {
    if (!g.count) return;
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
    glUniform1i(uEmissive, emissive ? 1 : 0);
    if (g.vao != boundVao) glBindVertexArray(boundVao = g.vao);
    glDrawArrays(GL_TRIANGLES, g.first, g.count);
    ++drawCalls_;
    vertices_ += g.count;
  };

  // Frustum test by bounding sphere keeps long tracks of scenery cheap on software GL.
  auto visible = [&](const Vec3& centre, float radius) {
    const glm::vec4 c = vp * glm::vec4(centre, 1);
    if (c.w < -radius) return false;
    const float w = std::max(c.w, 0.001f) + radius * 2.0f;
    return c.x > -w && c.x < w && c.y > -w && c.y < w;
  };

  // Near shapes first: the depth test then rejects most hidden pixels before they are shaded.
  // Shapes whose bounds hold the camera all lie at no distance; of those the smaller go first,
  // so the car the camera rides on is drawn before the tunnel around it or the track under it.
  struct Item {
    float dist;
    float radius;
    GpuMesh* mesh;
    glm::mat4 model;
    bool emissive;
  };
  std::vector<Item> items;
  std::vector<GroundField> grounds;
  // Near stretches of track draw their detail, built when they come near and let go well past
  // (so memory holds the detail of a few stretches, not of every line in the level).
  auto addTrackItem = [&](GpuTrack& track, GpuTrackChunk& c, const glm::mat4& model,
                          const Vec3& centre, float radius) {
    const float d = glm::distance(centre, camPos) - radius;
    if (d > 2 * kTrackDetailRange && c.detail.vao) release(c.detail);
    if (!visible(centre, radius)) return;
    items.push_back(
        {d, radius, d > kTrackDetailRange ? &c.far : &detailOf(track, c), model, false});
  };
  for (MeshShape* s : engine.service<RenderList>().shapes()) {
    if (!s) continue;
    const SceneObject& o = s->object();
    const glm::mat4 model = o.localToWorld();
    const Vec3 sc = o.lossyScale();
    const float radius = glm::length(s->size * sc) * 0.75f + 1;
    const Vec3 centre(model * glm::vec4(0, s->size.y * 0.5f, 0, 1));
    if (!visible(centre, radius)) continue;
    const MeshShape& shape = *s;
    if (shape.shape == "rails") {
      GpuTrack& rails = railsFor(keyOf(shape), shape.size);
      const float scale = std::max({sc.x, sc.y, sc.z});
      for (GpuTrackChunk& c : rails.chunks)
        addTrackItem(rails, c, model, Vec3(model * glm::vec4(c.part.centre, 1)),
                     c.part.radius * scale);
      continue;
    }
    if (shape.shape == "ground") {
      GroundField f;
      if (groundFieldOf(model, shape.size, f)) grounds.push_back(f);
    }
    GpuMesh& g = meshFor(keyOf(shape), [&] {
      return buildShape(shape.shape, shape.size, rgb(shape.color), shape.style, shape.seed);
    });
    // Huge shapes (ground, hills) go last whatever their centre says.
    items.push_back({glm::distance(centre, camPos) - radius + (radius > 150 ? 1e6f : 0.0f), radius,
                     &g, model, shape.emissive});
  }
  // Track goes in stretches: those off screen are skipped, and far ones drop the sleepers, which
  // at that range are under a pixel and only shimmer.
  for (const TrackView& t : collectTracks(engine)) {
    GpuTrack& track = trackFor(t.key, *t.path);
    for (GpuTrackChunk& c : track.chunks)
      addTrackItem(track, c, glm::mat4(1), c.part.centre, c.part.radius);
  }
  for (Item& it : items) it.dist = std::max(it.dist, 0.0f);
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.dist != b.dist ? a.dist < b.dist : a.radius < b.radius;
  });
  for (const Item& it : items) drawMesh(*it.mesh, it.model, it.emissive);
  // A software rasteriser's threads start on the solid scene while this one sets up the rest.
  if (software_) glFlush();

  glDisable(GL_CULL_FACE);
  drawSky(vp, sunDir, camPos, skyDropSeen(camPos, cam->farClipPlane, grounds));
  drawCalls_ += quads_.draw(engine, vp, camPos);
  drawParticles(engine, vp, camPos);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthRange(0, 1);
}

}  // namespace sw
