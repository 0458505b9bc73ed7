#include "engine/ui/UiSystem.h"

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace eng {

void Gui::label(Vec2 position, Vec2 size, const std::string& text, float fontSize, Color color) {
    if (count_ == items_.size()) items_.emplace_back();
    UiItem& item = items_[count_++];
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
    for (Component* c : list)
        if (c->isActiveAndEnabled()) guardedCall(*c, "a pointer event", [&] { fn(*c); });
}

// The widget that lays out and draws its object: the first, should an object have two.
bool isShownWidget(const Widget& w) {
    const Object& o = w.object();
    return o.activeInHierarchy() && o.get<Widget>() == &w;
}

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
        s.last = r.min + r.size * 0.5f;
    }
    if (!h) return;
    const PointerEvent e{pointer, s.last, {0, 0}};
    forEachPointerComponent(*h, [&](Component& c) { c.onPointerDown(e); });
}

void UiSystem::pressUp(Object& target, int pointer, bool click) {
    PointerState s = pointers_[pointer];
    pointers_.erase(pointer);
    Object* h = s.pressed ? s.pressed : handlerFor(&target);
    if (!h || h->destroyed()) return;
    const PointerEvent e{pointer, s.last, {0, 0}};
    forEachPointerComponent(*h, [&](Component& c) { c.onPointerUp(e); });
    if (click && !s.dragging && handlerFor(&target) == h && h->activeInHierarchy())
        forEachPointerComponent(*h, [&](Component& c) { c.onPointerClick(e); });
}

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
            PointerState s = it->second;
            pointers_.erase(it);
            if (!s.pressed || s.pressed->destroyed()) return;
            const PointerEvent e{id, p, {0, 0}};
            forEachPointerComponent(*s.pressed, [&](Component& c) { c.onPointerUp(e); });
            if (!s.dragging && handlerFor(hit(scene, p)) == s.pressed)
                forEachPointerComponent(*s.pressed, [&](Component& c) { c.onPointerClick(e); });
            break;
        }
    }
}

void UiSystem::typeText(Scene& scene, const std::string& utf8) {
    for (InputField* f : scene.findComponents<InputField>())
        if (f->focused() && f->isActiveAndEnabled()) {
            const std::size_t limit = f->characterLimit > 0 ? std::size_t(f->characterLimit) : SIZE_MAX;
            std::string next = clampUtf8(f->text + utf8, limit);
            if (next == f->text) return;  // a full field takes no more
            f->text = std::move(next);
            f->onValueChanged.invoke();
            return;
        }
}

namespace {

void addItems(const Widget& w, std::vector<UiItem>& out) {
    if (!isShownWidget(w)) return;
    const Object& o = w.object();
    const Rect r = w.rect();
    UiItem base;
    base.position = r.min;
    base.size = r.size;
    base.rotation = w.rotation;
    if (const Image* img = o.get<Image>(); img && img->enabled()) {
        UiItem item = base;
        item.color = img->color;
        item.fill = img->fill;
        item.image = img->image;
        item.cornerRadius = img->cornerRadius;
        out.push_back(item);
    }
    if (const Slider* s = o.get<Slider>(); s && s->enabled()) {
        const float span = s->maxValue - s->minValue;
        const float t = span != 0 ? (s->value() - s->minValue) / span : 0.f;
        UiItem track = base;
        track.position.y += r.size.y * 0.35f;
        track.size.y = r.size.y * 0.3f;
        track.color = s->trackColor;
        track.cornerRadius = track.size.y * 0.5f;
        out.push_back(track);
        UiItem fill = track;
        fill.color = s->fillColor;
        fill.fill = t;
        out.push_back(fill);
        UiItem handle = base;
        handle.size = Vec2(r.size.y);
        handle.position = Vec2(r.min.x + t * r.size.x - r.size.y * 0.5f, r.min.y);
        handle.color = s->handleColor;
        handle.cornerRadius = r.size.y * 0.5f;
        out.push_back(handle);
    }
    if (const InputField* f = o.get<InputField>(); f && f->enabled()) {
        UiItem text = base;
        text.kind = UiItem::Kind::Text;
        const bool empty = f->text.empty();
        text.text = (empty ? f->placeholder : f->text) + (f->focused() ? "|" : "");
        text.color = empty ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0.05f, 0.05f, 0.1f, 1};
        text.fontSize = f->fontSize;
        out.push_back(text);
    }
    if (const Label* l = o.get<Label>(); l && l->enabled()) {
        UiItem text = base;
        text.kind = UiItem::Kind::Text;
        text.text = l->text;
        text.color = l->color;
        text.fontSize = l->fontSize;
        text.align = l->align;
        text.bold = l->bold;
        out.push_back(text);
    }
}

}  // namespace

void UiSystem::buildItems(Scene& scene, std::vector<UiItem>& out) const {
    scene.forEachComponent<Widget>([&](const Widget& w) { addItems(w, out); });
}

}  // namespace eng
