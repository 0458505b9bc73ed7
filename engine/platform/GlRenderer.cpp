#include "engine/platform/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/GlApi.h"
#include "engine/platform/GlTextureCache.h"
#include "engine/platform/RenderBatches.h"
#include "engine/platform/Shaders.h"
#include "engine/platform/UiRenderer.h"
#include "engine/render/ShadowCascades.h"
#include "engine/render/ViewVolumes.h"

namespace eng {
namespace {

// A float attribute read once per instance from the bound buffer.
void perInstance(GLuint location, GLint components, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

// Eight attributes, where a plain layout would take twelve: the driver sets every attribute
// again for each batch and fetches it again for each vertex. An object's model matrix is affine,
// so its bottom row need not go; the texture offset rides in the normal matrix's spare lanes and
// the light indices, packed into one float, beside the emission.
struct Instance {
    std::array<Vec4, 3> modelRows;
    std::array<Vec4, 3> normalColumns;  // w: texture offset x, y, unused
    Color color;
    Vec4 emissionLights;  // rgb: emission; w: the lights
};
constexpr GLuint kFirstInstanceAttribute = 4;
constexpr GLuint kInstanceAttributes = sizeof(Instance) / sizeof(Vec4);
static_assert(sizeof(Instance) % sizeof(Vec4) == 0);

std::array<Vec4, 3> modelRows(const Mat4& m) {
    return {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2)};
}

// Each light's index plus one in six bits: 24 bits in all, which a float holds exactly.
float packLights(const std::array<float, kLightsPerItem>& lights) {
    static_assert(kLightsPerItem * 6 <= 24 && GlRenderer::kMaxLights < 63);
    std::uint32_t packed = 0;
    for (int k = 0; k < kLightsPerItem; ++k) packed |= std::uint32_t(lights[std::size_t(k)] + 1) << (6 * k);
    return float(packed);
}

// Mirrors are drawn again every kInsetFrames frames, and see kInsetFarPlane at most: a small
// picture behind the car need not cost what the view ahead does.
constexpr long kInsetFrames = 2;
constexpr int kSamples = 4;  // multisampling of the main view

// Casters whose bounds are narrower than this many texels of a cascade are left out of it; the
// far cascade, seen only beyond the near one, spares more of them.
constexpr std::array<float, 2> kSmallestCasterTexels = {3, 6};
// A far cascade drawn for an eye further than this away is drawn again at once.
constexpr float kFarCascadeKeptWithin = 2;

// Colours are authored as they look on screen; light adds up in linear values (toLinear in the
// shaders).
float linear(float c) {
    if (c <= 0 || c == 1) return std::max(c, 0.f);  // most items are plain white without emission: no pow
    return std::pow(c, 2.2f);
}
Vec3 linear(const Color& c, float scale = 1) { return Vec3(linear(c.r), linear(c.g), linear(c.b)) * scale; }
Color linearColor(const Color& c) { return {linear(c.r), linear(c.g), linear(c.b), c.a}; }

// An offscreen picture: colour and depth renderbuffers, multisampled or not.
struct RenderTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool usable = false;

