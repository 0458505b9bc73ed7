#pragma once
// Walking a set of on-screen rectangles with direction keys.
#include <span>

#include "engine/ui/Widgets.h"

namespace eng {

// The rectangle the focus moves to from rects[from] in `direction` (screen axes, y down): the
// nearest one whose centre lies that way, a sideways step counting double so that a row or a
// column is followed before a diagonal. `from` itself when there is none.
int focusStep(std::span<const Rect> rects, int from, Vec2 direction);

}  // namespace eng
