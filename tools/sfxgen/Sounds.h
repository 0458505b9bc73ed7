#pragma once
// Each of the game's sounds at whatever level it comes out; synthesiseAll normalises them.
#include <cstdint>

#include "tools/sfxgen/Dsp.h"

namespace sfx {

// Loops: their last sample flows into their first.
Signal sirenWail();
Signal sirenYelp();
Signal buzzer();
Signal signalTick();
Signal rain();
Signal city();
Signal engineDrone();
Signal musicLoop();
Signal radioStatic();

// One-shots.
Signal horn();
Signal click();
Signal cashRegister();
Signal whistle();
Signal handcuffs();
Signal thunder();
Signal crash();
Signal beep();
Signal fanfare();
Signal radioChatter(std::uint64_t seed, double seconds);

// A two-tone car horn blare, shared by the player's horn and the far ones in the city.
Signal hornBlare(double seconds, double lowHz, double highHz);

}  // namespace sfx
