/*
 * Packs glyph bitmaps into one square of coverage bytes, on shelves filled left to right and
 * stacked downwards. glyph() returns a cached slot or rasterizes, reserves room and copies the
 * rows in, widening the dirty range that takeDirtyRows() hands over. After a reservation fails,
 * full_ refuses every uncached glyph until beginFrame() resets the atlas, which also invalidates
 * the slot pointers given out before.
 */
#include "engine/platform/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/TextLayout.h"

namespace eng {
namespace {

constexpr int kPadding = 1;  // keeps linear filtering from bleeding neighbours in
constexpr int kWhiteSize = 2;

// Glyph 5 in bold at 16 pixels gives (1 << 63) | (16 << 32) | 5. A negative size would spill into
// the bold bit.
std::uint64_t slotKey(int glyph, bool bold, int pixelSize) {
    return (std::uint64_t(bold) << 63) | (std::uint64_t(std::uint32_t(pixelSize)) << 32) | std::uint32_t(glyph);
}

}  // namespace

GlyphAtlas::GlyphAtlas() : pixels_(std::size_t(kSize) * kSize, 0) { reset(); }

void GlyphAtlas::reset() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t(0));
    slots_.clear();
    for (int y = 0; y < kWhiteSize; ++y) std::memset(&pixels_[std::size_t(y) * kSize], 255, kWhiteSize);
    shelfX_ = kWhiteSize + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteSize;
    dirtyFirst_ = 0;
    dirtyEnd_ = kSize;
    full_ = false;
}

void GlyphAtlas::beginFrame() {
    if (full_) reset();
}

bool GlyphAtlas::reserve(int width, int height, Slot& slot) {
    // With shelfX_ at 2040, a glyph 10 wide would end at 2050, past 2048, so a new shelf opens
    // below the tallest glyph of this one.
    if (shelfX_ + width > kSize) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (width > kSize || shelfY_ + height > kSize) return false;
    slot.x = shelfX_;
    slot.y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

const GlyphAtlas::Slot* GlyphAtlas::glyph(int glyph, bool bold, int pixelSize) {
    const std::uint64_t key = slotKey(glyph, bold, pixelSize);
    if (auto it = slots_.find(key); it != slots_.end()) return &it->second;
    if (full_) return nullptr;

    GlyphBitmap bitmap = rasterizeGlyph(glyph, bold, pixelSize);
    Slot slot{0, 0, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
    if (bitmap.width > 0 && !reserve(bitmap.width, bitmap.height, slot)) {
        full_ = true;
        return nullptr;
    }
    for (int row = 0; row < bitmap.height; ++row)
        std::memcpy(&pixels_[std::size_t(slot.y + row) * kSize + std::size_t(slot.x)],
                    &bitmap.coverage[std::size_t(row) * std::size_t(bitmap.width)], std::size_t(bitmap.width));
    if (bitmap.height > 0) {
        // Equal ends mean nothing is dirty, so the range then starts at this slot instead of row
        // 0: a glyph 12 high at y 40 gives rows 40 to 52.
        dirtyFirst_ = dirtyFirst_ == dirtyEnd_ ? slot.y : std::min(dirtyFirst_, slot.y);
        dirtyEnd_ = std::max(dirtyEnd_, slot.y + bitmap.height);
    }
    return &slots_.emplace(key, slot).first->second;
}

void GlyphAtlas::takeDirtyRows(int& first, int& end) {
    first = dirtyFirst_;
    end = dirtyEnd_;
    dirtyFirst_ = dirtyEnd_ = 0;
}

}  // namespace eng
