#include "engine/audio/SoundSource.h"

#include "engine/core/Engine.h"

namespace eng {

void SoundSource::bind(Binder<SoundSource>& b) {
    b.field("clip", &SoundSource::clip)
        .field("volume", &SoundSource::volume_)
        .field("loop", &SoundSource::loop)
        .field("playOnAwake", &SoundSource::playOnAwake)
        .handler("Play", &SoundSource::Play)
        .handler("Stop", &SoundSource::Stop);
}

void SoundSource::setVolume(float v) {
    volume_ = v;
    if (voice_) engine().audio().device().setVolume(voice_, v);
}

void SoundSource::play() {
    stop();
    if (!clip || !isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = engine().time().unscaledTime();
    voice_ = engine().audio().device().play(*clip, volume_, loop);
}

void SoundSource::stop() {
    if (voice_) engine().audio().device().stop(voice_);
    voice_ = 0;
    playing_ = false;
}

void SoundSource::playOneShot(const SoundClip* oneShot) {
    if (oneShot && isActiveAndEnabled()) engine().audio().device().play(*oneShot, volume_, false);
}

bool SoundSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    return loop || engine().time().unscaledTime() - startedAt_ < clip->length();
}

void SoundSource::onEnable() {
    if (playOnAwake) play();
}

void SoundSource::onDisable() { stop(); }

}  // namespace eng
