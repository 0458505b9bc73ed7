/*
 * Finds which object a press, a key or typed text is meant for, delivers it there, and lists the
 * rectangles and texts to draw. A pointer's Down stores the handler in `pointers_`, and its later
 * Move and Up go to that stored object rather than to whatever lies beneath by then. Key presses
 * end in the same pressDown and pressUp pair, under a pointer number of their own. `focused_`
 * links `keys` to `buildItems`: the first sets it, the second draws a ring round it, and both look
 * it up in a freshly built FocusWalk.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Widgets.h"

namespace eng {

void Gui::label(Vec2 position, Vec2 size, const std::string& text, float fontSize, Color color) {
    if (count_ == items_.size()) items_.emplace_back();
    UiItem& item = items_[count_++];
    // The text is moved out before the reset, which would otherwise throw its buffer away.
    std::string storage = std::move(item.text);
    item = UiItem{};
    item.kind = UiItem::Kind::Text;
    item.position = position;
    item.size = size;
    item.text = std::move(storage);
    item.text = text;
    item.fontSize = fontSize;
    item.color = color;
    item.align = UiAlign::Left;
}

namespace {

bool takesPointer(const Object& o) {
    for (const auto& c : o.components())
        if ((c->type().callbacks & kTakesPointer) && c->isActiveAndEnabled()) return true;
    return false;
}

template <class Fn>
void forEachPointerComponent(Object& o, Fn fn) {
    // Copied: a handler may add components or destroy the object.
    std::vector<Component*> list;
    for (const auto& c : o.components())
        if ((c->type().callbacks & kTakesPointer) && c->isActiveAndEnabled()) list.push_back(c.get());
    // An earlier handler may have switched a later one off, so each is asked again just before its
    // call.
    for (Component* c : list)
        if (c->isActiveAndEnabled()) guardedCall(*c, "a pointer event", [&] { fn(*c); });
}

// The widget that lays out and draws its object: the first, should an object have two.
bool isShownWidget(const Widget& w) {
    const Object& o = w.object();
    return o.activeInHierarchy() && o.get<Widget>() == &w;
}

// An Image decides for its object: with `raycastTarget` on, even a plain panel with no handler
// stops the pointer and covers what is behind it. Without an Image, only an object that takes
// pointer events can be hit.
bool isRaycastTarget(const Object& o) {
    if (const Image* img = o.get<Image>()) return img->isActiveAndEnabled() && img->raycastTarget;
    return takesPointer(o);
}

}  // namespace

Object* UiSystem::hit(Scene& scene, Vec2 p) const {
    Object* best = nullptr;
    scene.forEachComponent<Widget>([&](Widget& w) {
        if (isShownWidget(w) && isRaycastTarget(w.object()) && w.rect().contains(p)) best = &w.object();  // later draws on top
    });
    return best;
}

// Starts at the object itself and climbs, so a hit on an icon inside a button reaches the button.
// Null comes back as null, so the result of `hit` can be passed in unchecked.
Object* UiSystem::handlerFor(Object* o) {
    for (; o; o = o->parent())
        if (takesPointer(*o)) return o;
    return nullptr;
}

void UiSystem::pressDown(Object& target, int pointer) {
    Object* h = handlerFor(&target);
    PointerState& s = pointers_[pointer];
    s.pressed = h;
    s.dragging = false;
    if (const Widget* w = target.get<Widget>()) {
        const Rect r = w->rect();
        // There is no real touch position here, so the centre of the target stands for it, and
        // pressUp reuses it.
        s.last = r.min + r.size * 0.5f;
    }
    if (!h) return;
    const PointerEvent e{pointer, s.last, {0, 0}};
    forEachPointerComponent(*h, [&](Component& c) { c.onPointerDown(e); });
}

void UiSystem::pressUp(Object& target, int pointer, bool click) {
    // Copied and erased before any handler runs, so a handler may start a new press or clear
    // `pointers_` without disturbing this release.
    PointerState s = pointers_[pointer];
    pointers_.erase(pointer);
    // A release without a recorded press goes to the target's own handler.
    Object* h = s.pressed ? s.pressed : handlerFor(&target);
    if (!h || h->destroyed()) return;
    const PointerEvent e{pointer, s.last, {0, 0}};
    forEachPointerComponent(*h, [&](Component& c) { c.onPointerUp(e); });
    // The click needs the release to resolve to the handler that was pressed, and that handler to
    // be still active after its own onPointerUp.
    if (click && !s.dragging && handlerFor(&target) == h && h->activeInHierarchy())
        forEachPointerComponent(*h, [&](Component& c) { c.onPointerClick(e); });
}

// Plays a whole gesture in one call: down and begin at the centre, one move by the full `delta`,
// then up, with no click. On a 0 to 1 slider 200 wide, a delta of 50 to the right sets 0.5 on the
// press and 0.75 on the drag.
void UiSystem::drag(Object& target, Vec2 delta) {
    Object* h = handlerFor(&target);
    if (!h) return;
    PointerState& s = pointers_[0];
    if (const Widget* w = target.get<Widget>()) {
        const Rect r = w->rect();
        s.last = r.min + r.size * 0.5f;
    }
    PointerEvent e{0, s.last, {0, 0}};
    forEachPointerComponent(*h, [&](Component& c) { c.onPointerDown(e); });
    forEachPointerComponent(*h, [&](Component& c) { c.onBeginDrag(e); });
    e.position += delta;
    e.delta = delta;
    forEachPointerComponent(*h, [&](Component& c) { c.onDrag(e); });
    e.delta = {0, 0};
    forEachPointerComponent(*h, [&](Component& c) { c.onPointerUp(e); });
    pointers_.erase(0);
}

void UiSystem::pointer(Scene& scene, int id, Phase phase, Vec2 p) {
    switch (phase) {
        case Phase::Down: {
            Object* h = handlerFor(hit(scene, p));
            // Stored even when nothing was hit: a pointer that went down on empty space then has
            // its moves and its release ignored, whatever it slides over.
            pointers_[id] = PointerState{h, p, false};
            if (!h) return;
            const PointerEvent e{id, p, {0, 0}};
            forEachPointerComponent(*h, [&](Component& c) { c.onPointerDown(e); });
            break;
        }
        case Phase::Move: {
            auto it = pointers_.find(id);
            if (it == pointers_.end() || !it->second.pressed) return;
            PointerState& s = it->second;
            const PointerEvent e{id, p, p - s.last};
            if (!s.dragging) {
                // `last` stays at the press point until the drag starts, so small steps add up:
                // moves of 3 along a line reach 9 on the third, which begins the drag with a delta
                // of 9.
                s.dragging = glm::length(p - s.last) > 8.f;  // a touch wobbles a little before it drags
                if (!s.dragging) return;
                forEachPointerComponent(*s.pressed, [&](Component& c) { c.onBeginDrag(e); });
            }
            s.last = p;
            forEachPointerComponent(*s.pressed, [&](Component& c) { c.onDrag(e); });
            break;
        }
        case Phase::Up: {
            auto it = pointers_.find(id);
            if (it == pointers_.end()) return;
            // A copy, because the entry is gone before the handlers run.
            PointerState s = it->second;
            pointers_.erase(it);
            if (!s.pressed || s.pressed->destroyed()) return;
            const PointerEvent e{id, p, {0, 0}};
            forEachPointerComponent(*s.pressed, [&](Component& c) { c.onPointerUp(e); });
            // The hit test is repeated after onPointerUp, so a release that slid off the button,
            // or a panel that has just opened over it, means no click.
            if (!s.dragging && handlerFor(hit(scene, p)) == s.pressed)
                forEachPointerComponent(*s.pressed, [&](Component& c) { c.onPointerClick(e); });
            break;
        }
    }
}

namespace {

constexpr int kKeyPointer = -1;  // the keys press buttons as a pointer of their own

// Screen y grows downwards, so "up" is -1. When two of these go down in one frame, the earlier
// entry wins.
const std::pair<const char*, Vec2> kFocusKeys[] = {
    {"up", {0, -1}},          {"down", {0, 1}},          {"left", {-1, 0}},          {"right", {1, 0}},
    {"pad_dpad_up", {0, -1}}, {"pad_dpad_down", {0, 1}}, {"pad_dpad_left", {-1, 0}}, {"pad_dpad_right", {1, 0}}};

// An object counts as inside itself, so a group's own object may also be a button.
bool isInside(const Object& o, const Object& ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// Null for a button that can't be pressed now, which keeps it out of both the shortcuts and the
// focus walk. One without area is refused here because `contains` includes the edges, so its
// single point would still pass the cover test in `keys`.
const Widget* pressableWidget(const Button& b) {
    const Widget* w = b.object().get<Widget>();
    if (!b.isActiveAndEnabled() || !b.interactable || !w || !isShownWidget(*w)) return nullptr;
    const Rect r = w->rect();
    return r.size.x > 0 && r.size.y > 0 ? w : nullptr;
}

// The buttons of the focus group that has the keys, with their rectangles, in scene order.
struct FocusWalk {
    const FocusGroup* group = nullptr;
    // Filled side by side: buttons[i] has its rectangle in rects[i], so an index from focusStep is
    // valid in both.
    std::vector<const Object*> buttons;
    std::vector<Rect> rects;

    explicit FocusWalk(Scene& scene) {
        scene.forEachComponent<FocusGroup>([&](const FocusGroup& g) {
            if (g.isActiveAndEnabled()) group = &g;
        });
        // With no active group both lists stay empty and indexOf gives -1 for any object.
        if (!group) return;
        scene.forEachComponent<Button>([&](const Button& b) {
            const Widget* w = pressableWidget(b);
            if (!w || !isInside(b.object(), group->object())) return;
            buttons.push_back(&b.object());
            rects.push_back(w->rect());
        });
    }
    int indexOf(const Object* o) const {
        const auto it = std::find(buttons.begin(), buttons.end(), o);
        return it == buttons.end() || !o ? -1 : int(it - buttons.begin());
    }
};

}  // namespace

// Down, up and click handlers all run within this call, and a finger held as pointer 0 keeps its
// own state.
void UiSystem::click(Object& target) {
    pressDown(target, kKeyPointer);
    pressUp(target, kKeyPointer, true);
}

void UiSystem::keys(Scene& scene, const Input& input) {
    // One button per key press: the first whose key went down and that nothing covers.
    Object* shortcut = nullptr;
    scene.forEachComponent<Button>([&](Button& b) {
        // The walk over the scene can't be stopped early, so once a shortcut is found the
        // remaining buttons are passed over here.
        const Widget* w = shortcut || b.keys.empty() ? nullptr : pressableWidget(b);
        if (!w) return;
        const bool down = std::any_of(b.keys.begin(), b.keys.end(), [&](const std::string& k) { return input.keyDown(k); });
        const Rect r = w->rect();
        // The button's centre must lead back to the button itself; a panel whose image lies over
        // it takes the hit and so disables the shortcut.
        if (down && handlerFor(hit(scene, r.min + r.size * 0.5f)) == &b.object()) shortcut = &b.object();
    });
    // Clicked only after the walk, as its listeners may change the scene. The focus walk below is
    // built later still and sees those changes.
    if (shortcut) click(*shortcut);

    const FocusWalk walk(scene);
    int index = walk.indexOf(focused_);
    if (walk.buttons.empty()) {
        // Forgotten along with the group, so a panel opened later starts with nothing focused.
        focused_ = nullptr;
        return;
    }
    for (const auto& [key, direction] : kFocusKeys)
        if (input.keyDown(key)) {
            index = index < 0 ? 0 : focusStep(walk.rects, index, direction);  // the first step shows the focus
            break;
        }
    // Set before the press below, so an arrow and Enter in the same frame press the button just
    // reached.
    focused_ = index < 0 ? nullptr : walk.buttons[std::size_t(index)];
    if (index < 0 || !(input.keyDown("enter") || input.keyDown("pad_a"))) return;
    click(const_cast<Object&>(*walk.buttons[std::size_t(index)]));
    // A press that closes its panel takes the focus with it: the panel may open again at once.
    if (FocusWalk(scene).indexOf(focused_) < 0) focused_ = nullptr;
}

// The focused button may have been hidden or switched off since `keys` last ran, so it is looked
// up among the buttons that can be pressed now.
Object* UiSystem::focused(Scene& scene) const {
    const FocusWalk walk(scene);
    const int index = walk.indexOf(focused_);
    return index < 0 ? nullptr : const_cast<Object*>(walk.buttons[std::size_t(index)]);
}

void UiSystem::typeText(Scene& scene, const std::string& utf8) {
    for (InputField* f : scene.findComponents<InputField>())
        if (f->focused() && f->isActiveAndEnabled()) {
            const std::size_t limit = f->characterLimit > 0 ? std::size_t(f->characterLimit) : SIZE_MAX;
            // The joined text is cut, not the addition: "abcd" with a limit of 5 takes only the
            // "x" of "xy". Editing goes on afterwards, unlike in InputField::type.
            std::string next = clampUtf8(f->text + utf8, limit);
            if (next == f->text) return;  // a full field takes no more
            f->text = std::move(next);
            f->onValueChanged.invoke();
            return;
        }
}

namespace {

// This frame's rects by widget, so that a panel is laid out once rather than once for each
// item inside it.
class RectMemo {
public:
    // Entries are not refreshed when a widget changes, so a memo must not outlive the pass it was
    // made for.
    explicit RectMemo(Vec2 screen) : screen_(screen) {}
    Rect of(const Widget& w) {
        // Two widgets may share a slot; the later one overwrites the earlier, which costs a second
        // layout but never gives a wrong rectangle. The recursion for the parent may write this
        // same slot, so the entry is filled only after it returns.
        Entry& e = entries_[(reinterpret_cast<std::uintptr_t>(&w) >> 3) % kSize];
        if (e.widget == &w) return e.rect;
        const Widget* parent = w.parentWidget();
        const Rect r = w.rectIn(parent ? of(*parent) : Rect{{0, 0}, screen_});
        e = {&w, r};
        return r;
    }

private:
    static constexpr std::size_t kSize = 251;  // prime, so pooled widgets spread over it
    struct Entry {
        const Widget* widget = nullptr;
        Rect rect;
    };
    std::array<Entry, kSize> entries_{};
    Vec2 screen_;
};

// Writes each frame's items over the last frame's: a screen changes little, so their texts find
// the storage they grew last time instead of asking the heap again. Items left over when a frame
// has fewer (a blinking lamp) wait in `spare` with their storage for a frame that has more.
class ItemWriter {
public:
    ItemWriter(std::vector<UiItem>& out, std::vector<UiItem>& spare) : out_(out), spare_(spare) {}
    // Surplus items leave here, so `items` has its right length only once the writer is gone:
    // after a frame of 5 items, one of 3 moves two into `spare`.
    ~ItemWriter() {
        while (out_.size() > used_) {
            spare_.push_back(std::move(out_.back()));
            out_.pop_back();
        }
    }
    ItemWriter(const ItemWriter&) = delete;
    ItemWriter& operator=(const ItemWriter&) = delete;
    // Overwrites an old item if one is left, else takes a spare, else grows the list. The
    // reference is good only until the next call, which may move the items.
    UiItem& add(const UiItem& item) {
        if (used_ == out_.size() && spare_.empty()) {
            ++used_;
            return out_.emplace_back(item);
        }
        if (used_ == out_.size()) {
            out_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
        // Assigning over the old item, rather than replacing it, is what lets its text keep its
        // storage.
        return out_[used_++] = item;
    }

private:
    std::vector<UiItem>& out_;
    std::vector<UiItem>& spare_;
    std::size_t used_ = 0;
};

// Each item is made in place from `base`: its texts are copied once, into the frame.
void addItems(const Widget& w, RectMemo& rects, ItemWriter& out) {
    if (!isShownWidget(w)) return;
    const Object& o = w.object();
    const Rect r = rects.of(w);
    UiItem base;
    base.position = r.min;
    base.size = r.size;
    base.rotation = w.rotation;
    if (const Image* img = o.get<Image>(); img && img->enabled()) {
        UiItem& item = out.add(base);
        item.color = img->color;
        item.fill = img->fill;
        item.image = img->image;
        item.imageRect = img->imageRect;
        item.cornerRadius = img->cornerRadius;
    }
    if (const Slider* s = o.get<Slider>(); s && s->enabled()) {
        const float span = s->maxValue - s->minValue;
        // Equal limits would divide by zero, so such a slider is drawn empty.
        const float t = span != 0 ? (s->value() - s->minValue) / span : 0.f;
        UiItem track = base;
        // The track is the middle band: in a slider 100 high it starts at 35 and is 30 high, with
        // ends rounded by 15.
        track.position.y += r.size.y * 0.35f;
        track.size.y = r.size.y * 0.3f;
        track.color = s->trackColor;
        track.cornerRadius = track.size.y * 0.5f;
        out.add(track);
        UiItem& fill = out.add(track);  // over the track
        fill.color = s->fillColor;
        fill.fill = t;
        UiItem& handle = out.add(base);
        handle.size = Vec2(r.size.y);
        // The handle is a circle centred on the value: for a slider at x 100, 400 wide and 40
        // high, a quarter full, the centre is at 200 and the left edge at 180. At either end it
        // overhangs by half its width.
        handle.position = Vec2(r.min.x + t * r.size.x - r.size.y * 0.5f, r.min.y);
        handle.color = s->handleColor;
        handle.cornerRadius = r.size.y * 0.5f;
    }
    base.kind = UiItem::Kind::Text;
    if (const InputField* f = o.get<InputField>(); f && f->enabled()) {
        UiItem& text = out.add(base);
        const bool empty = f->text.empty();
        text.text = empty ? f->placeholder : f->text;
        // The cursor exists only in the drawn copy; the field's own text is untouched.
        if (f->focused()) text.text += '|';
        text.color = empty ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0.05f, 0.05f, 0.1f, 1};
        text.fontSize = f->fontSize;
    }
    if (const Label* l = o.get<Label>(); l && l->enabled()) {
        UiItem& text = out.add(base);
        text.text = l->text;
        text.color = l->color;
        text.fontSize = l->fontSize;
        text.align = l->align;
        text.bold = l->bold;
    }
}

// A ring just outside the focused button, over everything, so it shows on any colour.
void addFocusRing(Scene& scene, const Object* focused, ItemWriter& out) {
    if (!focused) return;
    const FocusWalk walk(scene);
    const int index = walk.indexOf(focused);
    if (index < 0) return;
    constexpr float kGap = 8, kWidth = 10;
    const Rect r = walk.rects[std::size_t(index)];
    // For a button at (100, 100) of 200 by 50, `lo` is (82, 82), `hi` is (308, 158) and `outer` is
    // (236, 86).
    const Vec2 lo = r.min - Vec2(kGap + kWidth), hi = r.min + r.size + Vec2(kGap);
    const Vec2 outer = hi + Vec2(kWidth) - lo;
    // Top and bottom bars span the full width and the side bars fit between them, 66 high in that
    // example, so no corner is painted twice in a see-through colour.
    const Rect bars[] = {{lo, {outer.x, kWidth}},
                         {{lo.x, hi.y}, {outer.x, kWidth}},
                         {{lo.x, lo.y + kWidth}, {kWidth, outer.y - 2 * kWidth}},
                         {{hi.x, lo.y + kWidth}, {kWidth, outer.y - 2 * kWidth}}};
    for (const Rect& bar : bars) {
        UiItem& item = out.add(UiItem{});
        item.position = bar.min;
        item.size = bar.size;
        item.color = walk.group->ringColor;
    }
}

}  // namespace

void UiSystem::buildItems(Scene& scene, std::vector<UiItem>& items) {
    ItemWriter out(items, spareItems_);
    RectMemo rects(screenSize());
    // Scene order is drawing order, the same order in which `hit` lets the last match win, so what
    // is seen on top is also what gets pressed.
    scene.forEachComponent<Widget>([&](const Widget& w) { addItems(w, rects, out); });
    addFocusRing(scene, focused_, out);
    for (const UiItem& label : gui_.items()) out.add(label);
}

}  // namespace eng
