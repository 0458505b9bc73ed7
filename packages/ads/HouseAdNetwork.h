#pragma once
// The studio's own ("house") advertisements, served from local content with no network at all:
// a load settles after a set delay, and a set share of loads fails, so that the game meets both
// outcomes a real network has. Creatives are served in turn, per format.
#include <map>
#include <string>
#include <vector>

#include "packages/ads/AdNetwork.h"

namespace pkg {

struct HouseAdSettings {
    double loadDelaySeconds = 2;
    double failureRate = 0;  // 0..1: 0.25 fails every fourth load
    std::map<std::string, AdFormat> units;  // the unit identifiers served, and their format
    std::vector<AdCreative> banners, interstitials;
};

// Reads the settings from a JSON file (content/ads/house.json). A missing or damaged file, or a
// bad entry, gives a diagnostic; what is unusable is left out, so at worst every load fails.
HouseAdSettings readHouseAdSettings(const std::string& path);

class HouseAdNetwork : public AdNetwork {
public:
    explicit HouseAdNetwork(HouseAdSettings settings);

    std::shared_ptr<AdLoad> load(AdFormat format, const std::string& unitId, const AdRequest& request) override;
    void update(double now) override;

private:
    struct Pending {
        std::shared_ptr<AdLoad> load;
        double due;
        const AdCreative* creative;  // nullptr: the load fails
    };
    const AdCreative* next(AdFormat format);
    bool failsNext();

    HouseAdSettings settings_;
    std::vector<Pending> pending_;
    double now_ = 0;
    double failureDebt_ = 0;
    std::size_t nextBanner_ = 0, nextInterstitial_ = 0;
};

}  // namespace pkg
