// Sounds that play on repeat. Periodic parts are built on whole cycles of the loop; noisy parts
// are rendered past the loop's end and crossfaded over its start; events wrap around the end.
#include <algorithm>

#include "tools/sfxgen/Sounds.h"

namespace sfx {
namespace {

// Scales a frequency curve so it runs whole cycles over its length: the phase then ends where
// it began and the loop has no seam.
void roundToWholeCycles(std::vector<double>& freqs) {
    double cycles = 0.0;
    for (double f : freqs) cycles += f / kRate;
    const double scale = std::round(cycles) / cycles;
    for (double& f : freqs) f *= scale;
}

// 0..1 over one sweep: up during the first `rise` of it, then down, flat at both turns.
double sweepShape(double u, double rise) {
    if (u < rise) {
        const double s = std::sin(0.5 * kPi * u / rise);
        return s * s;
    }
    const double c = std::cos(0.5 * kPi * (u - rise) / (1.0 - rise));
    return c * c;
}

Signal siren(double lowHz, double highHz, double sweepSeconds, int sweeps, double rise) {
    const std::size_t length = samplesFor(sweepSeconds * sweeps);
    std::vector<double> freqs(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double u = std::fmod(timeOf(i) / sweepSeconds, 1.0);
        freqs[i] = lowHz + (highHz - lowHz) * sweepShape(u, rise);
    }
    roundToWholeCycles(freqs);
    Oscillator pure, buzzy;
    Signal out(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = 0.6f * pure.sine(freqs[i]) + 0.4f * buzzy.square(freqs[i]);
    Svf horn(3200, 0.9), body(350, 0.7);
    filterLoop(out, [&](float x) { return body.highpass(horn.lowpass(x)); });
    return out;
}

// A short metallic relay contact, with the bounce of a second touch.
Signal relayClick(Random& rng, double bodyHz, double ringHz) {
    Signal out(samplesFor(0.04));
    Svf ring(ringHz, 7), body(bodyHz, 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const float strike = rng.bipolar() * (decay(t, 0.0006) + 0.5f * decay(t - 0.0019, 0.0005));
        out[i] = ring.bandpass(strike) + 0.8f * body.bandpass(strike);
    }
    return out;
}

Signal whiteNoise(Random& rng, std::size_t length) {
    Signal out(length);
    for (float& x : out) x = rng.bipolar();
    return out;
}

// Leaky-integrated white noise: the deep rumble of distant things.
Signal brownNoise(Random& rng, std::size_t length) {
    Signal out(length);
    float level = 0.f;
    for (float& x : out) x = level = 0.996f * level + 0.05f * rng.bipolar();
    return out;
}

Signal raindrop(Random& rng) {
    const double tau = rng.range(0.0015, 0.005);
    const double freq = rng.range(1800, 6500);
    Oscillator ping;
    Signal out(samplesFor(tau * 6));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = ping.sine(freq * (1.0 + 0.3 * decay(timeOf(i), tau))) * decay(timeOf(i), tau);
    return out;
}

Signal passingCar(Random& rng, double seconds) {
    const double engineHz = rng.range(55, 85);
    Oscillator engine;
    Svf tyres(rng.range(500, 900), 0.8), muffle(700, 0.7);
    Signal out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double doppler = 1.0 + 0.04 * (0.5 - t / seconds);
        const float sound = 0.5f * engine.saw(engineHz * doppler) + tyres.bandpass(rng.bipolar());
        out[i] = muffle.lowpass(sound) * bump(t, seconds / 2, seconds / 2);
    }
    return out;
}

// A horn a few streets away: muffled, with an echo off the buildings.
Signal farHorn(Random& rng) {
    Signal blare = hornBlare(rng.range(0.2, 0.5), rng.range(380, 440), rng.range(480, 560));
    Svf muffle(900, 0.7);
    filter(blare, [&](float x) { return muffle.lowpass(x); });
    Signal out(blare.size() + samplesFor(0.3));
    mixAt(out, blare, 0, 1.f);
    mixAt(out, blare, samplesFor(0.23), 0.35f);
    return out;
}

}  // namespace

Signal sirenWail() { return siren(620, 1450, 4.0, 1, 0.4); }

Signal sirenYelp() { return siren(700, 1600, 0.3, 8, 0.5); }

Signal buzzer() {
    // One second at whole-hertz pitches, so every oscillator ends on a whole cycle.
    Signal out(samplesFor(1.0));
    Oscillator low, beating, sub;
    for (float& x : out)
        x = 0.45f * low.saw(110) + 0.45f * beating.saw(113) + 0.3f * sub.square(55);
    Svf tone(2400, 0.8);
    filterLoop(out, [&](float x) { return tone.lowpass(x); });
    softClip(out, 2.f);
    return out;
}

Signal signalTick() {
    Random rng(5);
    Signal out(samplesFor(0.8));
    // Offsets keep the loop point in the silence between the clicks.
    mixAt(out, relayClick(rng, 900, 3200), samplesFor(0.004), 1.f);
    mixAt(out, relayClick(rng, 600, 2100), samplesFor(0.404), 0.8f);
    return out;
}

Signal rain() {
    Random rng(19);
    const std::size_t length = samplesFor(8.0);
    Signal bed = whiteNoise(rng, length + samplesFor(0.5));
    Svf hissLow(1200, 0.6), hissHigh(7500, 0.6), wash(800, 0.6);
    Oscillator wander;
    filter(bed, [&](float x) {
        const float swell = 1.f + 0.12f * wander.sine(0.23);
        return swell * (0.6f * hissHigh.lowpass(hissLow.highpass(x)) + 0.5f * wash.lowpass(x));
    });
    Signal out = crossfadeLoop(bed, length);
    for (int drop = 0; drop < 600; ++drop) {
        const double loudness = rng.uniform();
        mixWrapped(out, raindrop(rng), std::size_t(rng.uniform() * double(length)),
                   float(0.05 + 0.45 * loudness * loudness * loudness));
    }
    return out;
}

Signal city() {
    Random rng(29);
    const std::size_t length = samplesFor(12.0);
    const std::size_t fade = samplesFor(1.0);
    Signal rumble = brownNoise(rng, length + fade);
    Signal distant = whiteNoise(rng, length + fade);
    Svf hum(220, 0.7), traffic(1000, 0.6);
    Oscillator wander;
    Signal bed(length + fade);
    for (std::size_t i = 0; i < bed.size(); ++i) {
        const float swell = 1.f + 0.15f * wander.sine(0.11);
        bed[i] = swell * (hum.lowpass(rumble[i]) + 0.2f * traffic.lowpass(distant[i]));
    }
    Signal out = crossfadeLoop(bed, length);
    for (int car = 0; car < 7; ++car) {
        const double seconds = rng.range(2.5, 5.0);
        mixWrapped(out, passingCar(rng, seconds), std::size_t(rng.uniform() * double(length)),
                   float(rng.range(0.5, 0.9)));
    }
    for (double when : {2.7, 7.9, 8.25, 10.6})
        mixWrapped(out, farHorn(rng), samplesFor(when), float(rng.range(0.15, 0.25)));
    return out;
}

Signal engineDrone() {
    // 45 firings a second for two seconds: the pulse train repeats exactly over the loop.
    constexpr int kFirings = 90;
    constexpr double kFiringHz = 45.0;
    Random rng(31);
    const std::size_t length = samplesFor(2.0);
    const float cylinders[] = {1.f, 0.82f, 0.93f, 0.78f};
    Signal pulse(samplesFor(0.004));
    for (std::size_t i = 0; i < pulse.size(); ++i)
        pulse[i] = float(std::sin(kPi * double(i) / double(pulse.size())));

    Signal body(length);
    for (int firing = 0; firing < kFirings; ++firing) {
        const auto jitter = std::ptrdiff_t(rng.range(-7, 7));
        const auto start = std::size_t(std::ptrdiff_t(length * firing / kFirings) + jitter + 10);
        mixWrapped(body, pulse, start, cylinders[firing % 4] * float(1.0 + 0.06 * rng.bipolar()));
    }
    Svf thud(220, 2.0), rasp(600, 2.5);
    filterLoop(body, [&](float x) { return 4.f * thud.lowpass(x) + rasp.bandpass(x); });

    Signal intake = whiteNoise(rng, length + samplesFor(0.25));
    Svf breath(1500, 0.7);
    filter(intake, [&](float x) { return breath.lowpass(x); });
    intake = crossfadeLoop(intake, length);

    Oscillator firing, half;
    for (std::size_t i = 0; i < length; ++i) {
        const float beat = firing.sine(kFiringHz);
        body[i] += 0.3f * beat + 0.2f * half.sine(kFiringHz / 2) +
                   0.12f * intake[i] * (0.6f + 0.4f * beat);
    }
    softClip(body, 1.5f);
    return body;
}

}  // namespace sfx
