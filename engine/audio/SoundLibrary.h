#pragma once
// Every sound the game can play, loaded from one folder and found by file stem ("siren_wail").
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace eng {

class SoundLibrary {
public:
    using Diagnostic = std::function<void(const std::string&)>;

    // Loads each *.wav in dir, replacing clips of the same name. A file that fails to load, or a
    // missing folder, is reported to diagnostic and skipped. Returns how many clips loaded.
    std::size_t loadDirectory(const std::string& dir, const Diagnostic& diagnostic,
                              SoundData data = SoundData::Samples);

    // Stays valid for the library's lifetime.
    const SoundClip* find(const std::string& name) const;
    std::vector<std::string> names() const;  // sorted

private:
    std::map<std::string, SoundClip> clips_;
};

}  // namespace eng
