#pragma once
// Scene names and the display both main scenes ask for.
namespace game {

inline constexpr const char* kMenuScene = "Garage";
inline constexpr const char* kGameplayScene = "OyunYedek";
inline constexpr int kDisplayWidth = 2560;
inline constexpr int kDisplayHeight = 1440;

}  // namespace game
