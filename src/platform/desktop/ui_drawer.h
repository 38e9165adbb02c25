// Draws the UI's ImGui lists: fills by a program that reads no texture, glyphs and images by one
// that does, grouped so that few program switches are needed and no overlap changes.
#pragma once
#include <vector>

struct ImDrawData;
struct ImDrawList;

namespace sw {

/// What a triangle of the UI needs from GL.
enum class UiRunKind { Fill, Textured };

/// One triangle of a draw command: its kind and the box its corners span, in pixels.
struct UiTriangle {
  UiRunKind kind;
  float x0, y0, x1, y1;
};

/// A stretch of the regrouped order drawn with one program.
struct UiBatch {
  UiRunKind kind;
  unsigned first = 0;  ///< into the order
  unsigned count = 0;  ///< triangles
};

/// Regroups one draw command's triangles: a stretch of one kind joins the last batch of its
/// kind when it touches nothing of the other kind drawn since (with a pixel to spare), so every
/// pixel still sees its triangles in the order they were given, and triangles of one kind keep
/// their order among themselves. Appends the triangles' numbers in the new order to `order` and
/// the batches over it to `batches`.
void regroupUiTriangles(const std::vector<UiTriangle>& triangles, std::vector<unsigned>& order,
                        std::vector<UiBatch>& batches);

/// The GL side: two programs, the buffers, and the state the lists are drawn with.
class UiDrawer {
 public:
  UiDrawer() = default;
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;
  /// Draws a frame's lists into the bound framebuffer (blending, scissor per command).
  void draw(ImDrawData& data);

 private:
  void create();
  // The list's vertices and the regrouped indices to the GL; a function of its own so a heap
  // profile tells the driver's copies of them from what it keeps for the draws.
  [[gnu::noinline]] void upload(const ImDrawList& list);
  unsigned fill_ = 0, textured_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  int fillProj_ = -1, texturedProj_ = -1, texturedTex_ = -1;
  std::vector<unsigned short> indices_;  // the lists' indices, regrouped
  std::vector<UiTriangle> triangles_;
  std::vector<unsigned> order_;
  std::vector<UiBatch> batches_;
};

}  // namespace sw
