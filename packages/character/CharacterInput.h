#pragma once
// What the player asks of a walking character. The game's on-screen controls set the fields;
// the keyboard and a gamepad feed the same channels, and for each the strongest source wins.
//   keyboard: "w"/"up" and "s"/"down" forward and back, "a"/"left" and "d"/"right" sideways,
//             "space" jump
//   gamepad:  axes "gamepad_left_x" and "gamepad_left_y" (up is +1), button "pad_a" jump
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace pkg {

class CharacterInput : public eng::Component {
public:
    static void bind(eng::Binder<CharacterInput>& b);
    bool jump = false;
    float horizontal = 0;  // -1 left .. 1 right
    float vertical = 0;    // -1 back .. 1 forward

    // The merged requests, each -1..1, the pair no longer than 1.
    eng::Vec2 move() const;
    bool jumping() const;
};

}  // namespace pkg
