/*
 * Builds banner and full-screen advertisements out of engine widgets and drives them from their
 * loads. A view's object is created inert, given its network and unit, then brought to life;
 * loadAd stores the shared load, and update polls it until the network has settled it. The banner
 * fills its content at that moment and drops the load, whereas the interstitial keeps a loaded one
 * until show uses it up. The network is held by a bare pointer, so it must outlive the views.
 */
#include "packages/ads/AdViews.h"

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace pkg {

namespace {

struct Place {
    eng::Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0}, size{0};
};
// Anchored to the parent's opposite corners with no extra size, so it covers the parent whatever
// its size.
const Place kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// The object comes back inert, so that components and children can be added first; the caller
// brings the finished tree to life.
eng::Object& widget(eng::Object& parent, const std::string& name, const Place& p) {
    eng::Object& o = parent.scene().createInertObject(name, &parent);
    auto& w = o.add<eng::Widget>();
    w.anchorMin = p.anchorMin;
    w.anchorMax = p.anchorMax;
    w.pivot = p.pivot;
    w.position = p.position;
    w.size = p.size;
    return o;
}

eng::Image& image(eng::Object& o, eng::Color color, float cornerRadius = 0) {
    auto& img = o.add<eng::Image>();
    img.color = color;
    img.cornerRadius = cornerRadius;
    return img;
}

eng::Label& label(eng::Object& o, const std::string& text, float fontSize, eng::Color color, bool bold = false) {
    auto& l = o.add<eng::Label>();
    l.text = text;
    l.fontSize = fontSize;
    l.color = color;
    l.bold = bold;
    return l;
}

void onClick(eng::Object& o, std::function<void()> action) {
    o.add<eng::Button>().onClick.listeners.push_back(std::move(action));
}

// Every advertisement says that it is one.
void adMark(eng::Object& parent, const Place& p) {
    eng::Object& mark = widget(parent, "AdMark", p);
    image(mark, {1, 0.85f, 0.2f, 1}, 8).raycastTarget = false;
    label(mark, "Ad", p.size.y * 0.7f, {0.1f, 0.08f, 0.02f, 1}, true);
}

void openLink(eng::Component& view, const std::string& link) {
    if (!link.empty()) view.engine().openLink(link);
}

// Scales the colour and keeps its alpha: the default accent (1, 0.8, 0.2) at 0.2 gives (0.2, 0.16,
// 0.04), a dark caption of the button's own hue.
eng::Color darker(eng::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Unscaled time lets loads settle while the game's time is slowed or stopped. The views also call
// this just before a load, so that the network counts its delay from the current time.
void settle(AdNetwork& network, const eng::Component& view) {
    network.update(view.engine().time().unscaledTime());
}

}  // namespace

void BannerView::bind(eng::Binder<BannerView>& b) {
    b.field("unitId", &BannerView::unitId_).field("loaded", &BannerView::loaded_).field("hidden", &BannerView::hidden_);
}

BannerView& BannerView::create(eng::Object& owner, AdNetwork& network, const std::string& unitId, AdSize size) {
    // The standard 320 x 50 banner becomes 960 x 150 reference pixels.
    const eng::Vec2 sizePx(float(size.width) * kReferencePixelsPerAdPoint, float(size.height) * kReferencePixelsPerAdPoint);
    // In the top-right corner, leaving the top-left one to the game's own readouts: a narrow
    // (4:3) screen has no room for both in the middle.
    eng::Object& root = widget(owner, "BannerView", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, sizePx});
    BannerView& view = root.add<BannerView>();
    view.network_ = &network;
    view.unitId_ = unitId;
    view.content_ = &widget(root, "Ad", kStretch);
    view.content_->setActive(false);
    owner.scene().bringToLife(root);
    return view;
}

void BannerView::loadAd(const AdRequest& request) {
    settle(*network_, *this);
    load_ = network_->load(AdFormat::Banner, unitId_, request);
}

void BannerView::update() {
    settle(*network_, *this);
    if (!load_ || load_->state() == AdLoad::State::Loading) return;
    if (load_->state() == AdLoad::State::Loaded) {
        fill(load_->creative());
        loaded_ = true;
        // A hide() made while the load was in flight is honoured here: the banner is filled but
        // stays off screen until show().
        content_->setActive(!hidden_);
    }
    load_.reset();  // a failed load leaves the banner empty
}

// Lays the parts out in fractions of the banner's height h, so that they scale with the ad size.
// At h = 150 the picture spans 12 to 214.5 from the left, the text starts at 240, or at 45 without
// a picture, and the action button is 240 wide.
void BannerView::fill(const AdCreative& c) {
    eng::Object& ad = *content_;
    image(ad, c.background, 12);
    // The link is captured by value, since update drops the load that owns the creative right
    // after the fill.
    onClick(ad, [this, link = c.link] { openLink(*this, link); });
    const float h = object().get<eng::Widget>()->size.y;
    if (!c.image.empty()) {
        eng::Object& picture = widget(ad, "Picture", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {h * 0.08f, 0}, {h * 1.35f, h * 0.84f}});
        auto& img = image(picture, {1, 1, 1, 1}, 8);
        img.image = c.image;
        img.raycastTarget = false;
    }
    const float textLeft = c.image.empty() ? h * 0.3f : h * 1.6f;
    // Stretched across the banner, so the negative width is what is left free: with a picture at h
    // = 150 that is 240 on the left and 285 for the action button, leaving 435 of 960.
    eng::Object& headline = widget(ad, "Headline", {{0, 0}, {1, 1}, {0, 0.5f}, {textLeft, 0}, {-textLeft - h * 1.9f, 0}});
    label(headline, c.headline, h * 0.22f, {1, 1, 1, 1}, true).align = eng::UiAlign::Left;
    eng::Object& action = widget(ad, "Action", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-h * 0.12f, 0}, {h * 1.6f, h * 0.56f}});
    image(action, c.accent, h * 0.2f).raycastTarget = false;
    label(action, c.action.empty() ? "OPEN" : c.action, h * 0.26f, darker(c.accent, 0.2f), true);
    adMark(ad, {{0, 0}, {0, 0}, {0, 0}, {4, 4}, {h * 0.36f, h * 0.24f}});
    object().scene().bringToLife(ad);  // the new parts join the scene with their parent's state
}

