#pragma once
// What the player did since the last poll, as plain data. Nothing here depends on the window
// library, so the game and its tests can build input by hand.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct PointerInput {
    enum class Kind : std::uint8_t { Down, Move, Up } kind = Kind::Move;
    int pointer = 0;     // the mouse is pointer 0
    Vec2 position{0};    // UI reference pixels (see UiScale.h); outside 0..2560 in the side margins
};

struct GamepadInput {
    bool connected = false;
    float leftStickX = 0;                     // -1 full left .. 1 full right, no dead zone applied
    float leftStickY = 0, rightStickX = 0;    // -1 full up or left .. 1 full down or right
    float leftTrigger = 0, rightTrigger = 0;  // 0 released .. 1 fully pulled
    // "a", "b", "x", "y", "left_bumper", "right_bumper", "back", "start", "guide", "left_thumb",
    // "right_thumb", "dpad_up", "dpad_right", "dpad_down", "dpad_left"
    std::vector<std::string> buttonsHeld;
    std::vector<std::string> buttonsPressed;  // went down since the last poll
};

struct PlatformInput {
    // Keys by portable name: "left", "right", "up", "down", "a".."z", "0".."9", "space",
    // "escape", "enter", "backspace", "tab", "shift", "f1".."f12". A key tapped between two polls
    // is both pressed and released, and not held.
    std::vector<std::string> keysPressed;
    std::vector<std::string> keysReleased;
    std::vector<std::string> keysHeld;
    std::string text;  // typed characters, UTF-8, for input fields
    std::vector<PointerInput> pointers;  // in the order they happened
    GamepadInput gamepad;
    // -1 full left .. 1 full right, from a device that measures how it is tilted; none elsewhere.
    std::optional<float> tilt;
    // False while another window has the focus; held keys are released when it is lost.
    bool focused = true;

    bool isPressed(const std::string& key) const { return contains(keysPressed, key); }
    bool isReleased(const std::string& key) const { return contains(keysReleased, key); }
    bool isHeld(const std::string& key) const { return contains(keysHeld, key); }

private:
    static bool contains(const std::vector<std::string>& keys, const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
};

// A phone held sideways steers by lowering one end: the dip of its long side, which the browser
// reports as its front-back tilt `betaDegrees` (positive with the top edge raised). Which end is
// the top depends on the way the screen turned (`screenDegrees`, 90 or 270 in landscape); held
// upright the tilt does not steer.
inline constexpr float kFullTiltDegrees = 30;
inline float steeringTilt(double betaDegrees, int screenDegrees) {
    const int turn = ((screenDegrees % 360) + 360) % 360;
    if (turn != 90 && turn != 270) return 0;
    const float dip = float(turn == 90 ? betaDegrees : -betaDegrees) / kFullTiltDegrees;
    return std::fmax(-1.f, std::fmin(1.f, std::isfinite(dip) ? dip : 0.f));
}

}  // namespace eng
