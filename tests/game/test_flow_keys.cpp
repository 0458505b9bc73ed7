/*
 * Guards the names under which saved values are kept, reading only the key constants and no store.
 * One test compares the item at index i of each numbered family with its prefix followed by i + 1;
 * the other gathers single keys and families into one list and looks for a repeated name. The
 * lists are written out by hand, so a new key is covered only once it is added here too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/flow/Keys.h"

namespace {

namespace k = game::keys;

// Arrays of different lengths are different types; turning each into a vector lets families of any
// size share one table.
template <std::size_t N>
std::vector<std::string> names(const std::array<k::IntKey, N>& family) {
    std::vector<std::string> out;
    for (const k::IntKey& key : family) out.push_back(key.name);
    return out;
}

struct Family {
    std::string prefix;
    std::vector<std::string> names;
};

// Families are typed out by hand; a skipped or doubled number would silently address the wrong item.
TEST(SavedStateKeys, NumberedFamiliesRunFromOneWithoutGaps) {
    const std::vector<Family> families = {
        {"Day", names(k::kDay)},           {"LevelN", names(k::kLevelN)},   {"ColorN", names(k::kColorN)},
        {"WindowN", names(k::kWindowN)},   {"SpoilerN", names(k::kSpoilerN)}, {"StickerN", names(k::kStickerN)},
        {"WheelN", names(k::kWheelN)},     {"LightColorsN", names(k::kLightColorsN)},
    };
    for (const Family& f : families)
        for (std::size_t i = 0; i < f.names.size(); ++i)
            EXPECT_EQ(f.names[i], f.prefix + std::to_string(i + 1)) << f.prefix << " item " << i + 1;
}

TEST(SavedStateKeys, NoTwoKeysShareAName) {
    std::vector<std::string> all = {
        k::kCoin.name,           k::kIlkDefaCoin.name,       k::kCoins.name,          k::kLevelsNew.name,
        k::kLevelSec.name,       k::kCheckpointPlayNew.name, k::kStartGO.name,        k::kFreeDriveWeather.name,
        k::kLevelPlayNew.name,   k::kParkingActive.name,     k::kCheckpointActive.name, k::kWhichCar.name,
        k::kDilSec.name,         k::kTurkceBildiri.name,     k::kSesler.name,         k::kMusics.name,
        k::kKontrollerFirst.name, k::kCameraSelect.name,     k::kCharacterSelect.name, k::kArabaRenk.name,
        k::kArabaCam.name,       k::kSpoiler.name,           k::kStickers.name,       k::kWheels.name,
        k::kLightColors.name,    k::kCamberNew.name,         k::kCamberNew2.name,     k::kTutorialTextKeyName.name,
        k::kTutorialTextKeyName2.name, k::kAdsOwn.name,      k::kRateUs.name,         k::kKontrolModu.name,
    };
    // The families join the single keys, so a numbered name that clashes with a single one is
    // found too.
    for (const auto& family : {names(k::kDay), names(k::kLevelN), names(k::kColorN), names(k::kWindowN),
                               names(k::kSpoilerN), names(k::kStickerN), names(k::kWheelN), names(k::kLightColorsN)})
        all.insert(all.end(), family.begin(), family.end());
    std::set<std::string> seen;
    for (const std::string& name : all) EXPECT_TRUE(seen.insert(name).second) << "'" << name << "' is used twice";
}

}  // namespace