    void release() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        *this = RenderTarget{};
    }
    // Made again only when the size changes; false when this GPU cannot make it.
    bool ensure(int w, int h, int wantSamples) {
        if (framebuffer && w == width && h == height) return usable;
        release();
        width = w;
        height = h;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(wantSamples, int(maxSamples));
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        usable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return usable;
    }
    // Copies the picture (resolving its samples) to the same rectangle of the window, or to another
    // one when it has a single sample.
    void blitTo(int x, int y) const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

// This thread's CPU time: on a busy machine the wall clock would count the time others ran.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Adds the CPU time from its making to stop() (or its end) to a sum: the renderer's own work
// between GL calls, told apart from the driver's.
class OwnTime {
public:
    explicit OwnTime(double& sum) : sum_(sum), start_(threadSeconds()) {}
    ~OwnTime() { stop(); }
    OwnTime(const OwnTime&) = delete;
    OwnTime& operator=(const OwnTime&) = delete;
    void stop() {
        if (stopped_) return;
        stopped_ = true;
        sum_ += threadSeconds() - start_;
    }

private:
    double& sum_;
    double start_;
    bool stopped_ = false;
};

// Particles go to the GPU as the frame holds them, with no copy: position and size make one vec4.
static_assert(offsetof(ParticleItem, size) == offsetof(ParticleItem, position) + sizeof(Vec3));
static_assert(sizeof(ParticleItem::streak) == 1);

struct FlareInstance {
    Vec4 centreRadius;
    Vec3 color;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // What was uploaded; the library hands out new storage when it replaces a mesh.
    const Vertex* vertices = nullptr;
    std::size_t vertexCount = 0, sourceIndexCount = 0;
    bool usable = false;
};

struct ViewMatrices {
    Mat4 viewProjection;
    Vec3 eye, right, up;
};

struct ViewportPixels {
    int x, y, width, height;
};

// A scene view planned before the frame draws anything, so every view's instances go up to the
// GPU in one upload.
struct ViewPass {
    ViewMatrices view;
    ViewportPixels viewport{};
    BatchPlan plan;
    std::uint32_t base = 0;  // its first instance in the frame's instance buffer
    // The lights it is lit by, as the shader takes them.
    std::vector<Vec4> lightPositionRange, lightDirectionCos, lightColorSpot;
};

// A mirror this frame: drawn into its own picture, straight into the window when it cannot have
// one, or not drawn (its picture is kept).
struct InsetPass {
    ViewPass pass;
    ViewportPixels window{};  // where its picture goes
    bool shown = false, drawn = false, straight = false;
};

// An item's instance as the views last filled it: the normal matrix is worked out again only when
// the item has moved, the lights only when a view is lit by another set of them.
struct ItemInstance {
    Mat4 model;
    Instance instance;
    long filledIn = -1;  // frame number
    int lightSet = -1;
};

// Looked up once: finding a uniform by its name costs the driver a string search each time.
struct SceneUniforms {
    GLint viewProjection, eye, skyAmbient, groundAmbient, sunDirection, sunColor, fog, shadows, shadowTexel,
        shadowMatrix, farFromNear, lightPositionRange, lightDirectionCos, lightColorSpot;
};
struct SkyUniforms {
    GLint inverseViewProjection, eye, skyTop, skyHorizon, sunDirection, sunColor, fog;
};
struct ParticleUniforms {
    GLint viewProjection, right, up, eye, fog;
};

ViewportPixels viewportPixels(const Vec4& normalised, int fbWidth, int fbHeight) {
    const int x = int(std::lround(normalised.x * float(fbWidth)));
    const int y = int(std::lround(normalised.y * float(fbHeight)));
    return {x, y, int(std::lround((normalised.x + normalised.z) * float(fbWidth))) - x,
            int(std::lround((normalised.y + normalised.w) * float(fbHeight))) - y};
}

ViewMatrices viewMatrices(const CameraView& camera, float aspect) {
    const Quat rotation = glm::normalize(camera.rotation);
    return {viewProjection(camera, aspect), camera.position, rotation * kRight, rotation * kUp};
}

Vec3 rgb(const Color& c, float scale = 1) { return Vec3(c.r, c.g, c.b) * scale; }

}  // namespace

struct GlRenderer::Impl {
    explicit Impl(TextureLibrary& library) : textures(library), textureLibrary(library) {}
    ~Impl();

    bool init(std::string* error);
    bool initShadows();
    void findUniforms();
    void planShadows(const RenderFrame& frame, float aspect);
    void planView(ViewPass& pass, const CameraView& camera, const RenderFrame& frame, const MeshLibrary& meshes,
                  const ViewportPixels& vp);
    void planInsets(const RenderFrame& frame, const MeshLibrary& meshes, int fbWidth, int fbHeight);
    void chooseLights(ViewPass& pass, const RenderFrame& frame);
    void drawView(const ViewPass& pass, const RenderFrame& frame, const MeshLibrary& meshes);
    void drawShadows(const RenderFrame& frame, const MeshLibrary& meshes);
    void drawInsets(const RenderFrame& frame, const MeshLibrary& meshes);
    void drawSky(const ViewMatrices& view, const Environment& environment);
    void drawItems(const ViewPass& pass, const RenderFrame& frame, const MeshLibrary& meshes);
    void setSceneUniforms(const ViewPass& pass, const RenderFrame& frame);
    void drawParticles(const ViewMatrices& view, const RenderFrame& frame);
    void drawFlares(const ViewMatrices& view, const RenderFrame& frame, float aspect);
    const GpuMesh* gpuMesh(MeshId id, const MeshLibrary& meshes);
    void upload(GpuMesh& gpu, const MeshData& data, const std::string& name);
    void bindInstances(std::uint32_t first);
    const Instance& instanceOf(const DrawItem& item, std::uint32_t index, const ViewPass& pass);
    void updateSurfaces();

