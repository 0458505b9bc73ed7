#include "engine/platform/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/GlApi.h"
#include "engine/platform/GlTextureCache.h"
#include "engine/platform/RenderBatches.h"
#include "engine/platform/Shaders.h"
#include "engine/platform/UiRenderer.h"

namespace eng {
namespace {

// A float attribute read once per instance from the bound buffer.
void perInstance(GLuint location, GLint components, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

struct Instance {
    Mat4 model;
    Color color;
    Color emission;
};

struct ParticleInstance {
    Vec4 positionSize;
    Color color;
    float streak;
};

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

ViewportPixels viewportPixels(const Vec4& normalised, int fbWidth, int fbHeight) {
    const int x = int(std::lround(normalised.x * float(fbWidth)));
    const int y = int(std::lround(normalised.y * float(fbHeight)));
    return {x, y, int(std::lround((normalised.x + normalised.z) * float(fbWidth))) - x,
            int(std::lround((normalised.y + normalised.w) * float(fbHeight))) - y};
}

ViewMatrices viewMatrices(const CameraView& camera, float aspect) {
    const Quat rotation = glm::normalize(camera.rotation);
    const Mat4 cameraToWorld = glm::translate(Mat4(1), camera.position) * glm::mat4_cast(rotation);
    // GL's eye space looks down -Z with +X right; cameras look down +Z with +X right.
    const Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
    const float nearPlane = std::max(camera.nearPlane, 0.001f);
    const float farPlane = std::max(camera.farPlane, nearPlane * 2);
    const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f));
    return {glm::perspective(fov, aspect, nearPlane, farPlane) * view, camera.position, rotation * kRight,
            rotation * kUp};
}

Vec3 rgb(const Color& c, float scale = 1) { return Vec3(c.r, c.g, c.b) * scale; }

}  // namespace

struct GlRenderer::Impl {
    explicit Impl(const TextureLibrary& library) : textures(library) {}
    ~Impl();

    bool init(std::string* error);
    void drawView(const CameraView& camera, const RenderFrame& frame, const MeshLibrary& meshes, int fbWidth,
                  int fbHeight);
    void drawSky(const ViewMatrices& view, const Environment& environment);
    void drawItems(const ViewMatrices& view, const RenderFrame& frame, const MeshLibrary& meshes);
    void setSceneUniforms(const ViewMatrices& view, const RenderFrame& frame);
    void drawParticles(const ViewMatrices& view, const RenderFrame& frame);
    void drawFlares(const ViewMatrices& view, const RenderFrame& frame, float aspect);
    const GpuMesh* gpuMesh(MeshId id, const MeshLibrary& meshes);
    void upload(GpuMesh& gpu, const MeshData& data, const std::string& name);
    void bindInstances(std::uint32_t first);

    GlTextureCache textures;
    std::unique_ptr<UiRenderer> ui;
    GLuint sceneProgram = 0, skyProgram = 0, particleProgram = 0, flareProgram = 0;
    GLuint instanceBuffer = 0, emptyVao = 0, particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLuint flareVao = 0, flareBuffer = 0;
    GLuint whiteTexture = 0, sceneSampler = 0;
    std::size_t instanceCapacity = 0, particleCapacity = 0, flareCapacity = 0;
    std::vector<GpuMesh> meshes;
    std::vector<Instance> instances;
    std::vector<ParticleInstance> particles;
    std::vector<FlareInstance> flares;
    std::unordered_set<std::string> reportedMeshes;
    int drawCalls = 0;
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
    glDeleteSamplers(1, &sceneSampler);
    glDeleteProgram(sceneProgram);
    glDeleteProgram(skyProgram);
    glDeleteProgram(particleProgram);
    glDeleteProgram(flareProgram);
}

bool GlRenderer::Impl::init(std::string* error) {
    sceneProgram = buildProgram(shaders::kSceneVert, shaders::kSceneFrag, error);
    skyProgram = sceneProgram ? buildProgram(shaders::kSkyVert, shaders::kSkyFrag, error) : 0;
    particleProgram = skyProgram ? buildProgram(shaders::kParticleVert, shaders::kParticleFrag, error) : 0;
    flareProgram = particleProgram ? buildProgram(shaders::kFlareVert, shaders::kFlareFrag, error) : 0;
    ui = flareProgram ? UiRenderer::create(error) : nullptr;
    if (!ui) return false;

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
    perInstance(1, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, positionSize));
    perInstance(2, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, color));
    perInstance(3, 1, sizeof(ParticleInstance), offsetof(ParticleInstance, streak));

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

