// A minimal GL program: it replays the game's dumped frames (devriye --dump-frame) into the same
// window size and render targets, with trivial shaders, and prints its CPU per frame. That is
// the least the same draw calls cost under this driver; render-city.sh sets the game beside it.
// Usage: devriye_gl_baseline DUMP [frames]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include "engine/platform/FrameDump.h"

namespace {

// The locations are a contract with main: 0 and 1 come from the mesh's own buffer, while the mat4
// at 4 takes four locations, 4 to 7, one for each column of an instance's matrix.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 4) in mat4 a_model;
uniform mat4 u_viewProjection;
out vec3 v_normal;
void main() {
    v_normal = mat3(a_model) * a_normal;
    gl_Position = u_viewProjection * a_model * vec4(a_position, 1.0);
}
)";

// A unit normal's components run from -1 to 1, so halving and adding 0.5 fits them into a colour:
// (0, 1, 0) becomes (0.5, 1, 0.5).
const char* const kFragment = R"(#version 330 core
in vec3 v_normal;
out vec4 fragColor;
void main() { fragColor = vec4(normalize(v_normal) * 0.5 + 0.5, 1.0); }
)";

// Joins whole seconds and nanoseconds, so 2 s and 500,000,000 ns give 2.5. Only the difference
// between two readings of the same clock is used.
double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Returns the exit status, so that main can report and leave in one statement.
int fail(const std::string& why) {
    std::fprintf(stderr, "devriye_gl_baseline: %s\n", why.c_str());
    return 1;
}