    GlTextureCache textures;
    TextureLibrary& textureLibrary;
    std::unique_ptr<UiRenderer> ui;
    GLuint sceneProgram = 0, skyProgram = 0, particleProgram = 0, flareProgram = 0, shadowProgram = 0;
    GLuint instanceBuffer = 0, emptyVao = 0, particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLuint flareVao = 0, flareBuffer = 0;
    GLuint whiteTexture = 0, sceneSampler = 0, surfaceArray = 0;
    GLuint shadowFramebuffer = 0, shadowMap = 0;
    std::vector<std::uint32_t> surfaceRevisions;  // of each layer as uploaded
    std::size_t instanceCapacity = 0, particleCapacity = 0, flareCapacity = 0;
    std::vector<GpuMesh> meshes;
    SceneUniforms sceneUniforms{};
    SkyUniforms skyUniforms{};
    ParticleUniforms particleUniforms{};
    GLint shadowMatrixUniform = -1, flareAspectUniform = -1;
    // Every view's instances this frame, one slice per view.
    std::vector<Instance> instances;
    // This frame's items as every view sees them: bounds, and instances once a view has filled
    // them.
    KeptBounds bounds;
    std::vector<ItemInstance> itemInstances;
    std::vector<Vec4> lastLights;  // of the set numbered lightSet
    int lightSet = 0;
    ViewPass mainPass;
    std::array<ViewPass, 2> shadowPasses;
    int shadowPassCount = 0;
    bool mainShown = false;
    std::vector<InsetPass> insetPasses;
    long particlesUploaded = -1;  // the frame number they were last uploaded in; every view shares them
    std::vector<FlareInstance> flares;
    std::unordered_set<std::string> reportedMeshes;
    std::array<ShadowCascade, 2> cascades{};
    Vec3 farEye{0}, farSun{0};  // the eye and sun the far cascade was last drawn for
    // Whether the mirrors are drawn again this frame, whether one of them has no picture yet,
    // and whether they were put off from the last frame.
    bool insetsDue = false, insetsFresh = false, insetOwed = false;
    bool clearFarCascade = false;
    bool insetMissing(const RenderFrame& frame, int fbWidth, int fbHeight) const;
    float shadowStrength = 0;
    RenderTarget mainTarget;
    std::vector<RenderTarget> insetTargets;
    long frameNumber = 0;
    int drawCalls = 0;
    double ownSeconds = 0;
    // Frames being recorded for a dump, and where this pass's calls go (null when not recording).
    int framesToRecord = 0;
    std::vector<DumpedFrame> recorded;
    bool recording = false;
    DumpTarget viewTarget = DumpTarget::MainView;
    DumpedPass* beginPass(DumpTarget target, const ViewportPixels& vp, const Mat4& viewProjection);
    void recordCall(DumpedPass* pass, const ViewPass& view, const DrawBatch& batch, const RenderFrame& frame);
    void appendInstances(ViewPass& pass, const RenderFrame& frame, bool lit);
};

GlRenderer::Impl::~Impl() {
    for (GpuMesh& mesh : meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    const GLuint buffers[] = {instanceBuffer, particleCorners, particleBuffer, flareBuffer};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {emptyVao, particleVao, flareVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &surfaceArray);
    glDeleteTextures(1, &shadowMap);
    glDeleteFramebuffers(1, &shadowFramebuffer);
    mainTarget.release();
    for (RenderTarget& target : insetTargets) target.release();
    glDeleteSamplers(1, &sceneSampler);
    glDeleteProgram(sceneProgram);
    glDeleteProgram(skyProgram);
    glDeleteProgram(particleProgram);
    glDeleteProgram(flareProgram);
    glDeleteProgram(shadowProgram);
}

bool GlRenderer::Impl::init(std::string* error) {
    const std::string colour = shaders::kColourGlsl;
    sceneProgram = buildProgram((colour + shaders::kSceneVert).c_str(), (colour + shaders::kSceneFrag).c_str(), error);
    skyProgram = sceneProgram ? buildProgram(shaders::kSkyVert, (colour + shaders::kSkyFrag).c_str(), error) : 0;
    particleProgram = skyProgram ? buildProgram(shaders::kParticleVert, shaders::kParticleFrag, error) : 0;
    flareProgram = particleProgram ? buildProgram(shaders::kFlareVert, shaders::kFlareFrag, error) : 0;
    shadowProgram = flareProgram ? buildProgram(shaders::kShadowVert, shaders::kShadowFrag, error) : 0;
    ui = shadowProgram ? UiRenderer::create(error) : nullptr;
    if (!ui) return false;
    glUseProgram(sceneProgram);
    glUniform1i(glGetUniformLocation(sceneProgram, "u_texture"), 0);
    glUniform1i(glGetUniformLocation(sceneProgram, "u_surfaces"), 1);
    glUniform1i(glGetUniformLocation(sceneProgram, "u_shadowMap"), 2);
    glUseProgram(0);
    findUniforms();
    if (!initShadows()) {
        if (error) *error = "the shadow map's framebuffer is incomplete";
        return false;
    }

    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &emptyVao);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    glGenSamplers(1, &sceneSampler);
    glSamplerParameteri(sceneSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sceneSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sceneSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sceneSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
#ifndef __EMSCRIPTEN__
    // Roads seen at a glancing angle stay sharp. A software rasteriser pays many times a GPU's
    // price for it (worse still multisampled), so it filters trilinearly only.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    if (!software && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        GLfloat most = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        glSamplerParameterf(sceneSampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(most, 8.f));
    }
#endif

    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    perInstance(1, 4, sizeof(ParticleItem), offsetof(ParticleItem, position));
    perInstance(2, 4, sizeof(ParticleItem), offsetof(ParticleItem, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(ParticleItem),
                          reinterpret_cast<const void*>(offsetof(ParticleItem, streak)));
    glVertexAttribDivisor(3, 1);

    // Flares share the particles' quad corners.
    glGenVertexArrays(1, &flareVao);
    glGenBuffers(1, &flareBuffer);
    glBindVertexArray(flareVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, flareBuffer);
    perInstance(1, 4, sizeof(FlareInstance), offsetof(FlareInstance, centreRadius));
    perInstance(2, 3, sizeof(FlareInstance), offsetof(FlareInstance, color));
    glBindVertexArray(0);
    return true;
}

void GlRenderer::Impl::findUniforms() {
    const auto scene = [this](const char* name) { return glGetUniformLocation(sceneProgram, name); };
    sceneUniforms = {scene("u_viewProjection"), scene("u_eye"), scene("u_skyAmbient"), scene("u_groundAmbient"),
                     scene("u_sunDirection"), scene("u_sunColor"), scene("u_fog"), scene("u_shadows"),
                     scene("u_shadowTexel"), scene("u_shadowMatrix"), scene("u_farFromNear"),
                     scene("u_lightPositionRange"),
                     scene("u_lightDirectionCos"), scene("u_lightColorSpot")};
    const auto sky = [this](const char* name) { return glGetUniformLocation(skyProgram, name); };
    skyUniforms = {sky("u_inverseViewProjection"), sky("u_eye"), sky("u_skyTop"), sky("u_skyHorizon"),
                   sky("u_sunDirection"), sky("u_sunColor"), sky("u_fog")};
    const auto particle = [this](const char* name) { return glGetUniformLocation(particleProgram, name); };
    particleUniforms = {particle("u_viewProjection"), particle("u_right"), particle("u_up"), particle("u_eye"),
                        particle("u_fog")};
    shadowMatrixUniform = glGetUniformLocation(shadowProgram, "u_lightViewProjection");
    flareAspectUniform = glGetUniformLocation(flareProgram, "u_aspect");
}

bool GlRenderer::Impl::initShadows() {
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 2 * kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// The surface layers as one array texture; uploaded again when any layer changes.
void GlRenderer::Impl::updateSurfaces() {
    const std::vector<std::string>& names = textureLibrary.surfaces();
    std::vector<const TextureData*> layers;
    std::vector<std::uint32_t> revisions;
    for (const std::string& name : names) {
        const TextureData* data = textureLibrary.find(name);
        layers.push_back(data);
        revisions.push_back(data ? data->revision : 0);
    }
    if (surfaceArray && revisions == surfaceRevisions) return;
    surfaceRevisions = revisions;
    const TextureData* first = nullptr;
    for (const TextureData* data : layers)
        if (data && !first) first = data;
    const int width = first ? first->width : 1, height = first ? first->height : 1;
    if (!surfaceArray) glGenTextures(1, &surfaceArray);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceArray);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, width, height, GLsizei(layers.size() + 1), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    const std::vector<std::uint8_t> white(std::size_t(width) * std::size_t(height) * 4, 255);
    for (std::size_t i = 0; i <= layers.size(); ++i) {
        const TextureData* data = i == 0 ? nullptr : layers[i - 1];
        const bool fits = data && data->width == width && data->height == height;
        if (data && !fits && reportedMeshes.insert("surface " + names[i - 1]).second)
            std::fprintf(stderr, "devriye: surface '%s' is not %d x %d like the first; drawn plain\n",
                         names[i - 1].c_str(), width, height);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, GLint(i), width, height, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        fits ? data->pixels.data() : white.data());
    }
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
}