void GlRenderer::Impl::drawView(const CameraView& camera, const RenderFrame& frame, const MeshLibrary& library,
                                int fbWidth, int fbHeight) {
    const ViewportPixels vp = viewportPixels(camera.viewport, fbWidth, fbHeight);
    if (vp.width <= 0 || vp.height <= 0) return;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    const float aspect = float(vp.width) / float(vp.height);
    const ViewMatrices view = viewMatrices(camera, aspect);
    drawSky(view, frame.environment);
    drawItems(view, frame, library);
    drawParticles(view, frame);
    drawFlares(view, frame, aspect);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Impl::drawSky(const ViewMatrices& view, const Environment& environment) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram);
    const Mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram, "u_inverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(glGetUniformLocation(skyProgram, "u_eye"), 1, glm::value_ptr(view.eye));
    const Vec3 top = rgb(environment.skyTop, environment.skyExposure);
    const Vec3 horizon = rgb(environment.skyHorizon, environment.skyExposure);
    glUniform3fv(glGetUniformLocation(skyProgram, "u_skyTop"), 1, glm::value_ptr(top));
    glUniform3fv(glGetUniformLocation(skyProgram, "u_skyHorizon"), 1, glm::value_ptr(horizon));
    const Vec4 fog(rgb(environment.fogColor), environment.fog ? environment.fogDensity : 0.f);
    glUniform4fv(glGetUniformLocation(skyProgram, "u_fog"), 1, glm::value_ptr(fog));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

