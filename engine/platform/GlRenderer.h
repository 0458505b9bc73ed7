#pragma once
// Draws a RenderFrame with OpenGL 3.3 core, staying within what OpenGL ES 3.0 also offers: a sky
// gradient, the scene lit by the sun, ambient light, up to kMaxLights point and spot lights and
// emission, fog, particles, lens flares, then the extra views (the mirror) and finally the UI.
//
// Cameras look along their local +Z with their local +X on the right of the screen, as the
// engine's math conventions name them. Front faces wind counter-clockwise about their outward
// normal by the right-hand rule, as MeshBuilder makes them.
#include <memory>
#include <string>

#include "engine/platform/FrameDump.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace eng {

class GlRenderer {
public:
    static constexpr int kMaxLights = 32;  // the nearest ones to the camera win

    // Needs a current GL context (a Window) and must go before it. nullptr, with the reason, when
    // shaders do not build. The texture library must outlive the renderer.
    static std::unique_ptr<GlRenderer> create(TextureLibrary& textures, std::string* error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Meshes are uploaded on first use and again when the library has replaced them.
    void draw(const RenderFrame& frame, const MeshLibrary& meshes, int fbWidth, int fbHeight);
    int drawCalls() const;  // in the last frame drawn, UI included
    // Of the last frame drawn, the time spent planning batches and filling instance data: the
    // renderer's own CPU, without the GL driver's.
    double ownSeconds() const;
    // The scene draw calls of the next `frames` frames are kept, for a frame dump.
    void recordFrames(int frames);
    const std::vector<DumpedFrame>& recordedFrames() const;

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