void GlRenderer::Impl::planView(ViewPass& pass, const CameraView& camera, const RenderFrame& frame,
                                const MeshLibrary& library, const ViewportPixels& vp) {
    pass.viewport = vp;
    pass.view = viewMatrices(camera, float(vp.width) / float(vp.height));
    pass.plan = planBatches(frame.draws, bounds.spheres(), library, pass.view.viewProjection, pass.view.eye, vp.height);
    chooseLights(pass, frame);
    appendInstances(pass, frame, true);
}

// Each view's slice of the frame's instances; lit ones carry every field, shadow casters only
// their model.
void GlRenderer::Impl::appendInstances(ViewPass& pass, const RenderFrame& frame, bool lit) {
    pass.base = std::uint32_t(instances.size());
    if (!lit) {
        for (std::uint32_t index : pass.plan.order) instances.push_back({modelRows(frame.draws[index].model), {}, {}, {}});
        return;
    }
    if (pass.lightPositionRange != lastLights) {
        lastLights = pass.lightPositionRange;
        ++lightSet;
    }
    for (std::uint32_t index : pass.plan.order) instances.push_back(instanceOf(frame.draws[index], index, pass));
}

// With more lights than fit, the ones whose reach comes closest to the eye matter most.
void GlRenderer::Impl::chooseLights(ViewPass& pass, const RenderFrame& frame) {
    const Vec3 eye = pass.view.eye;
    std::vector<const LightItem*> chosen;
    for (const LightItem& light : frame.lights)
        if (light.range > 0 && light.intensity > 0) chosen.push_back(&light);
    const auto reach = [&](const LightItem* l) { return glm::length(l->position - eye) - l->range; };
    if (chosen.size() > std::size_t(kMaxLights)) {
        std::partial_sort(chosen.begin(), chosen.begin() + kMaxLights, chosen.end(),
                          [&](const LightItem* a, const LightItem* b) { return reach(a) < reach(b); });
        chosen.resize(kMaxLights);
    }
    pass.lightPositionRange.clear();
    pass.lightDirectionCos.clear();
    pass.lightColorSpot.clear();
    for (const LightItem* light : chosen) {
        const float length = glm::length(light->direction);
        const Vec3 direction = length > 0 ? light->direction / length : kForward;
        const float halfAngle = glm::radians(std::clamp(light->spotAngle, 1.f, 179.f) * 0.5f);
        pass.lightPositionRange.emplace_back(light->position, light->range);
        pass.lightDirectionCos.emplace_back(direction, std::cos(halfAngle));
        pass.lightColorSpot.emplace_back(linear(light->color, light->intensity),
                                         light->kind == LightKind::Spot ? 1.f : 0.f);
    }
}

