// The UI drawn as ImGui's own backend would draw it, pixel for pixel, at less cost on a software
// rasteriser: most of the HUD is flat fills, and a fill sampling the atlas's white texel pays
// for a texture read on every pixel it covers. Fills go to a program without one; glyphs and
// images keep theirs. Stretches of one kind are pulled together only past stretches of the
// other kind they do not touch, so whatever overlaps is still drawn in the order it was given.
// Drawing the opaque fills first instead, before the 3D view at depths nearer than it, so that the
// rasteriser rejects the view under buttons and dials, gains nothing on Mesa's llvmpipe (the same
// work to 0.3 % with one rasteriser thread, within the noise with two): it has no coarse depth
// test, a rejected pixel still costs its block's coverage, interpolation and depth test, and the
// view's flat shaders cost little more than that. The UI's time is in its pixels (clipped to one
// pixel it costs a tenth as much): about three fifths in fills, two in glyphs and images.
#include "platform/desktop/ui_drawer.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/desktop/gl.h"
#include "platform/desktop/gl_program.h"

namespace sw {
namespace {

const char* kUiVs = R"(
layout(location = 0) in vec2 Position;
layout(location = 1) in vec2 UV;
layout(location = 2) in vec4 Color;
uniform mat4 ProjMtx;
out vec2 Frag_UV;
out vec4 Frag_Color;
void main() {
  Frag_UV = UV;
  Frag_Color = Color;
  gl_Position = ProjMtx * vec4(Position.xy, 0, 1);
})";

const char* kTexturedFs = R"(
uniform sampler2D Texture;
in vec2 Frag_UV;
in vec4 Frag_Color;
out vec4 Out_Color;
void main() { Out_Color = Frag_Color * texture(Texture, Frag_UV.st); })";

// The atlas's white texel reads as exactly 1, so the colour alone is the same pixel.
const char* kFillVs = R"(
layout(location = 0) in vec2 Position;
layout(location = 2) in vec4 Color;
uniform mat4 ProjMtx;
out vec4 Frag_Color;
void main() {
  Frag_Color = Color;
  gl_Position = ProjMtx * vec4(Position.xy, 0, 1);
})";

const char* kFillFs = R"(
in vec4 Frag_Color;
out vec4 Out_Color;
void main() { Out_Color = Frag_Color; })";

bool touches(const UiTriangle& a, const UiTriangle& b) {
  // A pixel to spare: two stretches closer than that may share a pixel's edge.
  return a.x0 < b.x1 + 1 && b.x0 < a.x1 + 1 && a.y0 < b.y1 + 1 && b.y0 < a.y1 + 1;
}

struct Group {
  UiRunKind kind;
  std::vector<UiTriangle> boxes;                    // one a run that joined it
  std::vector<std::pair<unsigned, unsigned>> runs;  // first triangle, count
};
}  // namespace

static_assert(sizeof(ImDrawIdx) == sizeof(unsigned short), "the UI's indices are 16-bit");

void regroupUiTriangles(const std::vector<UiTriangle>& triangles, std::vector<unsigned>& order,
                        std::vector<UiBatch>& batches) {
  std::vector<Group> groups;
  for (unsigned t = 0; t < triangles.size();) {
    // A run: the triangles of one kind that follow each other, and the box around them.
    UiTriangle box = triangles[t];
    unsigned end = t + 1;
    for (; end < triangles.size() && triangles[end].kind == box.kind; ++end) {
      box.x0 = std::min(box.x0, triangles[end].x0);
      box.y0 = std::min(box.y0, triangles[end].y0);
      box.x1 = std::max(box.x1, triangles[end].x1);
      box.y1 = std::max(box.y1, triangles[end].y1);
    }
    // The last group of this kind; every group after it is of the other kind.
    size_t j = groups.size();
    while (j > 0 && groups[j - 1].kind != box.kind) --j;
    bool joins = j > 0;
    for (size_t g = j; joins && g < groups.size(); ++g)
      for (const UiTriangle& other : groups[g].boxes)
        if (touches(other, box)) {
          joins = false;
          break;
        }
    if (!joins) {
      groups.push_back({box.kind, {}, {}});
      j = groups.size();
    }
    groups[j - 1].boxes.push_back(box);
    groups[j - 1].runs.push_back({t, end - t});
    t = end;
  }
  for (const Group& g : groups) {
    UiBatch b{g.kind, static_cast<unsigned>(order.size()), 0};
    for (auto [first, count] : g.runs)
      for (unsigned i = 0; i < count; ++i) order.push_back(first + i);
    b.count = static_cast<unsigned>(order.size()) - b.first;
    batches.push_back(b);
  }
}

