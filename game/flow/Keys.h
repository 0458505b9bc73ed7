#pragma once
// Every saved-state key of the game, each once, with its value type. Components read and write
// the store only through these constants, so a name is never spelled twice and an integer key
// cannot be read as a string. Numbered families are fixed arrays: index 0 holds item 1.
#include <array>
#include <cstdint>
#include <string>

#include "engine/save/PrefStore.h"

namespace game::keys {

struct IntKey {
    const char* name;
};
struct FloatKey {
    const char* name;
};
struct StringKey {
    const char* name;
};

inline std::int32_t get(const eng::PrefStore& prefs, IntKey key) { return prefs.getInt(key.name); }
inline float get(const eng::PrefStore& prefs, FloatKey key) { return prefs.getFloat(key.name); }
inline std::string get(const eng::PrefStore& prefs, StringKey key) { return prefs.getString(key.name); }
inline void set(eng::PrefStore& prefs, IntKey key, std::int32_t value) { prefs.setInt(key.name, value); }
inline void set(eng::PrefStore& prefs, FloatKey key, float value) { prefs.setFloat(key.name, value); }
inline void set(eng::PrefStore& prefs, StringKey key, const std::string& value) { prefs.setString(key.name, value); }
inline void remove(eng::PrefStore& prefs, IntKey key) { prefs.remove(key.name); }

// Economy and progress.
inline constexpr IntKey kCoin{"coin"};
inline constexpr IntKey kIlkDefaCoin{"ilkDefaCoin"};
inline constexpr std::array<IntKey, 4> kDay{{{"Day1"}, {"Day2"}, {"Day3"}, {"Day4"}}};
inline constexpr IntKey kCoins{"Coins"};  // the missions' own balance, not kCoin
inline constexpr IntKey kLevelsNew{"LevelsNew"};
inline constexpr IntKey kLevelSec{"LevelSec"};
inline constexpr std::array<IntKey, 20> kLevelN{{
    {"LevelN1"},  {"LevelN2"},  {"LevelN3"},  {"LevelN4"},  {"LevelN5"},  {"LevelN6"},  {"LevelN7"},
    {"LevelN8"},  {"LevelN9"},  {"LevelN10"}, {"LevelN11"}, {"LevelN12"}, {"LevelN13"}, {"LevelN14"},
    {"LevelN15"}, {"LevelN16"}, {"LevelN17"}, {"LevelN18"}, {"LevelN19"}, {"LevelN20"},
}};
inline constexpr IntKey kCheckpointPlayNew{"CheckpointPlayNew"};

// Hand-over between the scenes.
inline constexpr IntKey kStartGO{"StartGO"};  // 0 free drive, 1 checkpoint race
inline constexpr IntKey kFreeDriveWeather{"FreeDriveWeather"};  // 0 day, 1 night, 2 rain
inline constexpr IntKey kLevelPlayNew{"LevelPlayNew"};
inline constexpr IntKey kParkingActive{"ParkingActive"};
inline constexpr IntKey kCheckpointActive{"CheckpointActive"};
inline constexpr IntKey kWhichCar{"whichCar"};

// Settings.
inline constexpr IntKey kDilSec{"dilSec"};  // 1 Turkish, 2 English, 0 never chosen
inline constexpr IntKey kTurkceBildiri{"TurkceBildiri"};
inline constexpr IntKey kSesler{"Sesler"};
inline constexpr IntKey kMusics{"Musics"};
inline constexpr IntKey kKontrollerFirst{"KontrollerFirst"};
inline constexpr IntKey kKontrolModu{"KontrolModu"};  // 1 wheel, 2 arrows, 3 tilt; else the package's own
inline constexpr IntKey kCameraSelect{"CameraSelect"};
inline constexpr IntKey kCharacterSelect{"CharacterSelect"};

// Garage catalogue: an owned flag per item and the current choice per category.
inline constexpr std::array<IntKey, 13> kColorN{{
    {"ColorN1"}, {"ColorN2"},  {"ColorN3"},  {"ColorN4"},  {"ColorN5"},  {"ColorN6"}, {"ColorN7"},
    {"ColorN8"}, {"ColorN9"}, {"ColorN10"}, {"ColorN11"}, {"ColorN12"}, {"ColorN13"},
}};
inline constexpr IntKey kArabaRenk{"ArabaRenk"};
inline constexpr std::array<IntKey, 13> kWindowN{{
    {"WindowN1"}, {"WindowN2"},  {"WindowN3"},  {"WindowN4"},  {"WindowN5"},  {"WindowN6"}, {"WindowN7"},
    {"WindowN8"}, {"WindowN9"}, {"WindowN10"}, {"WindowN11"}, {"WindowN12"}, {"WindowN13"},
}};
inline constexpr IntKey kArabaCam{"ArabaCam"};
inline constexpr std::array<IntKey, 13> kSpoilerN{{
    {"SpoilerN1"}, {"SpoilerN2"},  {"SpoilerN3"},  {"SpoilerN4"},  {"SpoilerN5"},  {"SpoilerN6"}, {"SpoilerN7"},
    {"SpoilerN8"}, {"SpoilerN9"}, {"SpoilerN10"}, {"SpoilerN11"}, {"SpoilerN12"}, {"SpoilerN13"},
}};
inline constexpr IntKey kSpoiler{"Spoiler"};
inline constexpr std::array<IntKey, 13> kStickerN{{
    {"StickerN1"}, {"StickerN2"},  {"StickerN3"},  {"StickerN4"},  {"StickerN5"},  {"StickerN6"}, {"StickerN7"},
    {"StickerN8"}, {"StickerN9"}, {"StickerN10"}, {"StickerN11"}, {"StickerN12"}, {"StickerN13"},
}};
inline constexpr IntKey kStickers{"Stickers"};
inline constexpr std::array<IntKey, 13> kWheelN{{
    {"WheelN1"}, {"WheelN2"},  {"WheelN3"},  {"WheelN4"},  {"WheelN5"},  {"WheelN6"}, {"WheelN7"},
    {"WheelN8"}, {"WheelN9"}, {"WheelN10"}, {"WheelN11"}, {"WheelN12"}, {"WheelN13"},
}};
inline constexpr IntKey kWheels{"Wheels"};
inline constexpr std::array<IntKey, 5> kLightColorsN{{
    {"LightColorsN1"}, {"LightColorsN2"}, {"LightColorsN3"}, {"LightColorsN4"}, {"LightColorsN5"},
}};
inline constexpr IntKey kLightColors{"LightColors"};
inline constexpr FloatKey kCamberNew{"CamberNew"};    // front wheels
inline constexpr FloatKey kCamberNew2{"CamberNew2"};  // rear wheels
inline constexpr StringKey kTutorialTextKeyName{"tutorialTextKeyName"};    // plate text
inline constexpr StringKey kTutorialTextKeyName2{"tutorialTextKeyName2"};  // second car text

// Advertising and prompts.
inline constexpr IntKey kAdsOwn{"AdsOwn"};
inline constexpr IntKey kRateUs{"RateUs"};

}  // namespace game::keys