void GlRenderer::Impl::drawView(const ViewPass& pass, const RenderFrame& frame, const MeshLibrary& library) {
    const ViewportPixels& vp = pass.viewport;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawSky(pass.view, frame.environment);
    drawItems(pass, frame, library);
    drawParticles(pass.view, frame);
    drawFlares(pass.view, frame, float(vp.width) / float(vp.height));
    glDisable(GL_SCISSOR_TEST);
}

// The far cascade and the mirrors take turns, so no frame draws both: the far cascade's casters,
// 22 m and more away, move little in a frame. A far cascade that no longer fits (the eye moved
// far, as to a picture, or another sun) is drawn at once and puts the mirrors off a frame;
// mirrors still to be made put it off instead.
void GlRenderer::Impl::planShadows(const RenderFrame& frame, float aspect) {
    const Environment& env = frame.environment;
    const bool wasShadowing = shadowStrength > 0;
    shadowStrength = sunShadowStrength(env.sunIntensity);
    shadowPassCount = 0;
    if (shadowStrength <= 0) return;
    const std::array<ShadowCascade, 2> placed = shadowCascades(frame.camera, aspect, env.sunDirection);
    const bool farStale = !wasShadowing || env.sunDirection != farSun ||
                          glm::distance(frame.camera.position, farEye) >= kFarCascadeKeptWithin;
    bool farToo = !insetsDue;
    if (insetsFresh) {
        farToo = false;
    } else if (farStale) {
        farToo = true;
        if (insetsDue) insetOwed = true;
        insetsDue = false;
    }
    cascades[0] = placed[0];
    if (farToo) {
        cascades[1] = placed[1];
        farEye = frame.camera.position;
        farSun = env.sunDirection;
    } else if (!wasShadowing) {
        // Put off with nothing drawn in it yet: cleared, it shadows nothing for a frame.
        cascades[1] = placed[1];
        farSun = Vec3(0);
    }
    clearFarCascade = farToo || !wasShadowing;
    shadowPassCount = farToo ? 2 : 1;
    for (int c = 0; c < shadowPassCount; ++c) {
        const ShadowCascade& cascade = cascades[std::size_t(c)];
        ViewPass& pass = shadowPasses[std::size_t(c)];
        pass.viewport = {c * kShadowMapSize, 0, kShadowMapSize, kShadowMapSize};
        pass.view.viewProjection = cascade.viewProjection;
        pass.plan = planShadowBatches(frame.draws, bounds.spheres(), cascade.viewProjection,
                                      kSmallestCasterTexels[std::size_t(c)] * cascade.texel);
        appendInstances(pass, frame, false);
    }
}

