#pragma once
// Reading and writing RIFF WAV files. The game's own sounds are 16-bit mono, but anything a
// person drops into the sound folder in plain PCM (8 or 16 bit, mono or stereo, any rate) loads.
#include <optional>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace eng {

// The clip is named after the file's stem. On failure returns nothing and, when error is given,
// says why in a sentence that names the file. A length-only load checks the file just the same.
std::optional<SoundClip> loadWav(const std::string& path, std::string* error,
                                 SoundData data = SoundData::Samples);

// Writes 16-bit mono PCM. False when the file cannot be written or the clip has no valid rate.
bool saveWav(const std::string& path, const SoundClip& clip);

}  // namespace eng
