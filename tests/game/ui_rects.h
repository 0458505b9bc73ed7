#pragma once
// Rectangles of laid-out widgets, as the layout tests compare and print them.
#include <sstream>
#include <string>

#include "engine/ui/Widgets.h"

namespace testkit {

// Whether a and b share more than `slack` reference pixels each way.
inline bool overlapBeyond(const eng::Rect& a, const eng::Rect& b, float slack) {
    return a.min.x + slack < b.min.x + b.size.x && b.min.x + slack < a.min.x + a.size.x &&
           a.min.y + slack < b.min.y + b.size.y && b.min.y + slack < a.min.y + a.size.y;
}

inline std::string describe(const eng::Rect& r) {
    std::ostringstream out;
    out << "(" << r.min.x << ", " << r.min.y << " " << r.size.x << " x " << r.size.y << ")";
    return out.str();
}

}  // namespace testkit
