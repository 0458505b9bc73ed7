#pragma once
// Key and pointer state of the current frame, fed by the window or by a scenario.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class Input {
public:
    bool key(const std::string& name) const { return held_.count(name) != 0; }
    bool keyDown(const std::string& name) const { return down_.count(name) != 0; }
    bool keyUp(const std::string& name) const { return up_.count(name) != 0; }
    // Analog driving axes from a gamepad or tilt, -1..1; 0 when none. Read by name without
    // making a string: cars read theirs every step.
    float axis(std::string_view name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.f : it->second;
    }

    void press(const std::string& name) {
        if (held_.insert(name).second) down_.insert(name);
    }
    void release(const std::string& name) {
        if (held_.erase(name)) up_.insert(name);
    }
    void releaseAll() {
        for (const auto& k : held_) up_.insert(k);
        held_.clear();
    }
    void setAxis(const std::string& name, float value) { axes_[name] = value; }
    // Called once a frame is over: "down" and "up" last one frame.
    void endFrame() {
        down_.clear();
        up_.clear();
    }

private:
    std::set<std::string> held_, down_, up_;
    std::map<std::string, float, std::less<>> axes_;
};

}  // namespace eng
