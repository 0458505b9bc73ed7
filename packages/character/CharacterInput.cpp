/*
 * Merges three sources into one walking request: the bound fields, the keyboard and the gamepad.
 * Nothing is cached, so each call reads the engine's input afresh.
 */
#include "packages/character/CharacterInput.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"

namespace pkg {

namespace {

// A tie keeps a: of 1 and -1 the first given wins, so a field beats an equally strong key.
float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Opposite keys held together cancel to 0, which leaves the axis to any other source.
float keyAxis(const eng::Input& in, const char* plus, const char* plusAlt, const char* minus, const char* minusAlt) {
    return (in.key(plus) || in.key(plusAlt) ? 1.f : 0.f) - (in.key(minus) || in.key(minusAlt) ? 1.f : 0.f);
}

}  // namespace

void CharacterInput::bind(eng::Binder<CharacterInput>& b) {
    b.field("jump", &CharacterInput::jump)
        .field("horizontal", &CharacterInput::horizontal)
        .field("vertical", &CharacterInput::vertical);
}

eng::Vec2 CharacterInput::move() const {
    const eng::Input& in = engine().input();
    const float x = strongest(strongest(horizontal, keyAxis(in, "d", "right", "a", "left")), in.axis("gamepad_left_x"));
    const float y = strongest(strongest(vertical, keyAxis(in, "w", "up", "s", "down")), in.axis("gamepad_left_y"));
    eng::Vec2 v(std::clamp(x, -1.f, 1.f), std::clamp(y, -1.f, 1.f));
    const float length = glm::length(v);
    // Two keys give (1, 1), about 1.41 long, scaled to (0.71, 0.71); shorter pairs keep their
    // partial strength.
    return length > 1 ? v / length : v;
}

bool CharacterInput::jumping() const {
    const eng::Input& in = engine().input();
    return jump || in.key("space") || in.key("pad_a");
}

}  // namespace pkg