// Before anything has loaded this only clears the flag, and update shows the banner when the load
// arrives.
void BannerView::show() {
    hidden_ = false;
    content_->setActive(loaded_);
}

void BannerView::hide() {
    hidden_ = true;
    content_->setActive(false);
}

bool BannerView::showing() const { return content_->activeInHierarchy(); }

void BannerView::destroy() {
    // The object lasts until the end of the frame, so the banner is taken off the screen at once.
    hide();
    load_.reset();
    object().scene().destroy(object());
}

void InterstitialAd::bind(eng::Binder<InterstitialAd>& b) {
    b.field("unitId", &InterstitialAd::unitId_).field("loaded", &InterstitialAd::loaded_);
}

InterstitialAd& InterstitialAd::create(eng::Object& owner, AdNetwork& network, const std::string& unitId) {
    eng::Object& root = widget(owner, "InterstitialAd", kStretch);
    InterstitialAd& view = root.add<InterstitialAd>();
    view.network_ = &network;
    view.unitId_ = unitId;
    owner.scene().bringToLife(root);
    return view;
}

void InterstitialAd::loadAd(const AdRequest& request) {
    settle(*network_, *this);
    // An advertisement that was ready but not yet shown is given up along with its load.
    loaded_ = false;
    load_ = network_->load(AdFormat::Interstitial, unitId_, request);
}

void InterstitialAd::update() {
    settle(*network_, *this);
    if (!load_ || load_->state() == AdLoad::State::Loading) return;
    // A loaded load is kept, and the flag is worked out from it again at each update; show()
    // therefore has to drop the load as well as clear the flag.
    loaded_ = load_->state() == AdLoad::State::Loaded;
    if (!loaded_) load_.reset();
}

void InterstitialAd::show() {
    if (!loaded_) return;
    loaded_ = false;
    // Copied, because dropping the load on the next line can free the creative.
    const AdCreative c = load_->creative();
    load_.reset();
    if (screen_) object().scene().destroy(*screen_);

    // The whole screen, so no touch reaches the game beneath.
    screen_ = &widget(object(), "Screen", kStretch);
    image(*screen_, {0, 0, 0, 0.85f});
    eng::Object& card = widget(*screen_, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1700, 1040}});
    image(card, c.background, 48);
    onClick(card, [this, link = c.link] { openLink(*this, link); });
    if (!c.image.empty()) {
        eng::Object& picture = widget(card, "Picture", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60, -40}, {800, 500}});
        auto& img = image(picture, {1, 1, 1, 1}, 32);
        img.image = c.image;
        img.raycastTarget = false;
    }
    // 920 is the picture's margin and width, 60 + 800, plus a gap of 60. On the 1700-wide card the
    // text is then 700 wide, or 1540 without a picture.
    const float textLeft = c.image.empty() ? 80.f : 920.f;
    eng::Object& headline = widget(card, "Headline", {{0, 0}, {1, 0}, {0, 0}, {textLeft, 190}, {-textLeft - 80, 140}});
    label(headline, c.headline, 84, {1, 1, 1, 1}, true).align = eng::UiAlign::Left;
    eng::Object& body = widget(card, "Body", {{0, 0}, {1, 0}, {0, 0}, {textLeft, 350}, {-textLeft - 80, 300}});
    label(body, c.body, 50, {0.9f, 0.92f, 1, 1}).align = eng::UiAlign::Left;
    eng::Object& action = widget(card, "Action", {{1, 1}, {1, 1}, {1, 1}, {-80, -90}, {600, 150}});
    image(action, c.accent, 60).raycastTarget = false;
    label(action, c.action.empty() ? "OPEN" : c.action, 64, darker(c.accent, 0.2f), true);
    // On the card's corner, so that it stays on screen where a narrow one crops the sides.
    eng::Object& closeButton = widget(card, "Close", {{1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {140, 140}});
    // A corner radius of half the button's size makes it round.
    image(closeButton, {1, 1, 1, 0.9f}, 70);
    label(closeButton, "X", 72, {0.1f, 0.1f, 0.12f, 1}, true);
    onClick(closeButton, [this] { close(); });
    adMark(card, {{0, 0}, {0, 0}, {0, 0}, {40, 40}, {110, 70}});
    object().scene().bringToLife(*screen_);
}

bool InterstitialAd::showing() const { return screen_ && screen_->activeInHierarchy(); }

// Clearing the pointer makes a second call do nothing and keeps showing() from reading a destroyed
// object.
void InterstitialAd::close() {
    if (!screen_) return;
    object().scene().destroy(*screen_);
    screen_ = nullptr;
}

void registerAdTypes(eng::TypeRegistry& types) {
    types.add<BannerView>("BannerView");
    types.add<InterstitialAd>("InterstitialAd");
}

}  // namespace pkg