void GlRenderer::Impl::drawShadows(const RenderFrame& frame, const MeshLibrary& library) {
    if (shadowPassCount == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glDepthMask(GL_TRUE);
    // Only the near half is cleared when the far one is kept.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, (clearFarCascade ? 2 : 1) * kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(shadowProgram);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Closed solids shadow from their back faces, so the lit faces do not shadow themselves.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    for (int c = 0; c < shadowPassCount; ++c) {
        const ViewPass& view = shadowPasses[std::size_t(c)];
        if (view.plan.batches.empty()) continue;
        const ViewportPixels& vp = view.viewport;
        glViewport(vp.x, vp.y, vp.width, vp.height);
        glUniformMatrix4fv(shadowMatrixUniform, 1, GL_FALSE, glm::value_ptr(view.view.viewProjection));
        DumpedPass* pass = beginPass(DumpTarget::ShadowMap, vp, view.view.viewProjection);
        for (const DrawBatch& batch : view.plan.batches) {
            const GpuMesh* mesh = gpuMesh(batch.mesh, library);
            if (!mesh) continue;
            glBindVertexArray(mesh->vao);
            bindInstances(view.base + batch.first);
            glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(batch.count));
            ++drawCalls;
            recordCall(pass, view, batch, frame);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
}

bool GlRenderer::Impl::insetMissing(const RenderFrame& frame, int fbWidth, int fbHeight) const {
    for (std::size_t i = 0; i < frame.extraViews.size(); ++i) {
        const ViewportPixels vp = viewportPixels(frame.extraViews[i].viewport, fbWidth, fbHeight);
        if (vp.width <= 0 || vp.height <= 0) continue;
        if (i >= insetTargets.size() || !insetTargets[i].framebuffer || insetTargets[i].width != vp.width ||
            insetTargets[i].height != vp.height)
            return true;
    }
    return false;
}

// Each mirror is drawn into its own picture every few frames and copied over the main view in
// every frame.
void GlRenderer::Impl::planInsets(const RenderFrame& frame, const MeshLibrary& library, int fbWidth, int fbHeight) {
    if (insetTargets.size() < frame.extraViews.size()) insetTargets.resize(frame.extraViews.size());
    if (insetPasses.size() < frame.extraViews.size()) insetPasses.resize(frame.extraViews.size());
    for (std::size_t i = 0; i < frame.extraViews.size(); ++i) {
        InsetPass& inset = insetPasses[i];
        inset.shown = inset.drawn = inset.straight = false;
        CameraView camera = frame.extraViews[i];
        camera.farPlane = std::min(camera.farPlane, kInsetFarPlane);
        const ViewportPixels vp = viewportPixels(camera.viewport, fbWidth, fbHeight);
        if (vp.width <= 0 || vp.height <= 0) continue;
        inset.window = vp;
        RenderTarget& target = insetTargets[i];
        const bool fresh = !target.framebuffer || target.width != vp.width || target.height != vp.height;
        inset.straight = !target.ensure(vp.width, vp.height, 0);  // no picture of its own: drawn every frame
        inset.shown = true;
        inset.drawn = inset.straight || fresh || insetsDue;
        if (inset.drawn)
            planView(inset.pass, camera, frame, library, inset.straight ? vp : ViewportPixels{0, 0, vp.width, vp.height});
    }
}

void GlRenderer::Impl::drawInsets(const RenderFrame& frame, const MeshLibrary& library) {
    for (std::size_t i = 0; i < frame.extraViews.size(); ++i) {
        const InsetPass& inset = insetPasses[i];
        if (!inset.shown) continue;
        if (inset.straight) {
            drawView(inset.pass, frame, library);
            continue;
        }
        const RenderTarget& target = insetTargets[i];
        if (inset.drawn) {
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            drawView(inset.pass, frame, library);
        }
        target.blitTo(inset.window.x, inset.window.y);
    }
}

void GlRenderer::Impl::drawSky(const ViewMatrices& view, const Environment& environment) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram);
    const SkyUniforms& u = skyUniforms;
    const Mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(u.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(u.eye, 1, glm::value_ptr(view.eye));
    const Vec3 top = rgb(environment.skyTop, environment.skyExposure);
    const Vec3 horizon = rgb(environment.skyHorizon, environment.skyExposure);
    glUniform3fv(u.skyTop, 1, glm::value_ptr(top));
    glUniform3fv(u.skyHorizon, 1, glm::value_ptr(horizon));
    const float sunLength = glm::length(environment.sunDirection);
    const Vec3 sunDirection = sunLength > 0 ? environment.sunDirection / sunLength : Vec3(0, -1, 0);
    const Vec3 sunColor = linear(environment.sunColor, environment.sunIntensity);
    glUniform3fv(u.sunDirection, 1, glm::value_ptr(sunDirection));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(sunColor));
    const Vec4 fog(rgb(environment.fogColor), environment.fog ? environment.fogDensity : 0.f);
    glUniform4fv(u.fog, 1, glm::value_ptr(fog));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

void GlRenderer::Impl::setSceneUniforms(const ViewPass& pass, const RenderFrame& frame) {
    const Environment& env = frame.environment;
    const SceneUniforms& u = sceneUniforms;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.view.viewProjection));
    glUniform3fv(u.eye, 1, glm::value_ptr(pass.view.eye));
    // Light from the sky above, less of it bounced from the ground below.
    const Vec3 sky = linear(env.ambient) * 1.2f, ground = linear(env.ambient) * 0.45f;
    glUniform3fv(u.skyAmbient, 1, glm::value_ptr(sky));
    glUniform3fv(u.groundAmbient, 1, glm::value_ptr(ground));
    const float sunLength = glm::length(env.sunDirection);
    const Vec3 sunDirection = sunLength > 0 ? env.sunDirection / sunLength : Vec3(0);
    const Vec3 sunColor = linear(env.sunColor, env.sunIntensity);
    glUniform3fv(u.sunDirection, 1, glm::value_ptr(sunDirection));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(sunColor));
    const Vec4 fog(linear(env.fogColor), env.fog ? env.fogDensity : 0.f);
    glUniform4fv(u.fog, 1, glm::value_ptr(fog));
    glUniform1f(u.shadows, shadowStrength);
    const Vec2 texel(0.5f / float(2 * kShadowMapSize), 1.f / float(kShadowMapSize));
    glUniform2fv(u.shadowTexel, 1, glm::value_ptr(texel));
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(cascades[0].lookup));
    const Mat4 farFromNear = shadowStrength > 0 ? cascades[1].lookup * glm::inverse(cascades[0].lookup) : Mat4(1);
    glUniformMatrix4fv(u.farFromNear, 1, GL_FALSE, glm::value_ptr(farFromNear));
    const auto count = GLsizei(pass.lightPositionRange.size());
    if (count == 0) return;
    glUniform4fv(u.lightPositionRange, count, glm::value_ptr(pass.lightPositionRange[0]));
    glUniform4fv(u.lightDirectionCos, count, glm::value_ptr(pass.lightDirectionCos[0]));
    glUniform4fv(u.lightColorSpot, count, glm::value_ptr(pass.lightColorSpot[0]));
}

