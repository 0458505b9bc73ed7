#pragma once
// The advertisements on screen: banners at the top, interstitials over everything. Each view is
// a component on an object of its own, created below an object of the scene, so it lives and
// dies with that object; the views draw with the engine's widgets, above whatever comes before
// them in the scene.
//
//   BannerView&    b = BannerView::create(owner, network, unitId, kStandardBanner);
//   b.loadAd(AdRequest{});       // shows itself once loaded; hide(), show(), destroy()
//   InterstitialAd& i = InterstitialAd::create(owner, network, unitId);
//   i.loadAd(AdRequest{});
//   if (i.isLoaded()) i.show();  // full screen until the player closes it; one show per load
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "packages/ads/AdNetwork.h"

namespace pkg {

// Reference pixels (of the 1440-pixel-high UI) per point of an ad size: 1440 / 480, a small
// tablet's height held sideways, so a standard banner takes a little over a tenth of the height.
inline constexpr float kReferencePixelsPerAdPoint = 3;

class BannerView : public eng::Component {
public:
    static void bind(eng::Binder<BannerView>& b);
    static BannerView& create(eng::Object& owner, AdNetwork& network, const std::string& unitId, AdSize size);

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    // Takes the banner off the screen for good; the view is gone at the end of the frame.
    void destroy();
    bool loaded() const { return loaded_; }
    bool showing() const;

    void update() override;

private:
    void fill(const AdCreative& creative);
    AdNetwork* network_ = nullptr;
    std::string unitId_;
    std::shared_ptr<AdLoad> load_;
    eng::Object* content_ = nullptr;  // shown while loaded and not hidden
    bool loaded_ = false;
    bool hidden_ = false;
};

class InterstitialAd : public eng::Component {
public:
    static void bind(eng::Binder<InterstitialAd>& b);
    static InterstitialAd& create(eng::Object& owner, AdNetwork& network, const std::string& unitId);

    void loadAd(const AdRequest& request);
    // True only while a show would put an advertisement on screen.
    bool isLoaded() const { return loaded_; }
    // Covers the game until the player closes it. Uses up the load; without one it does nothing.
    void show();
    bool showing() const;
    void close();

    void update() override;

private:
    AdNetwork* network_ = nullptr;
    std::string unitId_;
    std::shared_ptr<AdLoad> load_;
    eng::Object* screen_ = nullptr;
    bool loaded_ = false;
};

// BannerView and InterstitialAd.
void registerAdTypes(eng::TypeRegistry& types);

}  // namespace pkg
