// Shader programs for the OpenGL passes.
#pragma once

namespace sw {

/// Compiles and links a vertex and a fragment shader; throws with the driver's log on failure.
/// Needs a current GL context.
unsigned glProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace sw
