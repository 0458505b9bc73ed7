/*
 * Scores the centres of the other rectangles against the current one's and keeps the lowest score,
 * leaving the caller's index when nothing qualifies.
 */
#include "engine/ui/Focus.h"

#include <cmath>
#include <limits>

namespace eng {

int focusStep(std::span<const Rect> rects, int from, Vec2 direction) {
    if (from < 0 || from >= int(rects.size())) return from;
    const auto centre = [](const Rect& r) { return r.min + r.size * 0.5f; };
    const Vec2 start = centre(rects[std::size_t(from)]);
    const Vec2 side(-direction.y, direction.x);
    int best = from;
    float bestScore = std::numeric_limits<float>::infinity();
    for (int i = 0; i < int(rects.size()); ++i) {
        const Vec2 d = centre(rects[std::size_t(i)]) - start;
        const float ahead = glm::dot(d, direction);
        if (i == from || ahead < 1.f) continue;  // a rectangle level with this one is not "that way"
        // A centre 100 ahead and 30 aside scores 160 and loses to one 150 straight ahead; on a tie
        // the earlier index stays.
        const float score = ahead + 2.f * std::fabs(glm::dot(d, side));
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

}  // namespace eng
