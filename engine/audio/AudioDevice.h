#pragma once
// Sound output. The engine keeps the playing state of every sound source itself (so headless
// runs behave like real ones); a device only mirrors it to speakers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace eng {

struct SoundClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;  // mono; empty when loaded for its length only
    std::size_t samplesLeftOut = 0;     // how many a length-only load did not decode
    float length() const {
        return sampleRate > 0 ? float(samples.size() + samplesLeftOut) / float(sampleRate) : 0.f;
    }
};

// What a sound load keeps: the samples to play; (headless) only each clip's name and length; or
// the name and length now and the samples when the clip is first played (SoundLibrary::playable),
// so that a start-up never reads what it does not play.
enum class SoundData { Samples, LengthOnly, OnFirstPlay };

using VoiceId = std::uint32_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual VoiceId play(const SoundClip& clip, float volume, bool loop) = 0;  // 0 when it cannot
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Playback speed and pitch together, 1 = as recorded: the engine drone follows the revs.
    virtual void setPitch(VoiceId, float) {}
    virtual void setMasterVolume(float volume) = 0;
};

// No output: headless runs, tests, machines without a sound device.
class NullAudioDevice final : public AudioDevice {
public:
    VoiceId play(const SoundClip&, float, bool) override { return 0; }
    void stop(VoiceId) override {}
    void setVolume(VoiceId, float) override {}
    void setMasterVolume(float) override {}
};

template <>
struct FieldTraits<const SoundClip*> {
    static void read(const SoundClip*& v, const SceneValue& j, FieldReader& r) { v = r.sound(j); }
    static nlohmann::json write(const SoundClip* v) { return v ? nlohmann::json(v->name) : nlohmann::json(); }
};

}  // namespace eng
