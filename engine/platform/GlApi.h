#pragma once
// The one place that picks the GL headers: desktop OpenGL 3.3 core through libepoxy, or
// OpenGL ES 3.0 on the web. Shaders stay within the shared subset, so only the version line of
// kGlslHeader differs between the two.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstddef>
#include <string>

namespace eng {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kGlslHeader = "#version 330 core\nprecision highp float;\n";
#endif

// 0, with the compiler's log in error, when the program does not build.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string* error);

// Replaces a per-frame buffer's contents, growing it when needed. The whole store is orphaned
// first so the driver need not wait for draws still reading last frame's data.
void streamBuffer(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes);

}  // namespace eng
