/*
 * Draws a frame's UI items as textured triangles from one streamed vertex buffer. draw() has
 * addText and addImage turn the items into quads in framebuffer pixels, then uploads the changed
 * atlas rows and issues one draw call per batch. Only neighbouring quads with the same texture
 * share a batch, so later items paint over earlier ones. Glyphs and plain rectangles both sample
 * the glyph atlas and can therefore batch together. The GL context must be current throughout,
 * destruction included.
 */
#include "engine/platform/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/platform/GlTextureCache.h"
#include "engine/platform/Shaders.h"
#include "engine/platform/TextLayout.h"

namespace eng {
namespace {

// Bigger text is baked at this size and stretched: slightly soft, but the atlas stays small.
constexpr int kMaxBakedPixels = 160;

Vec2 rotateAbout(Vec2 p, Vec2 pivot, float radians) {
    // Unrotated corners come back bit for bit; subtracting and adding the pivot could round them
    // off whole pixels.
    if (radians == 0) return p;
    const float c = std::cos(radians), s = std::sin(radians);
    const Vec2 d = p - pivot;
    return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);  // y down, so positive turns clockwise
}

// For a box at x 10, 100 wide, and a line of 40, Left starts at 10, Center at 40 and Right at 70.
// With a box width of 0, position.x itself is the left edge, middle or right edge of the line.
float alignedStart(const UiItem& item, float lineWidth) {
    switch (item.align) {
        case UiAlign::Left: return item.position.x;
        case UiAlign::Right: return item.position.x + item.size.x - lineWidth;
        case UiAlign::Center: break;
    }
    return item.position.x + (item.size.x - lineWidth) * 0.5f;
}

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::create(std::string* error) {
    std::unique_ptr<UiRenderer> ui(new UiRenderer());
    ui->program_ = buildProgram(shaders::kUiVert, shaders::kUiFrag, error);
    if (!ui->program_) return nullptr;
    ui->framebufferUniform_ = glGetUniformLocation(ui->program_, "u_framebuffer");
    // glUniform1i acts on the program in use, so this must come before the texture unit is set.
    glUseProgram(ui->program_);
    glUniform1i(glGetUniformLocation(ui->program_, "u_texture"), 0);

    glGenVertexArrays(1, &ui->vao_);
    glGenBuffers(1, &ui->vbo_);
    glBindVertexArray(ui->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui->vbo_);
    // The vertex array bound above records these pointers together with the buffer bound now, so
    // draw() needs to bind only vao_ to get the layout. The locations, sizes and offsets must stay
    // in step with Vertex and the shader's inputs.
    const auto attribute = [](GLuint location, GLint components, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 4, offsetof(Vertex, shape));
    attribute(4, 2, offsetof(Vertex, style));
    glBindVertexArray(0);

    glGenTextures(1, &ui->atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, ui->atlasTexture_);
    // This only reserves storage; uploadAtlas() fills rows once the atlas reports them changed.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);  // complete under the mipmapping sampler

    // While bound, a sampler object overrides each texture's own filtering and wrapping, so images
    // and atlas are sampled alike.
    glGenSamplers(1, &ui->sampler_);
    glSamplerParameteri(ui->sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(ui->sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(ui->sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(ui->sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return ui;
}

UiRenderer::~UiRenderer() {
    glDeleteSamplers(1, &sampler_);
    glDeleteTextures(1, &atlasTexture_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

int UiRenderer::draw(const std::vector<UiItem>& items, GlTextureCache& textures, int fbWidth, int fbHeight) {
    vertices_.clear();
    batches_.clear();
    atlas_.beginFrame();
    const UiTransform transform = uiTransformFor(fbWidth, fbHeight);
    for (const UiItem& item : items) {
        if (item.kind == UiItem::Kind::Text)
            addText(item, transform);
        else
            addImage(item, transform, textures);
    }
    if (batches_.empty()) return 0;

    // With the depth test off, paint order alone decides what covers what. These states stay set
    // on return; only the vertex array and the sampler are unbound below.
    glViewport(0, 0, fbWidth, fbHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(framebufferUniform_, float(fbWidth), float(fbHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    // Has to follow the item loop, where glyphs are requested from the atlas, and precede the draw
    // calls that sample them. It binds on unit 0, made active above.
    uploadAtlas();
    glBindVertexArray(vao_);
    streamBuffer(GL_ARRAY_BUFFER, vbo_, vboCapacity_, vertices_.data(), vertices_.size() * sizeof(Vertex));
    for (const Batch& batch : batches_) {
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    return int(batches_.size());
}

void UiRenderer::addImage(const UiItem& item, const UiTransform& transform, GlTextureCache& textures) {
    const float fill = std::clamp(item.fill, 0.f, 1.f);
    if (!(fill > 0) || !(item.size.x > 0) || !(item.size.y > 0)) return;
    // Texture 0 stands for a plain coloured shape, which is drawn with the atlas's white texel
    // instead of an image.
    const GLuint texture = item.image.empty() ? 0 : textures.get(item.image);
    const Vec2 min = transform.toFramebuffer(item.position);
    const Vec2 size = item.size * transform.scale;
    const Vec2 half = size * 0.5f;
    const Vec2 centre = min + half;
    // A corner cannot be rounder than half the shorter side: a 80 x 20 pixel box allows at most
    // 10.
    const float radius = std::clamp(item.cornerRadius * transform.scale, 0.f, std::min(half.x, half.y));
    const Style style{item.color, centre, half, radius, texture != 0, centre, glm::radians(item.rotation)};
    const Vec2 white = atlas_.whiteUv();
    // The fill cuts the quad, not the shape, so a partly filled bar keeps its rounded left end.
    const Vec2 uvMin(item.imageRect.x, item.imageRect.y), uvSize(item.imageRect.z, item.imageRect.w);
    // At fill 0.25 a 200 pixel wide image gives a quad 50 pixels wide showing the left quarter of
    // imageRect, while style still describes the full 200.
    const Quad quad{min, Vec2(min.x + size.x * fill, min.y + size.y), texture ? uvMin : white,
                    texture ? uvMin + uvSize * Vec2(fill, 1) : white};
    addQuad(quad, style, texture ? texture : atlasTexture_);
}

void UiRenderer::addText(const UiItem& item, const UiTransform& transform) {
    // Layout is done in UI units, so line breaks do not depend on the framebuffer's size.
    const TextLayout layout = layoutText(item.text, item.fontSize, item.bold, item.size.x);
    if (layout.lines.empty()) return;
    const float pixelSize = item.fontSize * transform.scale;
    const int baked = std::clamp(int(std::lround(pixelSize)), 1, kMaxBakedPixels);
    // A 23.6 pixel size is baked at 24 and drawn unstretched; 240 is baked at 160 and stretched by
    // 1.5.
    const float stretch = pixelSize > float(kMaxBakedPixels) ? pixelSize / float(baked) : 1.f;
    Style style;
    style.color = item.color;
    // All lines turn about the centre of the item's box, so the text rotates as one block.
    style.pivot = transform.toFramebuffer(item.position + item.size * 0.5f);
    style.rotation = glm::radians(item.rotation);

    const float top = item.position.y + (item.size.y - layout.size.y) * 0.5f;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        const float start = alignedStart(item, line.width);
        const float baseline = top + layout.ascent + float(i) * layout.lineHeight;
        for (const PlacedGlyph& glyph : line.glyphs) {
            const GlyphAtlas::Slot* slot = atlas_.glyph(glyph.glyph, item.bold, baked);
            // Skipping a glyph leaves no shift behind, as each pen position comes from the layout.
            if (!slot || slot->width == 0) continue;
            Vec2 pen = transform.toFramebuffer(Vec2(start + glyph.x, baseline));
            if (style.rotation == 0) pen = glm::floor(pen + 0.5f);  // whole pixels keep glyphs crisp
            // Slot offsets and sizes are in baked pixels, so they are stretched on screen but not
            // in the texture coordinates.
            const Vec2 min = pen + Vec2(float(slot->left), float(slot->top)) * stretch;
            const Vec2 size = Vec2(float(slot->width), float(slot->height));
            const Vec2 uvMin = Vec2(float(slot->x), float(slot->y)) / float(GlyphAtlas::kSize);
            addQuad({min, min + size * stretch, uvMin, uvMin + size / float(GlyphAtlas::kSize)}, style, atlasTexture_);
        }
    }
}

void UiRenderer::addQuad(const Quad& quad, const Style& style, GLuint texture) {
    // Text, a plain box, an image and more text make three batches: the first two share the atlas,
    // and the image splits the rest off.
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, GLint(vertices_.size()), 0});
    const auto corner = [&](float x, float y, float u, float v) {
        const Vec2 p(x, y);
        // Only the position is rotated. The offset from the shape's centre uses the unrotated
        // corner, so the rounded outline turns with the quad.
        vertices_.push_back({rotateAbout(p, style.pivot, style.rotation), Vec2(u, v), style.color,
                             Vec4(p - style.shapeCentre, style.shapeHalf), Vec2(style.radius, style.image ? 1 : 0)});
    };
    const Vec2 a = quad.min, b = quad.max, ua = quad.uvMin, ub = quad.uvMax;
    corner(a.x, a.y, ua.x, ua.y);
    corner(b.x, a.y, ub.x, ua.y);
    corner(b.x, b.y, ub.x, ub.y);
    corner(a.x, a.y, ua.x, ua.y);
    corner(b.x, b.y, ub.x, ub.y);
    corner(a.x, b.y, ua.x, ub.y);
    batches_.back().count += 6;
}

void UiRenderer::uploadAtlas() {
    int first = 0, end = 0;
    atlas_.takeDirtyRows(first, end);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // end is exclusive, so equal values mean that no row changed.
    if (first == end) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Whole rows are sent, so the source simply starts at the first changed row, kSize bytes per
    // row.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, GlyphAtlas::kSize, end - first, GL_RED, GL_UNSIGNED_BYTE,
                    atlas_.pixels().data() + std::size_t(first) * GlyphAtlas::kSize);
}

}  // namespace eng
