#pragma once
// Small HUD helpers: the frame-time readout, the frame-rate request and a pointer that keeps
// facing its target.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class fpsShow : public eng::Component {
public:
    static void bind(eng::Binder<fpsShow>& b);

    static constexpr float kSmoothing = 0.1f;  // share of each new frame time
    static constexpr float kLineHeight = 1.17f;  // of the UI font, in font sizes
    // From the top and left edges, in UI reference pixels: in line with the equipment panel below.
    static constexpr float kMargin = 50;

    float deltaTime = 0;  // smoothed real frame time, seconds

    void update() override;
    void onGui(eng::Gui& gui) override;
    // The readout, "16.7 ms (60 fps)"; rewritten only when it changes, so that it keeps its storage.
    const std::string& text();

private:
    std::string text_;
};

class FpsBelirt : public eng::Component {
public:
    static void bind(eng::Binder<FpsBelirt>&) {}

    static constexpr int kTargetFrameRate = 60;

    void onCreate() override;
};

class TargetArrow : public eng::Component {
public:
    static void bind(eng::Binder<TargetArrow>& b);

    eng::Object* target = nullptr;

    void update() override;
};

}  // namespace game
