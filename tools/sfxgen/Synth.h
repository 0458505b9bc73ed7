#pragma once
// The game's sound effects and music, all made from code: oscillators, noise, envelopes and
// filters. Each clip is 16-bit mono at 44.1 kHz, peaking at about -3 dBFS.
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace sfx {

std::vector<eng::SoundClip> synthesiseAll();

}  // namespace sfx