void GlRenderer::Impl::drawItems(const ViewPass& pass, const RenderFrame& frame, const MeshLibrary& library) {
    if (pass.plan.batches.empty()) return;
    glUseProgram(sceneProgram);
    setSceneUniforms(pass, frame);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceArray);
    glBindSampler(1, sceneSampler);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The z flip in the view matrix mirrors the screen, turning counter-clockwise faces clockwise.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sceneSampler);
    DumpedPass* dumped = beginPass(viewTarget, pass.viewport, pass.view.viewProjection);
    for (const DrawBatch& batch : pass.plan.batches) {
        const GpuMesh* mesh = gpuMesh(batch.mesh, library);
        if (!mesh) continue;
        if (batch.blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const GLuint texture = batch.texture == kNoTexture ? 0 : textures.get(textureLibrary.name(batch.texture));
        glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture);
        glBindVertexArray(mesh->vao);
        bindInstances(pass.base + batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(batch.count));
        ++drawCalls;
        recordCall(dumped, pass, batch, frame);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

const Instance& GlRenderer::Impl::instanceOf(const DrawItem& item, std::uint32_t index, const ViewPass& pass) {
    ItemInstance& cached = itemInstances[index];
    Instance& instance = cached.instance;
    if (cached.filledIn != frameNumber) {
        // Most of the city stands still: its normal matrices stay as they were.
        if (cached.filledIn < 0 || cached.model != item.model) {
            cached.model = item.model;
            instance.modelRows = modelRows(item.model);
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
            for (int c = 0; c < 3; ++c) instance.normalColumns[std::size_t(c)] = Vec4(normal[c], 0);
        }
        instance.normalColumns[0].w = item.textureOffset.x;
        instance.normalColumns[1].w = item.textureOffset.y;
        instance.color = linearColor(item.color);
        instance.emissionLights = Vec4(linear(item.emission), instance.emissionLights.w);
        cached.filledIn = frameNumber;
        cached.lightSet = -1;
    }
    if (cached.lightSet != lightSet) {
        instance.emissionLights.w = packLights(lightsTouching(bounds.spheres()[index], pass.lightPositionRange));
        cached.lightSet = lightSet;
    }
    return instance;
}

DumpedPass* GlRenderer::Impl::beginPass(DumpTarget target, const ViewportPixels& vp, const Mat4& viewProjection) {
    if (!recording) return nullptr;
    DumpedPass& pass = recorded.back().passes.emplace_back();
    pass.target = target;
    pass.viewport[0] = vp.x;
    pass.viewport[1] = vp.y;
    pass.viewport[2] = vp.width;
    pass.viewport[3] = vp.height;
    pass.viewProjection = viewProjection;
    return &pass;
}

void GlRenderer::Impl::recordCall(DumpedPass* dumped, const ViewPass& pass, const DrawBatch& batch,
                                  const RenderFrame& frame) {
    if (!dumped) return;
    DumpedCall& call = dumped->calls.emplace_back();
    call.mesh = batch.mesh;
    for (std::uint32_t i = batch.first; i < batch.first + batch.count; ++i)
        call.models.push_back(frame.draws[pass.plan.order[i]].model);
}

// GL 3.3 and ES 3.0 have no base-instance draws, so each batch points the per-instance
// attributes at its own slice of the instance buffer.
void GlRenderer::Impl::bindInstances(std::uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = std::size_t(first) * sizeof(Instance);
    for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + a * sizeof(Vec4)));
}

const GpuMesh* GlRenderer::Impl::gpuMesh(MeshId id, const MeshLibrary& library) {
    if (meshes.size() < library.size()) meshes.resize(library.size());
    GpuMesh& gpu = meshes[id];
    const MeshData& data = library.get(id);
    if (gpu.vertices != data.vertices.data() || gpu.vertexCount != data.vertices.size() ||
        gpu.sourceIndexCount != data.indices.size())
        upload(gpu, data, library.name(id));
    return gpu.usable ? &gpu : nullptr;
}

void GlRenderer::Impl::upload(GpuMesh& gpu, const MeshData& data, const std::string& name) {
    gpu.vertices = data.vertices.data();
    gpu.vertexCount = data.vertices.size();
    gpu.sourceIndexCount = data.indices.size();
    const bool inRange = std::all_of(data.indices.begin(), data.indices.end(),
                                     [&](std::uint32_t i) { return i < data.vertices.size(); });
    gpu.usable = inRange && data.indices.size() % 3 == 0;
    if (!gpu.usable) {
        if (reportedMeshes.insert(name).second)
            std::fprintf(stderr, "devriye: mesh '%s' has indices that are out of range or not whole triangles; not drawn\n",
                         name.c_str());
        return;
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        const auto perVertex = [](GLuint location, GLint components, std::size_t offset) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offset));
        };
        perVertex(0, 3, offsetof(Vertex, position));
        perVertex(1, 3, offsetof(Vertex, normal));
        perVertex(2, 2, offsetof(Vertex, uv));
        perVertex(3, 4, offsetof(Vertex, color));
        perVertex(kFirstInstanceAttribute + kInstanceAttributes, 1, offsetof(Vertex, surface));
        for (GLuint a = 0; a < kInstanceAttributes; ++a) {
            glEnableVertexAttribArray(kFirstInstanceAttribute + a);
            glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    }
    // In linear values once here, not in every vertex shader run.
    std::vector<Vertex> vertices = data.vertices;
    for (Vertex& v : vertices) v.color = linearColor(v.color);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    gpu.indexCount = GLsizei(data.indices.size());
}

