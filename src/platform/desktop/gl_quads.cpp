// Textured quads: unlit, double-sided, alpha-blended, texture offset wrapped before it reaches GL.
#include "platform/desktop/gl_quads.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

#include "platform/desktop/gl.h"
#include "platform/desktop/gl_program.h"
#include "platform/engine/portable.h"
#include "platform/render/render_list.h"
#include "platform/render/texture_synth.h"
#include "platform/render/textured_quad.h"

namespace sw {
namespace {

// The corners run from -0.5 to 0.5, so the quad is centred on its object and lies flat in its
// local XZ plane, with size.y along Z. vBase moves them to 0..1 across the quad.
const char* kQuadVs = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uSize;
out vec2 vBase;
void main() {
  vBase = aCorner + vec2(0.5);
  gl_Position = uViewProj * uModel * vec4(aCorner.x * uSize.x, 0.0, aCorner.y * uSize.y, 1.0);
})";

// The fade is measured in vBase, before scale and offset, so it follows the quad's border and not
// each texture repeat. With uEdgeFade 0.2, a point 0.1 from the border gets smoothstep of 0.5,
// half its alpha. The test for zero also avoids a division by it.
const char* kQuadFs = R"(
in vec2 vBase;
uniform sampler2D uTex;
uniform vec2 uScale;
uniform vec2 uOffset;
uniform vec4 uColor;
uniform float uEdgeFade;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vBase * uScale + uOffset) * uColor;
  if (uEdgeFade > 0.0) {
    vec2 e = min(vBase, 1.0 - vBase) / uEdgeFade;
    c.a *= smoothstep(0.0, 1.0, min(e.x, e.y));
  }
  fragColor = c;
})";

// Each level is the box average of the one above, made here: the driver's own mipmap generation
// draws every level through shaders, and on a software renderer compiling those costs the first
// frame a tenth of a second.
void uploadMipmaps(int w, int h, const uint8_t* rgba) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  std::vector<uint8_t> above(rgba, rgba + static_cast<size_t>(w) * h * 4), below;
  // Runs down to 1x1, since the mipmapped filter needs the full chain: 8x2 gives 4x1, 2x1 and 1x1.
  for (int level = 1; w > 1 || h > 1; ++level) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    below.assign(static_cast<size_t>(nw) * nh * 4, 0);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // The clamps matter once a side has shrunk to 1: both samples then read index 0 instead of
        // running past the row.
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        auto px = [&](int xx, int yy) { return &above[(static_cast<size_t>(yy) * w + xx) * 4]; };
        // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, where plain division gives
        // 1.
        for (int c = 0; c < 4; ++c)
          below[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>(
              (px(x0, y0)[c] + px(x1, y0)[c] + px(x0, y1)[c] + px(x1, y1)[c] + 2) / 4);
      }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 below.data());
    // This level becomes the next one's source, so w and h must change with it: px indexes by w.
    above.swap(below);
    w = nw;
    h = nh;
  }
}

// Leaves the new texture bound on the active unit; the caller has to delete it.
unsigned upload(int w, int h, const uint8_t* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  uploadMipmaps(w, h, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return t;
}

// Offsets grow with the clock; only their fraction matters to a repeating texture, and a small
// number keeps the sampler's precision.
float wrap(float v) {
  // 2.25 becomes 0.25 and -0.25 becomes 0.75, the same spot under GL_REPEAT.
  return v - std::floor(v);
}

}  // namespace

void GlQuadPass::prepare() {
  if (program_) return;
  // Images start before the shaders compile, so workers run meanwhile. Without workers each is
  // made at its first get(), on the drawing thread. The task keeps only a view of the name, whose
  // characters must outlive it. Sharing the future lets get() be called again after clearCache().
  for (std::string_view name : textureNames())
    images_[std::string(name)] =
        std::async(workerThreads() ? std::launch::async : std::launch::deferred, [name] {
          return generateTexture(name);
        }).share();
  program_ = glProgram(kQuadVs, kQuadFs);
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                           -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = upload(1, 1, white);
}

// Needs the GL context still current. Destroying images_ afterwards waits for any worker still
// running.
GlQuadPass::~GlQuadPass() {
  clearCache();
  if (!program_) return;
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void GlQuadPass::clearCache() {
  for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
  textures_.clear();
}

// Blocks until the worker is done if the image is not ready yet.
unsigned GlQuadPass::textureFor(const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  const auto made = images_.find(name);
  const std::optional<TextureImage> unknown;
  const std::optional<TextureImage>& img = made != images_.end() ? made->second.get() : unknown;
  // An unknown name was logged by the component; its quad shows the plain colour.
  const unsigned t = img ? upload(img->width, img->height, img->rgba.data()) : white_;
  // white_ stays out of the map, or clearCache() would delete it while later quads still need it.
  if (img) textures_[name] = t;
  return t;
}

int GlQuadPass::draw(Engine& engine, const glm::mat4& viewProj, const Vec3& camPos) {
  prepare();
  std::vector<std::pair<float, TexturedQuad*>> quads;
  for (TexturedQuad* q : engine.service<RenderList>().quads())
    if (q && q->color.a > 0) quads.emplace_back(glm::distance(q->object().position(), camPos), q);
  if (quads.empty()) return 0;
  // Far to near, so nearer layers blend over farther ones.
  std::sort(quads.begin(), quads.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE,
                     glm::value_ptr(viewProj));
  glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
  const GLint uModel = glGetUniformLocation(program_, "uModel"),
              uSize = glGetUniformLocation(program_, "uSize"),
              uScale = glGetUniformLocation(program_, "uScale"),
              uOffset = glGetUniformLocation(program_, "uOffset"),
              uColor = glGetUniformLocation(program_, "uColor"),
              uEdge = glGetUniformLocation(program_, "uEdgeFade");
  // The depth comparison is left as the renderer set it, because it can flip from frame to frame
  // with the depth range.
  glEnable(GL_DEPTH_TEST);
  // Quads are tested against the scene but write no depth, so they cannot hide each other or the
  // particles drawn later.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  int calls = 0;
  for (const auto& [dist, q] : quads) {
    // A first use uploads here, in mid-draw, which relies on unit 0 being active.
    glBindTexture(GL_TEXTURE_2D, textureFor(q->mainTexture));
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(q->object().localToWorld()));
    glUniform2f(uSize, q->size.x, q->size.y);
    glUniform2f(uScale, q->mainTextureScale.x, q->mainTextureScale.y);
    glUniform2f(uOffset, wrap(q->mainTextureOffset.x), wrap(q->mainTextureOffset.y));
    glUniform4f(uColor, q->color.r, q->color.g, q->color.b, q->color.a);
    // At 0.5 the fades from opposite edges meet in the middle; more would leave no point at full
    // alpha.
    glUniform1f(uEdge, std::clamp(q->edgeFade, 0.0f, 0.5f));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++calls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Depth writes must come back on, since glClear leaves the depth buffer untouched while they are
  // masked.
  glDepthMask(GL_TRUE);
  return calls;
}

}  // namespace sw
