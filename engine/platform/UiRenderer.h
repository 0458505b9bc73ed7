#pragma once
// Draws a frame's UI items over everything, back to front, scaled from reference pixels as
// UiScale.h describes. Flat shapes and text share the glyph atlas texture, so a screen of panels
// and labels costs one draw call; each run of items using an image adds one.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GlApi.h"
#include "engine/platform/GlyphAtlas.h"
#include "engine/platform/UiScale.h"

namespace eng {

class GlTextureCache;

class UiRenderer {
public:
    static std::unique_ptr<UiRenderer> create(std::string* error);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Returns the number of draw calls made.
    int draw(const std::vector<UiItem>& items, GlTextureCache& textures, int fbWidth, int fbHeight);

private:
    struct Vertex {
        Vec2 position, uv;  // framebuffer pixels, y down
        Color color;
        Vec4 shape;  // position from the shape's centre before rotation, then its half size
        Vec2 style;  // corner radius (< 0: no mask), 1 for RGBA images, 0 for atlas coverage
    };
    struct Quad {
        Vec2 min, max;  // framebuffer pixels before rotation
        Vec2 uvMin, uvMax;
    };
    struct Style {
        Color color;
        Vec2 shapeCentre{0}, shapeHalf{0};
        float radius = -1;
        bool image = false;
        Vec2 pivot{0};
        float rotation = 0;  // radians, clockwise on screen
    };
    struct Batch {
        GLuint texture = 0;
        GLint first = 0;
        GLsizei count = 0;
    };

    UiRenderer() = default;
    void addImage(const UiItem& item, const UiTransform& transform, GlTextureCache& textures);
    void addText(const UiItem& item, const UiTransform& transform);
    void addQuad(const Quad& quad, const Style& style, GLuint texture);
    void uploadAtlas();

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, atlasTexture_ = 0, sampler_ = 0;
    GLint framebufferUniform_ = -1;
    std::size_t vboCapacity_ = 0;
    GlyphAtlas atlas_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace eng
