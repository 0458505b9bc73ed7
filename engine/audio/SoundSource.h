#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

// A sound in the scene. Its playing state is kept here, so headless runs behave like real ones:
// a one-shot stops being "playing" once its clip's length has passed.
class SoundSource : public Component {
public:
    static void bind(Binder<SoundSource>& b);
    const SoundClip* clip = nullptr;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void setVolume(float v);
    float pitch() const { return pitch_; }
    // Playback speed and pitch together, 1 = as recorded.
    void setPitch(float p);
    void play();
    void stop();
    // Plays a clip over whatever this source plays, without changing its state.
    void playOneShot(const SoundClip* oneShot);
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void Play() { play(); }
    void Stop() { stop(); }

private:
    float volume_ = 1;
    float pitch_ = 1;
    bool playing_ = false;
    double startedAt_ = 0;
    VoiceId voice_ = 0;
};

// Owns the output device and the application's global volume.
class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}
    AudioDevice& device() { return *device_; }
    void setDevice(std::unique_ptr<AudioDevice> device, float masterVolume) {
        device_ = std::move(device);
        device_->setMasterVolume(masterVolume);
    }

private:
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace eng