// The compile status is not read here: a shader that failed to compile makes the program fail to
// link, which main checks.
GLuint shader(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// The size is kept beside the framebuffer because clearing and blitting cover the whole target,
// whatever viewport a pass uses.
struct Target {
    GLuint framebuffer = 0;
    int width = 0, height = 0;
};

// Colour and depth, multisampled or not, as the game draws its views.
Target viewTarget(int width, int height, int samples) {
    Target t{0, width, height};
    GLuint color = 0, depth = 0;
    glGenFramebuffers(1, &t.framebuffer);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // With samples at 0 this is plain single-sampled storage, so one path serves both the main
    // view and the inset. Colour and depth must have the same sample count for the framebuffer to
    // be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return t;
}

// Depth only, the size of the game's two shadow cascades side by side.
Target shadowTarget(int width, int height) {
    Target t{0, width, height};
    GLuint depth = 0;
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Only level 0 is given storage, and the default minifying filter expects mipmaps; GL_LINEAR
    // makes the texture complete without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // There is no colour attachment, so the list of draw buffers is emptied and the fragment
    // shader's colour is dropped. The list belongs to the bound framebuffer, so the other targets
    // keep theirs.
    glDrawBuffers(0, nullptr);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return fail("usage: devriye_gl_baseline DUMP [frames]");
    // Text that does not start with a number gives 0 and is turned down below. With no argument
    // the count is 300, so the message never reads a missing argv[2].
    const long frames = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 300;
    if (frames < 1) return fail(std::string("frames is a whole number above 0, not '") + argv[2] + "'");
    eng::FrameDump dump;
    if (const std::string error = eng::readFrameDump(argv[1], dump); !error.empty()) return fail(error);
    // The replay loop takes its index modulo the number of frames, so an empty list must not get
    // past this point.
    if (dump.frames.empty() || dump.width <= 0 || dump.height <= 0) return fail("the dump holds no frame");

    if (!glfwInit()) return fail("no display");
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    // The window stays single-sampled: multisampling happens in the main view's own target, and
    // the blit into the window resolves it.
    glfwWindowHint(GLFW_SAMPLES, 0);
    GLFWwindow* window = glfwCreateWindow(dump.width, dump.height, "baseline", nullptr, nullptr);
    if (!window) return fail("no OpenGL 3.3 window");
    glfwMakeContextCurrent(window);
    // Swapping may wait for the display, but the clocks read below count CPU time, so time spent
    // asleep adds nothing to the result.
    glfwSwapInterval(1);

    const GLuint program = glCreateProgram();
    glAttachShader(program, shader(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, shader(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return fail("the shaders do not build");
    const GLint viewProjection = glGetUniformLocation(program, "u_viewProjection");

    GLuint instances = 0;
    glGenBuffers(1, &instances);
    std::vector<GLuint> arrays(dump.meshes.size());
    glGenVertexArrays(GLsizei(arrays.size()), arrays.data());
    for (std::size_t m = 0; m < dump.meshes.size(); ++m) {
        const eng::MeshData& mesh = dump.meshes[m];
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        // The vertex array must be bound first: it records the attribute layouts and the index
        // buffer set below, so a draw later needs only this one binding.
        glBindVertexArray(arrays[m]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(eng::Vertex)), mesh.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex),
                              reinterpret_cast<const void*>(offsetof(eng::Vertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // Their pointers are left for the draw loop, as they change with each call.
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(4 + column);
            glVertexAttribDivisor(4 + column, 1);
        }
    }

    const Target shadow = shadowTarget(2 * 1024, 1024);
    const Target main = viewTarget(dump.width, dump.height, 4);
    Target inset;
    std::vector<eng::Mat4> models;
    long calls = 0;
    double threadStart = 0, processStart = 0;
    constexpr long kWarmUp = 10;  // shaders and buffers settle before the clock starts
    // Runs ten frames more than asked. The dump is not restarted when the clocks start: with four
    // dumped frames, the first one measured is number 10 % 4 = 2.
    for (long f = 0; f < frames + kWarmUp; ++f) {
        if (f == kWarmUp) {
            threadStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            calls = 0;
        }
        const eng::DumpedFrame& frame = dump.frames[std::size_t(f) % dump.frames.size()];
        glUseProgram(program);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // One flag per target, indexed by the DumpTarget's value. Several passes can share a
        // target, as the side-by-side cascades do, and clearing again would wipe what the earlier
        // pass drew.
        bool cleared[3] = {false, false, false};
        for (const eng::DumpedPass& pass : frame.passes) {
            const auto target = std::size_t(pass.target);
            // The inset's width starts at 0, so its first pass creates the target; later passes of
            // the same width reuse it.
            if (pass.target == eng::DumpTarget::Inset && inset.width != pass.viewport[2])
                inset = viewTarget(pass.viewport[2], pass.viewport[3], 0);
            const Target& into = pass.target == eng::DumpTarget::ShadowMap ? shadow
                                 : pass.target == eng::DumpTarget::MainView ? main
                                                                            : inset;
            glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
            if (!cleared[target]) {
                glViewport(0, 0, into.width, into.height);
                glClear(pass.target == eng::DumpTarget::ShadowMap ? GL_DEPTH_BUFFER_BIT
                                                                  : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                cleared[target] = true;
            }
            glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
            glUniformMatrix4fv(viewProjection, 1, GL_FALSE, &pass.viewProjection[0][0]);
            // The matrices of all the pass's calls go into one buffer in call order, which costs
            // one upload per pass. The draws below walk the calls in the same order to find their
            // share.
            models.clear();
            for (const eng::DumpedCall& call : pass.calls) models.insert(models.end(), call.models.begin(), call.models.end());
            glBindBuffer(GL_ARRAY_BUFFER, instances);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(models.size() * sizeof(eng::Mat4)), models.data(), GL_STREAM_DRAW);
            std::size_t first = 0;
            for (const eng::DumpedCall& call : pass.calls) {
                glBindVertexArray(arrays[call.mesh]);
                // GL 3.3 has no base instance for a draw, so the pointers are moved to the call's
                // first matrix instead. With first = 3, column 2 starts at (3 * 4 + 2) * 16 = 224
                // bytes. They refer to the instance buffer, which stays bound because binding a
                // vertex array leaves GL_ARRAY_BUFFER alone.
                for (GLuint column = 0; column < 4; ++column)
                    glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(eng::Mat4),
                                          reinterpret_cast<const void*>((first * 4 + column) * sizeof(eng::Vec4)));
                glDrawElementsInstanced(GL_TRIANGLES, GLsizei(dump.meshes[call.mesh].indices.size()), GL_UNSIGNED_INT,
                                        nullptr, GLsizei(call.models.size()));
                first += call.models.size();
                ++calls;
            }
            if (pass.target != eng::DumpTarget::ShadowMap) {
                // Reading and drawing are split here for the blit; the next pass binds
                // GL_FRAMEBUFFER, which sets both again.
                glBindFramebuffer(GL_READ_FRAMEBUFFER, into.framebuffer);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                // Both rectangles are the same size because a multisampled source cannot be scaled
                // while it is resolved.
                glBlitFramebuffer(0, 0, into.width, into.height, 0, 0, into.width, into.height, GL_COLOR_BUFFER_BIT,
                                  GL_NEAREST);
            }
        }
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
    const double thread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    // The process clock sums all threads, so taking this one away leaves the rest. Over 300
    // frames, 0.9 s in the process and 0.6 s here print as 2.000 ms and 1.000 ms.
    const double others = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart - thread;
    std::printf("baseline frames drawn: %ld\n"
                "baseline cpu per frame, GL driver included: %.3f ms mean\n"
                "baseline cpu per frame in other threads (a software GL's rasterisers): %.3f ms mean\n"
                "baseline draw calls per frame: %.1f mean\n",
                frames, 1000 * thread / double(frames), 1000 * others / double(frames), double(calls) / double(frames));
    std::fflush(stdout);
    glfwTerminate();
    return 0;
}
