#pragma once
// UI widgets: rectangles laid out in 2560 x 1440 reference pixels (origin top-left, y down),
// anchored within the nearest parent widget or the screen.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderFrame.h"

namespace eng {

template <>
struct FieldTraits<UiAlign> {
    static void read(UiAlign& v, const SceneValue& j, FieldReader&);
    static nlohmann::json write(UiAlign v);
};

struct Rect {
    Vec2 min{0}, size{0};
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class Widget : public Component {
public:
    static void bind(Binder<Widget>& b);
    Vec2 anchorMin{0.5f}, anchorMax{0.5f};  // in the parent rect, 0..1 from the top-left
    Vec2 pivot{0.5f};
    Vec2 position{0};  // offset of the pivot from the anchor point
    Vec2 size{100};    // stretched anchors: added to the anchored span
    float rotation = 0;  // degrees, clockwise
    Rect rect() const;
    // The nearest widget above it, whose rect this one is laid out in; null for the screen.
    const Widget* parentWidget() const;
    Rect rectIn(const Rect& parent) const;
};

class Image : public Component {
public:
    static void bind(Binder<Image>& b);
    Color color;
    float fill = 1;
    ImageName image;
    Vec4 imageRect{0, 0, 1, 1};  // the part of the picture shown (x, y, width, height, 0..1): one sheet, many icons
    float cornerRadius = 0;
    bool raycastTarget = true;
};

class Label : public Component {
public:
    static void bind(Binder<Label>& b);
    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 40;
    UiAlign align = UiAlign::Center;  // "left", "center" or "right" in scene files
    bool bold = false;
};

// A click target: click fires on release over the button after a press on it.
class Button : public Component {
public:
    static void bind(Binder<Button>& b);
    Event onClick;
    bool interactable = true;
    // Keys that click the button while nothing covers its centre ("escape", "pad_start").
    std::vector<std::string> keys;
    bool pressed() const { return pressed_; }
    void onPointerDown(const PointerEvent&) override { pressed_ = interactable; }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }
    void onPointerClick(const PointerEvent&) override;

private:
    bool pressed_ = false;
};

// A panel whose buttons the keyboard and the gamepad walk: arrows or the D-pad move the focus,
// Enter or the pad's A press the focused button. The last one shown in scene order has the keys.
class FocusGroup : public Component {
public:
    static void bind(Binder<FocusGroup>& b);
    Color ringColor{1, 0.82f, 0.2f, 1};
};

// Scene-bound reactions to raw pointer events: held buttons, drag areas.
class EventTrigger : public Component {
public:
    static void bind(Binder<EventTrigger>& b);
    Event press, release, click, dragBegin, dragMove;
    void onPointerDown(const PointerEvent&) override { press.invoke(); }
    void onPointerUp(const PointerEvent&) override { release.invoke(); }
    void onPointerClick(const PointerEvent&) override { click.invoke(); }
    void onBeginDrag(const PointerEvent&) override { dragBegin.invoke(); }
    void onDrag(const PointerEvent&) override { dragMove.invoke(); }
};

class Slider : public Component {
public:
    static void bind(Binder<Slider>& b);
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Color trackColor{0.2f, 0.2f, 0.25f, 1}, fillColor{0.2f, 0.6f, 1, 1}, handleColor{1, 1, 1, 1};
    Event onValueChanged;
    float value() const { return value_; }
    // Clamps; listeners hear of it exactly when the value changes, whoever sets it.
    void setValue(float v);
    void onPointerDown(const PointerEvent& e) override { setFromPointer(e.position); }
    void onDrag(const PointerEvent& e) override { setFromPointer(e.position); }

private:
    void setFromPointer(Vec2 p);
    float value_ = 0;
};

class InputField : public Component {
public:
    static void bind(Binder<InputField>& b);
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // in characters (code points); 0 for none
    float fontSize = 40;
    Event onValueChanged, onEndEdit;
    bool focused() const { return focused_; }
    // A player's typing: replaces the text (cut to the limit), then value-changed and end-edit.
    void type(const std::string& newText);
    void onPointerClick(const PointerEvent&) override { focused_ = true; }
    void setFocused(bool f) { focused_ = f; }

private:
    bool focused_ = false;
};

// Cuts UTF-8 text to at most `limit` code points without splitting one; drops invalid bytes.
std::string clampUtf8(const std::string& text, std::size_t limit);

}  // namespace eng
