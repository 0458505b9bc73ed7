/*
 * Implements the oscillators and filter that are stepped once per sample, plus helpers that mix,
 * loop, fade, saturate and convert whole signals. Oscillator and Svf carry state from one sample
 * to the next, so each voice needs its own object and calls in time order. The other functions
 * keep nothing between calls: they work on the Signal passed in, and toClip turns a finished one
 * into 16-bit samples.
 */
#include "tools/sfxgen/Dsp.h"

#include <algorithm>
#include <stdexcept>

namespace sfx {
namespace {

// Smooths the jump of a naive saw or square at phase t, dt being the phase step per sample.
double polyBlep(double t, double dt) {
    // Just after the wrap this rises from -1 to 0, and just before it from 0 to 1. At t = 0 a saw
    // is therefore -1 - (-1) = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double Oscillator::advance(double freq) {
    const double now = phase_;
    step_ = freq / kRate;
    phase_ += step_;
    phase_ -= std::floor(phase_);
    return now;
}

float Oscillator::saw(double freq) {
    const double p = advance(freq);
    return float(2.0 * p - 1.0 - polyBlep(p, step_));
}

float Oscillator::square(double freq) {
    const double p = advance(freq);
    const double naive = p < 0.5 ? 1.0 : -1.0;
    // The falling edge at 0.5 is shifted to phase 0 and subtracted, because it jumps the other
    // way.
    return float(naive + polyBlep(p, step_) - polyBlep(std::fmod(p + 0.5, 1.0), step_));
}

void Svf::tune(double cutoff, double q) {
    // The clamp keeps tan well short of its pole at half the sample rate.
    const double g = std::tan(kPi * std::clamp(cutoff, 10.0, 0.45 * kRate) / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

Svf::Outputs Svf::run(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {float(v2), float(k_ * v1), float(x - k_ * v1 - v2)};
}

float gate(double t, double length, double attack, double release) {
    if (t < 0.0 || t > length) return 0.f;
    double level = 1.0;
    if (t < attack) level = t / attack;
    // Taking the smaller ramp lets attack and release overlap in a short sound.
    if (length - t < release) level = std::min(level, (length - t) / release);
    return float(level);
}

float noteFrequency(const std::string& name) {
    static const int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("bad note name " + name);
    int semitone = kSemitoneOfLetter[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    const int octave = std::stoi(name.substr(at));
    // Octaves start at C, so A is semitone 9. "C#5" gives 1 - 9 + 12 = 4, about 554.4 Hz.
    const int fromA4 = semitone - 9 + (octave - 4) * 12;
    return float(440.0 * std::pow(2.0, fromA4 / 12.0));
}

void mixAt(Signal& target, const Signal& sound, std::size_t start, float gain) {
    for (std::size_t i = 0; i < sound.size() && start + i < target.size(); ++i)
        target[start + i] += gain * sound[i];
}

void mixWrapped(Signal& target, const Signal& sound, std::size_t start, float gain) {
    for (std::size_t i = 0; i < sound.size(); ++i)
        target[(start + i) % target.size()] += gain * sound[i];
}

Signal crossfadeLoop(const Signal& signal, std::size_t loopLength) {
    // The signal must be at least loopLength long, and the excess no longer than the loop. The
    // first output sample is signal[loopLength], which naturally follows the loop's last one.
    const std::size_t fade = signal.size() - loopLength;
    Signal loop(signal.begin(), signal.begin() + std::ptrdiff_t(loopLength));
    for (std::size_t i = 0; i < fade; ++i) {
        const double angle = 0.5 * kPi * double(i) / double(fade);
        loop[i] = float(loop[i] * std::sin(angle) + signal[loopLength + i] * std::cos(angle));
    }
    return loop;
}

void fadeEdges(Signal& signal, double attack, double release) {
    // Measuring to the last sample, not one past it, makes the gate end on exactly 0.
    const double length = timeOf(signal.size() - 1);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] *= gate(timeOf(i), length, attack, release);
}

void softClip(Signal& signal, float drive) {
    normalise(signal, 0.0);
    const float scale = 1.f / std::tanh(drive);
    for (float& x : signal) x = scale * std::tanh(drive * x);
}

void normalise(Signal& signal, double peakDb) {
    float peak = 0.f;
    for (float x : signal) peak = std::max(peak, std::fabs(x));
    if (peak == 0.f) return;
    const float gain = float(std::pow(10.0, peakDb / 20.0)) / peak;
    for (float& x : signal) x *= gain;
}

eng::SoundClip toClip(const std::string& name, const Signal& signal) {
    eng::SoundClip clip;
    clip.name = name;
    clip.sampleRate = kRate;
    clip.samples.reserve(signal.size());
    for (float x : signal)
        clip.samples.push_back(std::int16_t(std::lround(std::clamp(x, -1.f, 1.f) * 32767.f)));
    return clip;
}

}  // namespace sfx
