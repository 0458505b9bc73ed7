#pragma once
// A CPU-side coverage atlas of glyphs, baked on demand per pixel size. The renderer uploads the
// rows that changed. When it runs out of room, glyphs that do not fit are skipped for the rest of
// that frame and the atlas starts over at the next, so a frame never mixes old and new contents.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GlyphAtlas {
public:
    static constexpr int kSize = 2048;

    struct Slot {
        int x = 0, y = 0, width = 0, height = 0;
        int left = 0, top = 0;  // bitmap offset from the pen on the baseline, y down
    };

    GlyphAtlas();
    // nullptr when there is no room left this frame. Blank glyphs get an empty slot.
    const Slot* glyph(int glyph, bool bold, int pixelSize);
    void beginFrame();

    // Centre of an always-white block, so flat shapes can share the atlas texture with text.
    Vec2 whiteUv() const { return Vec2(1.f / kSize); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Rows [first, end) changed since the last call; first == end when none did.
    void takeDirtyRows(int& first, int& end);

private:
    void reset();
    bool reserve(int width, int height, Slot& slot);

    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, Slot> slots_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyFirst_ = 0, dirtyEnd_ = 0;
    bool full_ = false;
};

}  // namespace eng
