#pragma once
// The advertising package's view of an ad network. A backend turns a load into a creative some
// time later, or into a failure; the views (AdViews.h) ask only whether a load has finished.
// A mobile network's SDK fits behind the same interface: its load callbacks settle the AdLoad
// on the main thread. Nothing about the player goes into a request.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace pkg {

enum class AdFormat { Banner, Interstitial };

// An ad size in density-independent points, the unit ad networks size their creatives in.
struct AdSize {
    int width = 0, height = 0;
};
inline constexpr AdSize kStandardBanner{320, 50};

// What a load asks for. There are no options: no keywords, test devices or extras.
struct AdRequest {};

// One advertisement as a backend delivers it.
struct AdCreative {
    std::string headline;
    std::string body;    // interstitials only
    std::string action;  // the call-to-action caption
    std::string image;   // a picture of the engine's texture library; "" for none
    eng::Color background{0.1f, 0.1f, 0.15f, 1};
    eng::Color accent{1, 0.8f, 0.2f, 1};
    std::string link;    // opened when the player taps the advertisement; "" for none
};

// One load in flight: loading until the backend settles it, once.
class AdLoad {
public:
    enum class State { Loading, Loaded, Failed };
    State state() const { return state_; }
    const AdCreative& creative() const { return creative_; }

    void succeed(AdCreative creative) {
        if (state_ != State::Loading) return;
        creative_ = std::move(creative);
        state_ = State::Loaded;
    }
    void fail() {
        if (state_ == State::Loading) state_ = State::Failed;
    }

private:
    State state_ = State::Loading;
    AdCreative creative_;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // Starts loading an advertisement for a unit; never settles it before returning.
    virtual std::shared_ptr<AdLoad> load(AdFormat format, const std::string& unitId, const AdRequest& request) = 0;
    // Settles the loads that are due by `now`, in seconds of real time. The views call it every
    // frame and before each load; a backend with callbacks of its own has nothing to do here.
    virtual void update(double now) = 0;
};

}  // namespace pkg
