#pragma once
// Every object tag the game's code looks for or writes, each once. Scene and prefab files spell
// the same words in their "tag" keys.
namespace game::tags {

inline constexpr const char* kPlayer = "Player";  // the police car's body
inline constexpr const char* kOyuncu = "Oyuncu";  // the officer on foot
inline constexpr const char* kBotCar = "BotCar";  // a traffic car's body
inline constexpr const char* kTutuklananCar = "TutuklananCar";  // the car the police can arrest
inline constexpr const char* kHuman = "Human";    // a walker
inline constexpr const char* kTrafikDur = "TrafikDur";  // a traffic light's stop zone
inline constexpr const char* kBina = "Bina";      // a building
inline constexpr const char* kWheelFL = "WheelFL";  // the wheel the front camber slider turns
inline constexpr const char* kWheelBR = "WheelBR";  // the wheel the rear camber slider turns

}  // namespace game::tags
