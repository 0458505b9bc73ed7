#pragma once
// How UI reference pixels (1440 high, origin top-left) land in the framebuffer. The height always
// matches, so text and panels keep their proportions in every window, and the laid-out screen is
// as wide as the window: 2560 at 16:9, 1920 at 4:3, so what is anchored to an edge stays at it.
// A window narrower than 4:3 is laid out as 4:3 and cropped equally on both sides.
#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace eng {

inline constexpr float kUiNarrowestWidth = kUiReferenceHeight * 4 / 3;

struct UiTransform {
    float scale = 1;  // framebuffer pixels per reference pixel
    Vec2 offset{0};   // framebuffer position of the reference origin, y down
    float width = kUiReferenceWidth;  // of the laid-out screen, in reference pixels

    Vec2 toFramebuffer(Vec2 reference) const { return offset + reference * scale; }
    Vec2 toReference(Vec2 framebuffer) const { return (framebuffer - offset) / scale; }
};

inline UiTransform uiTransformFor(int fbWidth, int fbHeight) {
    if (fbWidth <= 0 || fbHeight <= 0) return {};  // minimised: keep the mapping invertible
    const float scale = float(fbHeight) / kUiReferenceHeight;
    const float width = std::fmax(float(fbWidth) / scale, kUiNarrowestWidth);
    return {scale, Vec2((float(fbWidth) - width * scale) * 0.5f, 0), width};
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