void GlRenderer::Impl::drawParticles(const ViewMatrices& view, const RenderFrame& frame) {
    if (frame.particles.empty()) return;
    if (particlesUploaded != frameNumber) {
        streamBuffer(GL_ARRAY_BUFFER, particleBuffer, particleCapacity, frame.particles.data(),
                     frame.particles.size() * sizeof(ParticleItem));
        particlesUploaded = frameNumber;
    }

    glUseProgram(particleProgram);
    const ParticleUniforms& u = particleUniforms;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u.right, 1, glm::value_ptr(view.right));
    glUniform3fv(u.up, 1, glm::value_ptr(view.up));
    glUniform3fv(u.eye, 1, glm::value_ptr(view.eye));
    const Environment& env = frame.environment;
    const Vec4 fog(rgb(env.fogColor), env.fog ? env.fogDensity : 0.f);
    glUniform4fv(u.fog, 1, glm::value_ptr(fog));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particleVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(frame.particles.size()));
    ++drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::drawFlares(const ViewMatrices& view, const RenderFrame& frame, float aspect) {
    if (frame.flares.empty()) return;
    const Environment& env = frame.environment;
    OwnTime own(ownSeconds);
    const std::vector<FlareSprite> sprites = planFlares(frame.flares, view.viewProjection, view.eye,
                                                        env.fog ? env.fogDensity : 0.f);
    if (sprites.empty()) return;
    flares.clear();
    for (const FlareSprite& s : sprites) flares.push_back({Vec4(s.centre, s.radius), s.color});
    own.stop();
    streamBuffer(GL_ARRAY_BUFFER, flareBuffer, flareCapacity, flares.data(), flares.size() * sizeof(FlareInstance));

    glUseProgram(flareProgram);
    glUniform1f(flareAspectUniform, aspect);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindVertexArray(flareVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(flares.size()));
    ++drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::create(TextureLibrary& textures, std::string* error) {
    auto impl = std::make_unique<Impl>(textures);
    if (!impl->init(error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::draw(const RenderFrame& frame, const MeshLibrary& meshes, int fbWidth, int fbHeight) {
    Impl& r = *impl_;
    // Pictures painted on first use are painted before this frame touches GL: some of them are
    // drawn by this very renderer.
    for (const UiItem& item : frame.ui)
        if (!item.image.empty()) r.textureLibrary.find(item.image);
    r.drawCalls = 0;
    r.ownSeconds = 0;
    if (fbWidth <= 0 || fbHeight <= 0) return;  // minimised
    r.recording = r.framesToRecord > 0;
    if (r.recording) {
        --r.framesToRecord;
        r.recorded.emplace_back();
    }
    r.updateSurfaces();
    const ViewportPixels main = viewportPixels(frame.camera.viewport, fbWidth, fbHeight);
    r.insetsDue = r.insetOwed || r.frameNumber % kInsetFrames == 0;
    r.insetsFresh = r.insetMissing(frame, fbWidth, fbHeight);
    {
        OwnTime own(r.ownSeconds);
        r.bounds.update(frame.draws, meshes);
        r.itemInstances.resize(frame.draws.size());
        r.instances.clear();
        r.planShadows(frame, main.height > 0 ? float(main.width) / float(main.height) : 1.f);
        r.mainShown = main.width > 0 && main.height > 0;
        if (r.mainShown) r.planView(r.mainPass, frame.camera, frame, meshes, main);
        r.planInsets(frame, meshes, fbWidth, fbHeight);
    }
    streamBuffer(GL_ARRAY_BUFFER, r.instanceBuffer, r.instanceCapacity, r.instances.data(),
                 r.instances.size() * sizeof(Instance));
    r.drawShadows(frame, meshes);
    // The main view is multisampled offscreen and resolved into the window, so window and
    // screenshots are smooth alike, whatever the window system offers.
    const bool multisampled = r.mainTarget.ensure(fbWidth, fbHeight, kSamples);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? r.mainTarget.framebuffer : 0);
    glViewport(0, 0, fbWidth, fbHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.viewTarget = DumpTarget::MainView;
    if (r.mainShown) r.drawView(r.mainPass, frame, meshes);
    if (multisampled) r.mainTarget.blitTo(0, 0);
    r.viewTarget = DumpTarget::Inset;
    r.drawInsets(frame, meshes);
    if (r.insetsDue) r.insetOwed = false;
    glViewport(0, 0, fbWidth, fbHeight);
    r.drawCalls += r.ui->draw(frame.ui, r.textures, fbWidth, fbHeight);
    ++r.frameNumber;
}

int GlRenderer::drawCalls() const { return impl_->drawCalls; }
double GlRenderer::ownSeconds() const { return impl_->ownSeconds; }
void GlRenderer::recordFrames(int frames) { impl_->framesToRecord = frames; }
const std::vector<DumpedFrame>& GlRenderer::recordedFrames() const { return impl_->recorded; }

}  // namespace eng
