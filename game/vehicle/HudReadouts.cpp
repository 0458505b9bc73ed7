#include "game/vehicle/HudReadouts.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UiSystem.h"

namespace game {

void fpsShow::bind(eng::Binder<fpsShow>& b) { b.field("deltaTime", &fpsShow::deltaTime); }

void fpsShow::update() {
    // Real time, so a paused game still shows how fast it draws.
    deltaTime += (engine().time().unscaledDeltaTime() - deltaTime) * kSmoothing;
}

const std::string& fpsShow::text() {
    // Nothing has been measured before the first frame; show zero rather than infinity.
    const float fps = deltaTime > 0 ? 1 / deltaTime : 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", deltaTime * 1000, fps);
    if (text_ != buffer) text_ = buffer;
    return text_;
}

void fpsShow::onGui(eng::Gui& gui) {
    const int w = static_cast<int>(eng::kUiReferenceWidth);
    const int h = static_cast<int>(eng::kUiReferenceHeight);
    const float fontSize = float(h * 6 / 100);
    // Labels centre their text vertically, so a box shorter than the line would push the top of
    // the text off the screen; a box one line tall keeps it in the upper left.
    const float height = std::max(float(h * 2 / 100), fontSize * kLineHeight);
    gui.label({kMargin, kMargin}, {float(w) - kMargin, height}, text(), fontSize, {1, 0, 0, 1});
}

void FpsBelirt::onCreate() { engine().display().targetFrameRate = kTargetFrameRate; }

void TargetArrow::bind(eng::Binder<TargetArrow>& b) { b.field("target", &TargetArrow::target); }

namespace {
constexpr float kNoseDown = 30;  // degrees the target arrow tips down from the ground's plane
}  // namespace

void TargetArrow::update() {
    if (!target) return;
    // A target that is not in the city, as in a mode without it, has nothing to point at.
    if (target->destroyed() || !target->activeInHierarchy()) {
        object().setActive(false);
        return;
    }
    // Turned towards the target across the ground and tipped nose down, so a camera behind and
    // a little above sees its top, not its edge.
    const eng::Vec3 to = target->position() - object().position();
    if (to.x == 0 && to.z == 0) return;
    const eng::Quat heading = eng::lookRotation(eng::Vec3(to.x, 0, to.z));
    object().setRotation(heading * eng::angleAxis(kNoseDown, eng::kRight));
}

}  // namespace game
