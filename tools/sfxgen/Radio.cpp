// Police radio chatter: a voice-like babble (a buzzing source through moving vowel formants)
// squeezed through a narrow, overdriven radio channel between two squelch bursts.
#include <algorithm>
#include <iterator>

#include "tools/sfxgen/Sounds.h"

namespace sfx {
namespace {

struct Vowel {
    double f1, f2, f3;
};

// Formant frequencies of a few vowels of an adult voice.
const Vowel kVowels[] = {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010},
                         {570, 840, 2410},  {300, 870, 2240},  {660, 1720, 2410}};

struct Syllable {
    double start, seconds, pitchHz;
    Vowel vowel;
    bool hiss;  // starts with a consonant like "s" or "ch"
};

// Words of one to four syllables with short gaps, and now and then a breath.
std::vector<Syllable> planSpeech(Random& rng, double seconds) {
    std::vector<Syllable> syllables;
    const double basePitch = rng.range(105, 135);
    double t = 0.0;
    while (t < seconds - 0.25) {
        const int count = 1 + int(rng.uniform() * 4);
        for (int s = 0; s < count && t < seconds - 0.15; ++s) {
            const double length = rng.range(0.1, 0.2);
            const double falling = 1.0 - 0.15 * t / seconds;  // a sentence drifts down
            const double accent = s == 0 ? rng.range(1.05, 1.2) : rng.range(0.92, 1.05);
            const Vowel& vowel = kVowels[std::size_t(rng.uniform() * std::size(kVowels))];
            syllables.push_back(
                {t, length, basePitch * falling * accent, vowel, rng.uniform() < 0.35});
            t += length;
        }
        t += rng.uniform() < 0.15 ? rng.range(0.2, 0.35) : rng.range(0.04, 0.14);
    }
    return syllables;
}

Signal speech(Random& rng, double seconds) {
    const std::vector<Syllable> syllables = planSpeech(rng, seconds);
    Signal out(samplesFor(seconds));
    if (syllables.empty()) return out;
    Oscillator glottis;
    Svf f1(700, 6), f2(1200, 10), f3(2500, 12), sibilance(4000, 0.7);
    // Where the mouth is now; it glides towards each syllable's shape.
    Vowel mouth = kVowels[0];
    double pitch = syllables[0].pitchHz;
    const double glide = 1.0 - std::exp(-1.0 / (0.025 * kRate));
    std::size_t current = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        while (current + 1 < syllables.size() && t >= syllables[current + 1].start) ++current;
        const Syllable& syllable = syllables[current];
        const double into = t - syllable.start;
        mouth.f1 += glide * (syllable.vowel.f1 - mouth.f1);
        mouth.f2 += glide * (syllable.vowel.f2 - mouth.f2);
        mouth.f3 += glide * (syllable.vowel.f3 - mouth.f3);
        pitch += glide * (syllable.pitchHz - pitch);
        if (i % 32 == 0) {
            f1.tune(mouth.f1, 6);
            f2.tune(mouth.f2, 10);
            f3.tune(mouth.f3, 12);
        }
        const double voiceStart = syllable.hiss ? 0.05 : 0.0;
        const float voiced = gate(into - voiceStart, syllable.seconds - voiceStart, 0.02, 0.05);
        const float source = voiced * (glottis.saw(pitch) + 0.1f * rng.bipolar());
        const float hiss = syllable.hiss ? gate(into, 0.07, 0.005, 0.03) : 0.f;
        out[i] = f1.bandpass(source) + 0.7f * f2.bandpass(source) + 0.4f * f3.bandpass(source) +
                 0.35f * hiss * sibilance.highpass(rng.bipolar());
    }
    return out;
}

// The burst of open-channel noise when a transmission starts or ends.
Signal squelch(Random& rng, double seconds, double attack, double release) {
    Svf band(2000, 0.5);
    Signal out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = band.bandpass(rng.bipolar()) * gate(timeOf(i), seconds, attack, release);
    return out;
}

}  // namespace

Signal radioChatter(std::uint64_t seed, double seconds) {
    Random rng(seed * 1000 + 3);
    Signal out(samplesFor(seconds));
    const double voiceStart = 0.14, tailLength = 0.2;
    mixAt(out, squelch(rng, 0.12, 0.001, 0.04), 0, 0.9f);
    mixAt(out, speech(rng, seconds - voiceStart - tailLength - 0.05), samplesFor(voiceStart), 1.f);
    mixAt(out, squelch(rng, tailLength, 0.01, 0.005), samplesFor(seconds - tailLength), 1.1f);

    // The channel: hiss under the voice, a narrow band, and an overdriven transmitter.
    Svf hiss(2500, 0.7), lowCut1(380, 0.7), lowCut2(380, 0.7), highCut1(2700, 0.7),
        highCut2(2700, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float open = gate(timeOf(i), seconds, 0.005, 0.005);
        const float x = out[i] + 0.04f * open * hiss.bandpass(rng.bipolar());
        out[i] = highCut2.lowpass(highCut1.lowpass(lowCut2.highpass(lowCut1.highpass(x))));
    }
    softClip(out, 3.f);
    fadeEdges(out, 0.001, 0.003);  // the filters ring on past the closing squelch
    return out;
}

// The open channel while the radio is on: band-limited hiss that swells and sinks, crackles, and a
// faint far-off voice now and then. It carries none of the messages, which play over it.
Signal radioStatic() {
    Random rng(41);
    const std::size_t length = samplesFor(6.0);
    Signal bed(length + samplesFor(0.5));
    for (float& x : bed) x = rng.bipolar();
    Svf band(1800, 0.6);
    Oscillator wander;
    filter(bed, [&](float x) { return (0.8f + 0.2f * wander.sine(0.5)) * band.bandpass(x); });
    Signal out = crossfadeLoop(bed, length);
    for (int crackle = 0; crackle < 40; ++crackle) {
        Signal pop = squelch(rng, rng.range(0.004, 0.02), 0.001, 0.003);
        mixWrapped(out, pop, std::size_t(rng.uniform() * double(length)), float(rng.range(0.3, 1.0)));
    }
    Signal voice = speech(rng, 1.8);
    Svf thinLow(500, 0.7), thinHigh(2200, 0.7);
    filter(voice, [&](float x) { return thinHigh.lowpass(thinLow.highpass(x)); });
    fadeEdges(voice, 0.05, 0.1);
    mixWrapped(out, voice, samplesFor(2.5), 0.25f);
    softClip(out, 1.5f);
    return out;
}

}  // namespace sfx
