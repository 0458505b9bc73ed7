/*
 * Opens the default sound device, takes a pool of sources from it and plays clips on them. play()
 * gets the clip's buffer from bufferFor(), a source from freeVoice(), and returns an id by which
 * the other calls find the voice again. Finished sounds are not tracked as they end: their voices
 * keep id, clip and buffer until release() clears them. The AL error flag is shared by all calls,
 * so it is cleared before a stretch of work whose failures matter.
 */
#include "engine/platform/OpenAlDevice.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace eng {
namespace {

// The sound libraries print their own lines on standard error when a machine has no sound card;
// the one line the game gives says it all, so theirs are muted while the device opens.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            // Redirects the descriptor itself, so that lines written by the libraries' own code
            // are caught too; null can then be closed because descriptor 2 keeps the file open.
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

struct OpenedDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// The handles are plain pointers that the caller must release. Standard error is restored when
// quiet goes out of scope, before create() logs a failure.
OpenedDevice openQuietly() {
    QuietStderr quiet;
    OpenedDevice opened;
    opened.device = alcOpenDevice(nullptr);
    if (opened.device) opened.context = alcCreateContext(opened.device, nullptr);
    return opened;
}

// Enough for sirens, engine, ambience, music and a burst of one-shots at once.
constexpr std::size_t kSourceCount = 32;

}  // namespace

std::unique_ptr<AudioDevice> OpenAlDevice::create(Log log) {
    auto fail = [&](const std::string& why) {
        if (log) log("audio: " + why + "; the game runs without sound");
        return nullptr;
    };
    const OpenedDevice opened = openQuietly();
    ALCdevice* device = opened.device;
    if (!device) return fail("no sound output device could be opened");
    ALCcontext* context = opened.context;
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return fail("the sound device refused a context");
    }
    std::vector<ALuint> sources;
    alGetError();
    // A device may grant fewer sources than asked for; the pool is then simply smaller, and only
    // an empty one counts as failure.
    while (sources.size() < kSourceCount) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // sounds are not placed in the world
        sources.push_back(source);
    }
    if (sources.empty()) {
        // The context has to stop being current before it is destroyed, and the device can close
        // only once its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        return fail("the sound device has no voices to give");
    }
    return std::unique_ptr<AudioDevice>(
        new OpenAlDevice(device, context, std::move(sources), std::move(log)));
}

OpenAlDevice::OpenAlDevice(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources,
                           Log log)
    : device_(device), context_(context), log_(std::move(log)) {
    for (ALuint source : sources) voices_.push_back({source});
}

// Sources go before buffers, since AL refuses to delete a buffer still attached to a source. Both
// need the context, so that is let go afterwards and the device last.
OpenAlDevice::~OpenAlDevice() {
    for (Voice& voice : voices_) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    for (auto& [clip, upload] : uploads_) alDeleteBuffers(1, &upload.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

VoiceId OpenAlDevice::play(const SoundClip& clip, float volume, bool loop) {
    if (clip.samples.empty() || clip.sampleRate <= 0) return 0;
    alGetError();  // so only this call's failures count below
    const ALuint buffer = bufferFor(clip);
    Voice* voice = buffer ? freeVoice() : nullptr;
    if (!voice) return 0;
    alSourcei(voice->source, AL_BUFFER, ALint(buffer));
    // A reused source keeps the settings of its last sound, so looping, gain and pitch are all set
    // anew.
    alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(voice->source, AL_GAIN, std::max(0.f, volume));
    alSourcef(voice->source, AL_PITCH, 1.f);
    alSourcePlay(voice->source);
    if (alGetError() != AL_NO_ERROR) {
        report("audio: cannot play " + clip.name);
        release(*voice);
        return 0;
    }
    if (++lastId_ == 0) ++lastId_;  // 0 means "no voice"
    // Set only once the sound has started. A later sound on this source gets another id, so a
    // caller still holding the old one cannot stop or change it by mistake.
    voice->id = lastId_;
    voice->clip = &clip;
    return voice->id;
}

void OpenAlDevice::stop(VoiceId id) {
    if (Voice* voice = findVoice(id)) release(*voice);
}

void OpenAlDevice::setVolume(VoiceId id, float volume) {
    if (Voice* voice = findVoice(id)) alSourcef(voice->source, AL_GAIN, std::max(0.f, volume));
}

void OpenAlDevice::setPitch(VoiceId id, float pitch) {
    // Keeps the pitch factor above zero: 0 and -2 both become 0.01.
    if (Voice* voice = findVoice(id)) alSourcef(voice->source, AL_PITCH, std::max(0.01f, pitch));
}

void OpenAlDevice::setMasterVolume(float volume) { alListenerf(AL_GAIN, std::max(0.f, volume)); }

// Uploads are keyed by the clip's address, so a copy of a clip elsewhere gets its own buffer. A
// replacement is noticed by a change in sample address, count or rate; the sample values
// themselves are not compared.
ALuint OpenAlDevice::bufferFor(const SoundClip& clip) {
    Upload& upload = uploads_[&clip];
    const bool current = upload.buffer && upload.samples == clip.samples.data() &&
                         upload.count == clip.samples.size() &&
                         upload.sampleRate == clip.sampleRate;
    if (current) return upload.buffer;
    if (upload.buffer) {
        // The clip was reloaded: the old buffer must leave every source before it can go.
        for (Voice& voice : voices_)
            if (voice.clip == &clip) release(voice);
        alDeleteBuffers(1, &upload.buffer);
        upload = {};
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 44100 samples of 16 bits make 88200.
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 ALsizei(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        report("audio: cannot upload sound " + clip.name);
        alDeleteBuffers(1, &buffer);
        // Forgetting the entry lets the next play() try the upload again. The reference upload is
        // dead from here on.
        uploads_.erase(&clip);
        return 0;
    }
    upload = {buffer, clip.samples.data(), clip.samples.size(), clip.sampleRate};
    return buffer;
}

OpenAlDevice::Voice* OpenAlDevice::freeVoice() {
    for (Voice& voice : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        // Both tests are needed: a source that has never played is in the initial state, not
        // stopped, while a finished one-shot is stopped but still has its id. A looping voice does
        // not stop by itself and holds its source until released.
        if (voice.id == 0 || state == AL_STOPPED) {
            release(voice);
            return &voice;
        }
    }
    return nullptr;  // every source is busy: the new sound is dropped
}

OpenAlDevice::Voice* OpenAlDevice::findVoice(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& voice : voices_)
        if (voice.id == id) return &voice;
    return nullptr;
}

void OpenAlDevice::release(Voice& voice) {
    // The stop comes first because AL does not allow the buffer of a playing source to be changed.
    // Detaching it is what lets bufferFor() delete the buffer.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.id = 0;
    voice.clip = nullptr;
}

void OpenAlDevice::report(const std::string& message) const {
    if (log_) log_(message);
}

}  // namespace eng
