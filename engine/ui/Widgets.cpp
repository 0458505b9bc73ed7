/*
 * Works out widget rectangles from anchors, turns pointer positions and typed text into slider and
 * field values, and names the fields that are bound for scenes. A rectangle is derived from the
 * parents at each call and not stored, so a moved parent carries its children along at once.
 * Sliders and fields store a new value before they invoke their events, so a listener already
 * reads the changed one.
 */
#include "engine/ui/Widgets.h"

#include <cmath>
#include <utility>

#include "engine/core/Object.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// Used for both reading and writing, so a name added here works in both directions.
const std::pair<UiAlign, const char*> kAlignNames[] = {
    {UiAlign::Left, "left"}, {UiAlign::Center, "center"}, {UiAlign::Right, "right"}};
}  // namespace

// `v` is changed only on a match; anything else throws and leaves it as it was.
void FieldTraits<UiAlign>::read(UiAlign& v, const SceneValue& j, FieldReader&) {
    if (!j.isText()) throw FieldError("expected \"left\", \"center\" or \"right\", found " + describeJsonType(j));
    for (const auto& [align, name] : kAlignNames)
        if (j.text() == name) {
            v = align;
            return;
        }
    throw FieldError("unknown alignment '" + std::string(j.text()) + "' (left, center or right)");
}

nlohmann::json FieldTraits<UiAlign>::write(UiAlign v) {
    for (const auto& [align, name] : kAlignNames)
        if (v == align) return name;
    return nullptr;
}

void Widget::bind(Binder<Widget>& b) {
    b.field("anchorMin", &Widget::anchorMin)
        .field("anchorMax", &Widget::anchorMax)
        .field("pivot", &Widget::pivot)
        .field("position", &Widget::position)
        .field("size", &Widget::size)
        .field("rotation", &Widget::rotation);
}

Rect Widget::rect() const {
    const Widget* parent = parentWidget();
    return rectIn(parent ? parent->rect() : Rect{{0, 0}, subsystem<UiSystem>().screenSize()});
}

// Parents without a Widget are skipped, so plain grouping objects do not affect the layout.
const Widget* Widget::parentWidget() const {
    for (Object* p = object().parent(); p; p = p->parent())
        if (const Widget* w = p->get<Widget>()) return w;
    return nullptr;
}

Rect Widget::rectIn(const Rect& parentRect) const {
    const Vec2 lo = parentRect.min + anchorMin * parentRect.size;
    const Vec2 hi = parentRect.min + anchorMax * parentRect.size;
    const Vec2 span = hi - lo;
    Rect r;
    // With equal anchors the span is 0 and `size` is the whole size. With anchors 0 and 1 in a
    // parent 1000 wide, a size of -40 gives 960, and a centred pivot puts the left edge at 500 -
    // 480 = 20: a margin of 20 on both sides.
    r.size = span + size;
    const Vec2 anchorPoint = lo + span * pivot;
    r.min = anchorPoint + position - r.size * pivot;
    return r;
}

void Image::bind(Binder<Image>& b) {
    b.field("color", &Image::color)
        .field("fill", &Image::fill)
        .field("image", &Image::image)
        .field("imageRect", &Image::imageRect)
        .field("cornerRadius", &Image::cornerRadius)
        .field("raycastTarget", &Image::raycastTarget);
}

void Label::bind(Binder<Label>& b) {
    b.field("text", &Label::text)
        .field("color", &Label::color)
        .field("fontSize", &Label::fontSize)
        .field("align", &Label::align)
        .field("bold", &Label::bold);
}

void Button::bind(Binder<Button>& b) {
    b.field("onClick", &Button::onClick).field("interactable", &Button::interactable).field("keys", &Button::keys);
}

void FocusGroup::bind(Binder<FocusGroup>& b) { b.field("ringColor", &FocusGroup::ringColor); }

// Asked at the click and not only at the press, so a button switched off in between stays silent.
void Button::onPointerClick(const PointerEvent&) {
    if (interactable) onClick.invoke();
}

void EventTrigger::bind(Binder<EventTrigger>& b) {
    b.field("onPress", &EventTrigger::press)
        .field("onRelease", &EventTrigger::release)
        .field("onClick", &EventTrigger::click)
        .field("onDragBegin", &EventTrigger::dragBegin)
        .field("onDrag", &EventTrigger::dragMove);
}

void Slider::bind(Binder<Slider>& b) {
    b.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("trackColor", &Slider::trackColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor)
        .field("onValueChanged", &Slider::onValueChanged);
}

void Slider::setValue(float v) {
    if (std::isnan(v)) return;  // a failed calculation must not reach the listeners
    if (wholeNumbers) v = std::round(v);
    // Clamped after rounding so that the limits win: with a maximum of 2.5, 2.7 rounds to 3 and
    // ends as 2.5.
    if (v < minValue) v = minValue;
    if (v > maxValue) v = maxValue;
    // Also ends the loop when a listener sets the same value again.
    if (v == value_) return;
    value_ = v;
    onValueChanged.invoke();
}

void Slider::setFromPointer(Vec2 p) {
    const Widget* w = object().get<Widget>();
    if (!w) return;
    const Rect r = w->rect();
    const float t = r.size.x > 0 ? (p.x - r.min.x) / r.size.x : 0.f;
    // The fraction is held to 0..1, so a drag past either end stays at that limit. On a track from
    // x 100 to 500 with values 0 to 10, x 200 gives 0.25 and so 2.5.
    setValue(minValue + (maxValue - minValue) * std::fmin(1.f, std::fmax(0.f, t)));
}

void InputField::bind(Binder<InputField>& b) {
    b.field("text", &InputField::text)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("fontSize", &InputField::fontSize)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit);
}

void InputField::type(const std::string& newText) {
    // Without a limit the byte count serves as one, since a character takes at least one byte; the
    // call still drops invalid bytes.
    const std::string clamped = clampUtf8(newText, characterLimit > 0 ? std::size_t(characterLimit) : newText.size());
    if (clamped != text) {
        text = clamped;
        onValueChanged.invoke();
    }
    // Cleared before the event, so a listener may focus the field again. The end of editing is
    // announced even when the text stayed the same.
    focused_ = false;
    onEndEdit.invoke();
}

std::string clampUtf8(const std::string& s, std::size_t limit) {
    std::string out;
    std::size_t count = 0, i = 0;
    while (i < s.size() && count < limit) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0xC3 shifted by 5 is 6, so two bytes. A
        // continuation byte in first place gives 0 and counts as invalid.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is checked against the end first, so the loop below never reads past the
        // text.
        bool valid = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(s[i + k]) >> 6) == 2;
        if (!valid) {
            // Only one byte is skipped, so a good character right after a broken start is kept,
            // and dropped bytes do not use up the limit.
            ++i;  // a stray byte: dropped
            continue;
        }
        out.append(s, i, len);
        i += len;
        ++count;
    }
    return out;
}

}  // namespace eng
