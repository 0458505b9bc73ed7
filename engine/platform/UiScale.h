#pragma once
// How UI reference pixels (2560 x 1440, origin top-left) land in the framebuffer. The height
// always matches, so text and panels keep their proportions in every window. A window wider than
// 16:9 leaves equal empty margins left and right of the reference area (the 3D view still fills
// them); a narrower one crops the reference area equally on both sides, so layouts should keep
// what matters within the middle.
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace eng {

struct UiTransform {
    float scale = 1;  // framebuffer pixels per reference pixel
    Vec2 offset{0};   // framebuffer position of the reference origin, y down

    Vec2 toFramebuffer(Vec2 reference) const { return offset + reference * scale; }
    Vec2 toReference(Vec2 framebuffer) const { return (framebuffer - offset) / scale; }
};

inline UiTransform uiTransformFor(int fbWidth, int fbHeight) {
    if (fbWidth <= 0 || fbHeight <= 0) return {};  // minimised: keep the mapping invertible
    const float scale = float(fbHeight) / kUiReferenceHeight;
    return {scale, Vec2((float(fbWidth) - kUiReferenceWidth * scale) * 0.5f, 0)};
}

// A cursor position in window coordinates to reference pixels. Window coordinates differ from
// framebuffer pixels on dense displays, hence both sizes.
inline Vec2 pointerToReference(Vec2 cursor, Vec2 windowSize, int fbWidth, int fbHeight) {
    const Vec2 perPoint = windowSize.x > 0 && windowSize.y > 0
                              ? Vec2(float(fbWidth), float(fbHeight)) / windowSize
                              : Vec2(1);
    return uiTransformFor(fbWidth, fbHeight).toReference(cursor * perPoint);
}

}  // namespace eng
