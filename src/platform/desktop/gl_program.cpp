// Shader compile and link with the driver's own message on failure.
#include "platform/desktop/gl_program.h"

#include <stdexcept>
#include <string>

#include "platform/desktop/gl.h"

namespace sw {
namespace {
// The sources carry no version line: which GLSL they are read as is the context's business.
unsigned compile(GLenum type, const char* src) {
  const GLuint s = glCreateShader(type);
  const char* parts[] = {glslHeader(type == GL_FRAGMENT_SHADER), src};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader compile failed: ") + log);
  }
  return s;
}
}  // namespace

unsigned glProgram(const char* vs, const char* fs) {
  const GLuint p = glCreateProgram();
  const GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them when the program goes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  // Linking can fail though both shaders compiled, for instance when their in and out variables
  // disagree.
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader link failed: ") + log);
  }
  return p;
}

}  // namespace sw
