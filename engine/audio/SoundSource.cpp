/*
 * Tracks a source's playing state by the clock while a device voice, if there is one, makes the
 * sound. Volume and pitch are stored first and passed on only while a voice is held, so they also
 * apply to the next play().
 */
#include "engine/audio/SoundSource.h"

#include "engine/audio/SoundLibrary.h"
#include "engine/core/Time.h"

namespace eng {

void SoundSource::bind(Binder<SoundSource>& b) {
    b.field("clip", &SoundSource::clip)
        .field("volume", &SoundSource::volume_)
        .field("pitch", &SoundSource::pitch_)
        .field("loop", &SoundSource::loop)
        .field("playOnAwake", &SoundSource::playOnAwake)
        .handler("Play", &SoundSource::Play)
        .handler("Stop", &SoundSource::Stop);
}

void SoundSource::setVolume(float v) {
    volume_ = v;
    if (voice_) subsystem<AudioSystem>().device().setVolume(voice_, v);
}

void SoundSource::setPitch(float p) {
    pitch_ = p;
    if (voice_) subsystem<AudioSystem>().device().setPitch(voice_, p);
}

void SoundSource::play() {
    stop();
    if (!clip || !isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = subsystem<Time>().unscaledTime();
    AudioDevice& device = subsystem<AudioSystem>().device();
    // A voice of 0 means the device could not play; `playing_` stays true all the same.
    voice_ = device.play(subsystem<SoundLibrary>().playable(*clip), volume_, loop);
    if (voice_ && pitch_ != 1) device.setPitch(voice_, pitch_);
}

void SoundSource::stop() {
    if (voice_) subsystem<AudioSystem>().device().stop(voice_);
    voice_ = 0;
    playing_ = false;
}

void SoundSource::playOneShot(const SoundClip* oneShot) {
    if (oneShot && isActiveAndEnabled())
        subsystem<AudioSystem>().device().play(subsystem<SoundLibrary>().playable(*oneShot), volume_, false);
}

bool SoundSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    // A half-second clip started at 10.0 counts as playing at 10.4 and no longer at 10.5; a
    // looping one plays until stop().
    return loop || subsystem<Time>().unscaledTime() - startedAt_ < clip->length();
}

void SoundSource::onEnable() {
    if (playOnAwake) play();
}

void SoundSource::onDisable() { stop(); }

}  // namespace eng
