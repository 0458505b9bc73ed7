#pragma once
// Routes pointer input to widgets and turns the widget tree into things to draw.
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"

namespace eng {

class Input;
class Scene;
class Object;

// The immediate-mode label: components draw with it from onGui, every frame anew.
class Gui {
public:
    void label(Vec2 position, Vec2 size, const std::string& text, float fontSize = 40, Color color = {1, 1, 1, 1});
    // The labels drawn since the last clear.
    std::span<const UiItem> items() const { return {items_.data(), count_}; }
    // The old items are kept for the next frame's labels, so that their texts reuse their storage.
    void clear() { count_ = 0; }

private:
    std::vector<UiItem> items_;
    std::size_t count_ = 0;
};

class UiSystem {
public:
    enum class Phase { Down, Move, Up };
    // A pointer event from the window, in reference pixels.
    void pointer(Scene& scene, int pointer, Phase phase, Vec2 position);
    // A player's touch on a known object: what the scenario runner's press/down/up/drag do.
    void pressDown(Object& target, int pointer = 0);
    void pressUp(Object& target, int pointer = 0, bool click = true);
    void drag(Object& target, Vec2 delta);
    // The topmost active widget under the point that takes pointer input; nullptr for none.
    Object* hit(Scene& scene, Vec2 position) const;
    // The object that handles pointer events for a hit object: itself or the nearest parent
    // with a component that takes them.
    static Object* handlerFor(Object* hit);
    // The focused input field takes typed text.
    void typeText(Scene& scene, const std::string& utf8);

    // This frame's keys for the UI: shortcut keys of buttons, then the focus walk and press.
    void keys(Scene& scene, const Input& input);
    // The button that has the keyboard focus; nullptr for none.
    Object* focused(Scene& scene) const;

    // The laid-out screen, in reference pixels: always 1440 high, as wide as the window's shape.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenWidth(float width) { screenSize_.x = width; }

    // The screen's items, back to front: the widgets, the focus ring, then the Gui's labels. They
    // are written over what `items` holds, whose texts keep their storage from frame to frame.
    void buildItems(Scene& scene, std::vector<UiItem>& items);
    Gui& gui() { return gui_; }
    void forget() {
        pointers_.clear();
        focused_ = nullptr;
    }

private:
    struct PointerState {
        Object* pressed = nullptr;
        Vec2 last{0};
        bool dragging = false;
    };
    void click(Object& target);

    std::map<int, PointerState> pointers_;
    // Compared with the live buttons before use, never followed: the object may be gone.
    const Object* focused_ = nullptr;
    Vec2 screenSize_{kUiReferenceWidth, kUiReferenceHeight};
    Gui gui_;
    std::vector<UiItem> spareItems_;  // items a frame had no use for, kept with their texts' storage
};

}  // namespace eng