UiDrawer::~UiDrawer() {
  if (fill_) glDeleteProgram(fill_);
  if (textured_) glDeleteProgram(textured_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

void UiDrawer::create() {
  fill_ = glProgram(kFillVs, kFillFs);
  textured_ = glProgram(kUiVs, kTexturedFs);
  fillProj_ = glGetUniformLocation(fill_, "ProjMtx");
  texturedProj_ = glGetUniformLocation(textured_, "ProjMtx");
  texturedTex_ = glGetUniformLocation(textured_, "Texture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, col)));
  glBindVertexArray(0);
}

void UiDrawer::upload(const ImDrawList& list) {
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)),
               list.VtxBuffer.Data, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices_.size() * sizeof(ImDrawIdx)), indices_.data(),
               GL_STREAM_DRAW);
}

void UiDrawer::draw(ImDrawData& data) {
  const int fbW = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int fbH = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  if (fbW <= 0 || fbH <= 0) return;
  if (!fill_) create();
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, fbW, fbH);
  const float L = data.DisplayPos.x, R = data.DisplayPos.x + data.DisplaySize.x;
  const float T = data.DisplayPos.y, B = data.DisplayPos.y + data.DisplaySize.y;
  const float proj[4][4] = {{2.0f / (R - L), 0, 0, 0},
                            {0, 2.0f / (T - B), 0, 0},
                            {0, 0, -1, 0},
                            {(R + L) / (L - R), (T + B) / (B - T), 0, 1}};
  glUseProgram(fill_);
  glUniformMatrix4fv(fillProj_, 1, GL_FALSE, &proj[0][0]);
  glUseProgram(textured_);
  glUniformMatrix4fv(texturedProj_, 1, GL_FALSE, &proj[0][0]);
  glUniform1i(texturedTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  unsigned current = textured_;

  const ImTextureID fontTexture = ImGui::GetIO().Fonts->TexID;
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  const ImVec2 clipOff = data.DisplayPos, clipScale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    indices_.clear();
    batches_.clear();
    std::vector<std::pair<size_t, size_t>> cmdBatches;  // each command's batches
    const ImDrawIdx* idx = list.IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      const size_t from = batches_.size();
      if (!cmd.UserCallback) {
        // Fills are the triangles whose three corners all sample the atlas's white texel.
        const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
        const bool font = cmd.GetTexID() == fontTexture;
        triangles_.clear();
        for (unsigned t = cmd.IdxOffset; t + 3 <= cmd.IdxOffset + cmd.ElemCount; t += 3) {
          UiTriangle tri{UiRunKind::Fill, 1e30f, 1e30f, -1e30f, -1e30f};
          for (unsigned k = 0; k < 3; ++k) {
            const ImDrawVert& v = vtx[idx[t + k]];
            if (!font || v.uv.x != white.x || v.uv.y != white.y) tri.kind = UiRunKind::Textured;
            tri.x0 = std::min(tri.x0, v.pos.x);
            tri.y0 = std::min(tri.y0, v.pos.y);
            tri.x1 = std::max(tri.x1, v.pos.x);
            tri.y1 = std::max(tri.y1, v.pos.y);
          }
          triangles_.push_back(tri);
        }
        order_.clear();
        const size_t firstBatch = batches_.size();
        regroupUiTriangles(triangles_, order_, batches_);
        // Batches count triangles of the order; the draw wants offsets into the index buffer.
        const unsigned base = static_cast<unsigned>(indices_.size());
        for (size_t b = firstBatch; b < batches_.size(); ++b) {
          batches_[b].first = base + batches_[b].first * 3;
          batches_[b].count *= 3;
        }
        for (unsigned t : order_) {
          const ImDrawIdx* tri = idx + cmd.IdxOffset + t * 3;
          indices_.insert(indices_.end(), tri, tri + 3);
        }
      }
      cmdBatches.push_back({from, batches_.size()});
    }
    upload(list);
    for (int c = 0; c < list.CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list.CmdBuffer[c];
      if (cmd.UserCallback) {
        // The game sets no callbacks; a reset asks for this state again, which it still is.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x;
      const float y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
      const float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x;
      const float y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      glScissor(static_cast<int>(x0), static_cast<int>(fbH - y1), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      for (size_t b = cmdBatches[static_cast<size_t>(c)].first;
           b < cmdBatches[static_cast<size_t>(c)].second; ++b) {
        const UiBatch& batch = batches_[b];
        const unsigned want = batch.kind == UiRunKind::Fill ? fill_ : textured_;
        if (want != current) glUseProgram(current = want);
        glDrawElementsBaseVertex(
            GL_TRIANGLES, static_cast<GLsizei>(batch.count),
            sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<intptr_t>(batch.first * sizeof(ImDrawIdx))),
            static_cast<GLint>(cmd.VtxOffset));
      }
    }
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace sw
