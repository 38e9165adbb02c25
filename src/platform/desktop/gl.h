// The front end's one GL header: desktop OpenGL 3.3 core through epoxy, or OpenGL ES 3.0 (WebGL 2)
// in the browser, with the few desktop-only calls the renderer makes mapped onto ES.
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define SW_GLES 1
// ES has only the float forms.
inline void glDepthRange(double nearVal, double farVal) {
  glDepthRangef(static_cast<float>(nearVal), static_cast<float>(farVal));
}
inline void glClearDepth(double depth) {
  glClearDepthf(static_cast<float>(depth));
}
// ES 3.0 has no base vertex; the UI never asks for one there (the window does not claim
// RendererHasVtxOffset on ES, so ImGui's vertex offsets stay 0), and the plain call draws the same.
inline void glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                     GLint baseVertex) {
  (void)baseVertex;
  glDrawElements(mode, count, type, indices);
}
#else
#include <epoxy/gl.h>
#define SW_GLES 0
#endif

namespace sw {
/// The first line every shader is compiled with (the sources carry none): GLSL 3.30 core on the
/// desktop, GLSL ES 3.00 with float precision set in the browser.
inline const char* glslHeader(bool fragment) {
#if SW_GLES
  return fragment ? "#version 300 es\nprecision highp float;\n" : "#version 300 es\n";
#else
  (void)fragment;
  return "#version 330 core\n";
#endif
}

/// Lets vertex shaders size points (always on in ES, where the switch does not exist).
inline void enableShaderPointSize() {
#if !SW_GLES
  glEnable(GL_PROGRAM_POINT_SIZE);
#endif
}
}  // namespace sw
