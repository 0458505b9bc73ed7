/*
 * Builds shader programs from two bodies and refills streaming buffers. A failed build deletes the
 * GL objects it made and returns 0; error may be null when the log is not wanted.
 */
#include "engine/platform/GlApi.h"

namespace eng {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
                  : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log;
}

GLuint compileShader(GLenum type, const char* body, std::string* error) {
    const GLuint shader = glCreateShader(type);
    // GL joins the two strings, and the header goes first because the #version line must precede
    // the rest of the shader. Null lengths mean both are zero-terminated.
    const char* sources[] = {kGlslHeader, body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string* error) {
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexBody, error);
    // Skipped when the vertex shader failed, so error keeps that shader's log. Deleting shader 0
    // below is then ignored by GL.
    const GLuint fragment = vertex ? compileShader(GL_FRAGMENT_SHADER, fragmentBody, error) : 0;
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them now and frees them along with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    if (error) *error = "shader link: " + infoLog(program, true);
    glDeleteProgram(program);
    return 0;
}

void streamBuffer(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    // Doubling leaves room to grow: 100 bytes make a store of 200, which still serves 150, while
    // 201 make it 402. It never shrinks, and each buffer needs a capacity of its own.
    if (bytes > capacity) capacity = bytes * 2;
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

}  // namespace eng
