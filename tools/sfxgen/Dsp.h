#pragma once
// Building blocks of the synthesiser: signals are float samples at 44.1 kHz in about -1..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Signal = std::vector<float>;

inline std::size_t samplesFor(double seconds) { return std::size_t(std::lround(seconds * kRate)); }
inline double timeOf(std::size_t sample) { return double(sample) / kRate; }

// Seeded so every build writes the same files.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double uniform() {  // [0, 1)
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return double((state_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
    }
    double range(double low, double high) { return low + (high - low) * uniform(); }
    float bipolar() { return float(range(-1.0, 1.0)); }

private:
    std::uint64_t state_;
};

// A phase-continuous oscillator; saw and square use polyBLEP so high notes do not alias.
class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}
    float sine(double freq) { return float(std::sin(kTwoPi * advance(freq))); }
    float saw(double freq);
    float square(double freq);
    double phase() const { return phase_; }

private:
    double advance(double freq);
    double phase_;
    double step_ = 0.0;
};

// Topology-preserving state-variable filter: one design for low, band and high pass whose
// cutoff can move every sample without blowing up.
class Svf {
public:
    Svf(double cutoff, double q) { tune(cutoff, q); }
    void tune(double cutoff, double q);
    float lowpass(float x) { return run(x).low; }
    float highpass(float x) { return run(x).high; }
    float bandpass(float x) { return run(x).band; }  // unity gain at the centre

private:
    struct Outputs {
        float low, band, high;
    };
    Outputs run(float x);
    double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// Filters a whole signal sample by sample.
template <class Filter>
void filter(Signal& signal, Filter&& process) {
    for (float& x : signal) x = process(x);
}

// Filters a loop as if it had always been playing: a first pass settles the filter's state so
// the end flows into the start.
template <class Filter>
void filterLoop(Signal& signal, Filter&& process) {
    for (float x : signal) process(x);
    filter(signal, process);
}

// Envelope shapes over time t in seconds.
inline float decay(double t, double tau) { return t < 0.0 ? 0.f : float(std::exp(-t / tau)); }
// 1 inside [0, length], with straight ramps of the given times at both ends, 0 outside.
float gate(double t, double length, double attack, double release);
// A smooth bump peaking at centre, about width wide.
inline float bump(double t, double centre, double width) {
    const double x = (t - centre) / width;
    return float(std::exp(-4.0 * x * x));
}

float noteFrequency(const std::string& name);  // "A4" = 440 Hz, "C#5", "Bb3"

void mixAt(Signal& target, const Signal& sound, std::size_t start, float gain);
// The part of sound past the end of target wraps to its start: for events in a loop.
void mixWrapped(Signal& target, const Signal& sound, std::size_t start, float gain);

// Turns a signal longer than loopLength into a seamless loop of loopLength samples by
// crossfading its tail (past loopLength) over its head with equal power.
Signal crossfadeLoop(const Signal& signal, std::size_t loopLength);

// Ramps a one-shot in from and out to silence, so it neither starts nor stops mid-wave.
void fadeEdges(Signal& signal, double attack, double release);
// Saturates like an overdriven amplifier; the signal is first scaled to a peak of 1, so drive
// alone sets the character: 1 is warmth, 3 a squashed radio.
void softClip(Signal& signal, float drive);
void normalise(Signal& signal, double peakDb);
eng::SoundClip toClip(const std::string& name, const Signal& signal);

}  // namespace sfx
