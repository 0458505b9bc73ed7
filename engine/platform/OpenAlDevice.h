#pragma once
// Sound output through OpenAL. Each clip is uploaded once; voices play on a fixed pool of
// sources, and a source whose one-shot has finished is reused.
#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace eng {

class OpenAlDevice final : public AudioDevice {
public:
    using Log = std::function<void(const std::string&)>;

    // Nothing, after saying why through log, when no output device can be opened: the caller
    // then plays through a NullAudioDevice.
    static std::unique_ptr<AudioDevice> create(Log log);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    VoiceId play(const SoundClip& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setPitch(VoiceId voice, float pitch) override;
    void setMasterVolume(float volume) override;

private:
    struct Voice {
        ALuint source = 0;
        VoiceId id = 0;  // 0 while the source is free
        const SoundClip* clip = nullptr;
    };
    // What a buffer was made from, to notice when a clip's samples have been replaced.
    struct Upload {
        ALuint buffer = 0;
        const std::int16_t* samples = nullptr;
        std::size_t count = 0;
        int sampleRate = 0;
    };

    OpenAlDevice(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources, Log log);
    ALuint bufferFor(const SoundClip& clip);
    Voice* freeVoice();
    Voice* findVoice(VoiceId id);
    void release(Voice& voice);
    void report(const std::string& message) const;

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Voice> voices_;
    std::unordered_map<const SoundClip*, Upload> uploads_;
    VoiceId lastId_ = 0;
    Log log_;
};

}  // namespace eng
