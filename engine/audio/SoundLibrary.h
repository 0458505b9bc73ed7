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
    // The clip, with its samples read now if they were left for its first play. A file that can
    // no longer be read then is reported once and the clip stays silent.
    const SoundClip& playable(const SoundClip& clip);
    std::vector<std::string> names() const;  // sorted

private:
    std::map<std::string, SoundClip> clips_;
    std::map<std::string, std::string> unread_;  // clip name -> the file its samples are still in
    Diagnostic diagnostic_;                      // of the last load, for the samples read later
};

}  // namespace eng
