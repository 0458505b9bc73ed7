#include "packages/richtext/RichTextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/platform/TextLayout.h"
#include "engine/render/Assets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/TextureLibrary.h"

namespace richtext {
namespace {

constexpr const char* kQuadMesh = "richtext_quad";
constexpr int kMaxPicture = 2048;

// A unit square facing +Z, the picture's top-left corner at the square's top, on its +X side
// (the left as seen from in front).
eng::MeshData quad() {
    eng::MeshData m;
    const eng::Vec3 n(0, 0, 1);
    const eng::Color white{1, 1, 1, 1};
    m.vertices = {{{0.5f, -0.5f, 0}, n, {0, 1}, white},
                  {{-0.5f, -0.5f, 0}, n, {1, 1}, white},
                  {{-0.5f, 0.5f, 0}, n, {1, 0}, white},
                  {{0.5f, 0.5f, 0}, n, {0, 0}, white}};
    m.indices = {0, 2, 1, 0, 3, 2};
    m.computeBounds();
    return m;
}

int pixels(float metres, float perMetre) {
    const float p = metres * perMetre;
    return std::isfinite(p) ? std::clamp(int(std::lround(p)), 1, kMaxPicture) : 1;
}

std::uint8_t channel(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

// The picture of a fitted line, centred in `width` x `height` pixels.
eng::TextureData picture(const FittedLine& shown, eng::Color color, int width, int height) {
    // Clear, in the letters' colour, so filtering fades their edges out cleanly.
    const eng::Color edge = shown.runs.empty() ? color : shown.runs.front().color;
    const std::uint8_t clear[4] = {channel(edge.r), channel(edge.g), channel(edge.b), 0};
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) std::copy(clear, clear + 4, &rgba[i]);
    const int em = int(shown.em);
    float pen = (float(width) - shown.width) / 2;
    for (const Run& run : shown.runs) {
        const std::uint8_t ink[3] = {channel(run.color.r), channel(run.color.g), channel(run.color.b)};
        const float opacity = std::clamp(run.color.a, 0.f, 1.f);
        const eng::TextLayout layout = eng::layoutText(run.text, float(em), run.bold);
        const float top = (float(height) - layout.lineHeight) / 2;
        const int baseline = int(std::lround(top + layout.ascent));
        for (const eng::TextLine& l : layout.lines) {
            for (const eng::PlacedGlyph& g : l.glyphs) {
                const eng::GlyphBitmap glyph = eng::rasterizeGlyph(g.glyph, run.bold, em);
                const int x0 = int(std::lround(pen + g.x)) + glyph.left, y0 = baseline + glyph.top;
                for (int y = 0; y < glyph.height; ++y) {
                    for (int x = 0; x < glyph.width; ++x) {
                        const int px = x0 + x, py = y0 + y;
                        if (px < 0 || py < 0 || px >= width || py >= height) continue;
                        std::uint8_t* p = &rgba[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4];
                        const std::uint8_t cover = glyph.coverage[std::size_t(y) * std::size_t(glyph.width) + std::size_t(x)];
                        const auto alpha = std::uint8_t(float(cover) * opacity + 0.5f);
                        if (alpha <= p[3]) continue;
                        std::copy(ink, ink + 3, p);
                        p[3] = alpha;
                    }
                }
            }
        }
        pen += lineWidth({run}, float(em));
    }
    return eng::TextureData{width, height, std::move(rgba)};
}

}  // namespace

void RichTextLabel::bind(eng::Binder<RichTextLabel>& b) {
    DEVRIYE_FIELD(b, text);
    DEVRIYE_FIELD(b, markup);
    DEVRIYE_FIELD(b, size);
    DEVRIYE_FIELD(b, color);
    DEVRIYE_FIELD(b, pixelsPerMetre);
}

void RichTextLabel::showPlain(const std::string& plain) {
    text = plain;
    markup = false;
    if (started()) repaint();
}

eng::MeshRenderer& RichTextLabel::renderer() {
    if (auto* mr = object().get<eng::MeshRenderer>()) return *mr;
    eng::MeshLibrary& meshes = subsystem<eng::MeshLibrary>();
    if (meshes.find(kQuadMesh) == eng::kNoMesh) meshes.add(kQuadMesh, quad());
    auto& mr = object().add<eng::MeshRenderer>();
    mr.setMesh(kQuadMesh);
    return mr;
}

void RichTextLabel::repaint() {
    const int width = pixels(size.x, pixelsPerMetre), height = pixels(size.y, pixelsPerMetre);
    const std::string line = singleLine(text);
    shown_ = fitLine(markup ? markupRuns(line, color) : plainRuns(line, color), float(width), float(height));
    object().setLocalScale({size.x, size.y, 1});
    paint(width, height);
}

void RichTextLabel::paint(int width, int height) {
    // Named after the object's path, so the same label in the next visit of a scene reuses its
    // picture and material rather than piling up new ones.
    pictureName_ = "richtext:" + object().path();
    // Painted when first drawn: headless, or for a label out of sight, never.
    subsystem<eng::TextureLibrary>().addPainter(
        pictureName_, [shown = shown_, color = color, width, height] { return picture(shown, color, width, height); });
    eng::Assets& assets = subsystem<eng::Assets>();
    eng::Material* material = assets.material(pictureName_);
    if (!material) {
        eng::Material m;
        m.name = pictureName_;
        // Just under 1: drawn blended, so the picture's clear parts let the car show through.
        m.color = {1, 1, 1, 0.999f};
        m.texture = pictureName_;
        material = &assets.addMaterial(std::move(m));
    }
    renderer().setMaterial(material);
}

void registerRichTextTypes(eng::TypeRegistry& types) {
    types.add<RichTextLabel>("RichTextLabel");
}

}  // namespace richtext