void GlRenderer::Impl::setSceneUniforms(const ViewMatrices& view, const RenderFrame& frame) {
    const Environment& env = frame.environment;
    const auto location = [this](const char* name) { return glGetUniformLocation(sceneProgram, name); };
    glUniformMatrix4fv(location("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(location("u_eye"), 1, glm::value_ptr(view.eye));
    const Vec3 ambient = rgb(env.ambient);
    glUniform3fv(location("u_ambient"), 1, glm::value_ptr(ambient));
    const float sunLength = glm::length(env.sunDirection);
    const Vec3 sunDirection = sunLength > 0 ? env.sunDirection / sunLength : Vec3(0);
    const Vec3 sunColor = rgb(env.sunColor, env.sunIntensity);
    glUniform3fv(location("u_sunDirection"), 1, glm::value_ptr(sunDirection));
    glUniform3fv(location("u_sunColor"), 1, glm::value_ptr(sunColor));
    const Vec4 fog(rgb(env.fogColor), env.fog ? env.fogDensity : 0.f);
    glUniform4fv(location("u_fog"), 1, glm::value_ptr(fog));

    // With more lights than fit, the ones whose reach comes closest to the eye matter most.
    std::vector<const LightItem*> chosen;
    for (const LightItem& light : frame.lights)
        if (light.range > 0 && light.intensity > 0) chosen.push_back(&light);
    const auto reach = [&](const LightItem* l) { return glm::length(l->position - view.eye) - l->range; };
    if (chosen.size() > std::size_t(kMaxLights)) {
        std::partial_sort(chosen.begin(), chosen.begin() + kMaxLights, chosen.end(),
                          [&](const LightItem* a, const LightItem* b) { return reach(a) < reach(b); });
        chosen.resize(kMaxLights);
    }
    std::vector<Vec4> positionRange, directionCos, colorSpot;
    for (const LightItem* light : chosen) {
        const float length = glm::length(light->direction);
        const Vec3 direction = length > 0 ? light->direction / length : kForward;
        const float halfAngle = glm::radians(std::clamp(light->spotAngle, 1.f, 179.f) * 0.5f);
        positionRange.emplace_back(light->position, light->range);
        directionCos.emplace_back(direction, std::cos(halfAngle));
        colorSpot.emplace_back(rgb(light->color, light->intensity), light->kind == LightKind::Spot ? 1.f : 0.f);
    }
    const auto count = GLsizei(chosen.size());
    glUniform1i(location("u_lightCount"), count);
    if (count == 0) return;
    glUniform4fv(location("u_lightPositionRange"), count, glm::value_ptr(positionRange[0]));
    glUniform4fv(location("u_lightDirectionCos"), count, glm::value_ptr(directionCos[0]));
    glUniform4fv(location("u_lightColorSpot"), count, glm::value_ptr(colorSpot[0]));
}

void GlRenderer::Impl::drawItems(const ViewMatrices& view, const RenderFrame& frame, const MeshLibrary& library) {
    const BatchPlan plan = planBatches(frame.draws, library, view.viewProjection, view.eye);
    if (plan.batches.empty()) return;
    instances.clear();
    for (std::uint32_t index : plan.order) {
        const DrawItem& item = frame.draws[index];
        instances.push_back({item.model, item.color, item.emission});
    }
    streamBuffer(GL_ARRAY_BUFFER, instanceBuffer, instanceCapacity, instances.data(), instances.size() * sizeof(Instance));

    glUseProgram(sceneProgram);
    setSceneUniforms(view, frame);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The z flip in the view matrix mirrors the screen, turning counter-clockwise faces clockwise.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sceneSampler);
    for (const DrawBatch& batch : plan.batches) {
        const GpuMesh* mesh = gpuMesh(batch.mesh, library);
        if (!mesh) continue;
        if (batch.blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const GLuint texture = batch.texture.empty() ? 0 : textures.get(batch.texture);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture);
        glBindVertexArray(mesh->vao);
        bindInstances(batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(batch.count));
        ++drawCalls;
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// GL 3.3 and ES 3.0 have no base-instance draws, so each batch points the per-instance
// attributes at its own slice of the instance buffer.
void GlRenderer::Impl::bindInstances(std::uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = std::size_t(first) * sizeof(Instance);
    const auto pointer = [&](GLuint location, std::size_t offset) {
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offset));
    };
    for (GLuint column = 0; column < 4; ++column) pointer(4 + column, offsetof(Instance, model) + column * sizeof(Vec4));
    pointer(8, offsetof(Instance, color));
    pointer(9, offsetof(Instance, emission));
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
        for (GLuint location = 4; location < 10; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    gpu.indexCount = GLsizei(data.indices.size());
}

void GlRenderer::Impl::drawParticles(const ViewMatrices& view, const RenderFrame& frame) {
    if (frame.particles.empty()) return;
    particles.clear();
    for (const ParticleItem& p : frame.particles)
        particles.push_back({Vec4(p.position, p.size), p.color, p.streak ? 1.f : 0.f});
    streamBuffer(GL_ARRAY_BUFFER, particleBuffer, particleCapacity, particles.data(),
                 particles.size() * sizeof(ParticleInstance));

    glUseProgram(particleProgram);
    const auto location = [this](const char* name) { return glGetUniformLocation(particleProgram, name); };
    glUniformMatrix4fv(location("u_viewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(location("u_right"), 1, glm::value_ptr(view.right));
    glUniform3fv(location("u_up"), 1, glm::value_ptr(view.up));
    glUniform3fv(location("u_eye"), 1, glm::value_ptr(view.eye));
    const Environment& env = frame.environment;
    const Vec4 fog(rgb(env.fogColor), env.fog ? env.fogDensity : 0.f);
    glUniform4fv(location("u_fog"), 1, glm::value_ptr(fog));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particleVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(particles.size()));
    ++drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::Impl::drawFlares(const ViewMatrices& view, const RenderFrame& frame, float aspect) {
    if (frame.flares.empty()) return;
    const Environment& env = frame.environment;
    const std::vector<FlareSprite> sprites = planFlares(frame.flares, view.viewProjection, view.eye,
                                                        env.fog ? env.fogDensity : 0.f);
    if (sprites.empty()) return;
    flares.clear();
    for (const FlareSprite& s : sprites) flares.push_back({Vec4(s.centre, s.radius), s.color});
    streamBuffer(GL_ARRAY_BUFFER, flareBuffer, flareCapacity, flares.data(), flares.size() * sizeof(FlareInstance));

    glUseProgram(flareProgram);
    glUniform1f(glGetUniformLocation(flareProgram, "u_aspect"), aspect);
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

std::unique_ptr<GlRenderer> GlRenderer::create(const TextureLibrary& textures, std::string* error) {
    auto impl = std::make_unique<Impl>(textures);
    if (!impl->init(error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::draw(const RenderFrame& frame, const MeshLibrary& meshes, int fbWidth, int fbHeight) {
    impl_->drawCalls = 0;
    if (fbWidth <= 0 || fbHeight <= 0) return;  // minimised
    glViewport(0, 0, fbWidth, fbHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    impl_->drawView(frame.camera, frame, meshes, fbWidth, fbHeight);
    for (const CameraView& view : frame.extraViews) impl_->drawView(view, frame, meshes, fbWidth, fbHeight);
    impl_->drawCalls += impl_->ui->draw(frame.ui, impl_->textures, fbWidth, fbHeight);
}

int GlRenderer::drawCalls() const { return impl_->drawCalls; }

}  // namespace eng
