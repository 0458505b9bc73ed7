/*
 * Keeps sound clips in a map by name and reads their samples either at load or at first play.
 * Loading with OnFirstPlay notes each clip's path in `unread_`; playable() later uses that path to
 * fill the same map entry.
 */
#include "engine/audio/SoundLibrary.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/audio/Wav.h"

namespace eng {

std::size_t SoundLibrary::loadDirectory(const std::string& dir, const Diagnostic& diagnostic, SoundData data) {
    auto report = [&](const std::string& message) {
        if (diagnostic) diagnostic(message);
    };
    std::error_code failure;
    std::filesystem::directory_iterator entries(dir, failure);
    if (failure) {
        report("cannot read sound folder " + dir + ": " + failure.message());
        return 0;
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : entries)
        if (entry.path().extension() == ".wav") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());  // the same report order on every machine

    std::size_t loaded = 0;
    for (const auto& path : paths) {
        std::string error;
        std::optional<SoundClip> clip = loadWav(path.string(), &error, data);
        if (!clip) {
            report(error);
            continue;
        }
        // A reload in another mode drops the old path, so playable() won't read a file for a clip
        // that was loaded anew.
        if (data == SoundData::OnFirstPlay)
            unread_[clip->name] = path.string();
        else
            unread_.erase(clip->name);
        clips_[clip->name] = std::move(*clip);
        ++loaded;
    }
    diagnostic_ = diagnostic;
    return loaded;
}

const SoundClip& SoundLibrary::playable(const SoundClip& clip) {
    const auto unread = unread_.find(clip.name);
    // The address is compared too, so a clip from elsewhere that shares a name is returned
    // untouched.
    if (unread == unread_.end() || find(clip.name) != &clip) return clip;
    // Copied before the erase, which destroys the string. Erasing before the read means a failing
    // file is tried and reported once.
    const std::string path = unread->second;
    unread_.erase(unread);
    std::string error;
    std::optional<SoundClip> read = loadWav(path, &error);
    if (!read) {
        if (diagnostic_) diagnostic_(error);
        return clip;
    }
    // Assigned in place: map entries don't move, so pointers handed out by find() stay valid and
    // now see the samples.
    SoundClip& mine = clips_[clip.name];
    mine = std::move(*read);
    return mine;
}

const SoundClip* SoundLibrary::find(const std::string& name) const {
    auto found = clips_.find(name);
    return found == clips_.end() ? nullptr : &found->second;
}

std::vector<std::string> SoundLibrary::names() const {
    std::vector<std::string> result;
    for (const auto& [name, clip] : clips_) result.push_back(name);
    return result;
}

}  // namespace eng
