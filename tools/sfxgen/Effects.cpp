// One-shot sounds: each starts and ends in silence.
#include <algorithm>

#include "tools/sfxgen/Sounds.h"

namespace sfx {
namespace {

// One component of a struck sound: ratio multiplies the base pitch and tauScale the base decay
// time, so a small tauScale makes a component die early.
struct Partial {
    double ratio, level, tauScale;
};

// Inharmonic partials ringing down from one strike: bells, metal.
Signal ring(const std::vector<Partial>& partials, double baseHz, double tau, double seconds) {
    Signal out(samplesFor(seconds));
    for (const Partial& partial : partials) {
        // A fresh oscillator per partial starts at phase 0, so the summed strike begins at zero
        // without a click. Levels simply add up and are not normalised here.
        Oscillator tone;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += float(partial.level) * tone.sine(baseHz * partial.ratio) *
                      decay(timeOf(i), tau * partial.tauScale);
    }
    return out;
}

Signal ping(double freq, double tau) {
    Oscillator tone;
    // After seven time constants the decay is down to about 0.0009, or -61 dB, so ending the
    // buffer there is inaudible.
    Signal out(samplesFor(tau * 7));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = tone.sine(freq) * decay(timeOf(i), tau);
    return out;
}

// Noise struck through a resonant filter.
Signal knock(Random& rng, double centreHz, double q, double tau) {
    Svf resonance(centreHz, q);
    Signal out(samplesFor(tau * 7));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = resonance.bandpass(rng.bipolar()) * decay(timeOf(i), tau);
    return out;
}

Signal metalTick(Random& rng, double scale, double tau) {
    const std::vector<Partial> partials = {
        {1.0, 1.0, 1.0}, {1.52, 0.7, 0.8}, {2.23, 0.5, 0.6}, {2.68, 0.3, 0.5}};
    // The random detune of up to 3 percent makes repeated ticks differ slightly. All partials
    // share it, so their ratios hold.
    Signal out = ring(partials, 3100 * scale * rng.range(0.97, 1.03), tau, tau * 8);
    mixAt(out, knock(rng, 5000 * scale, 1.5, 0.0008), 0, 1.5f);
    return out;
}

// Two saws 0.3 percent apart beat slowly against each other, and the second starts at phase 0.3 so
// that their edges do not coincide at the attack. A lowpass that follows the note's pitch then
// shapes the tone.
Signal brassNote(double freq, double seconds) {
    Oscillator a, b(0.3), vibrato;
    Svf tone(freq, 0.8);
    Signal out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Vibrato stays off for 0.2 s, then grows to its full 0.6 percent by 0.45 s. Its
        // oscillator is stepped from the start regardless, so its phase is already moving when the
        // depth opens.
        const double wobble =
            1.0 + 0.006 * std::min(1.0, std::max(0.0, t - 0.2) * 4) * vibrato.sine(5.5);
        // The lips open the sound quickly, then it settles a little darker.
        const double brightness = (1.0 - decay(t, 0.03)) * (0.6 + 0.4 * decay(t, 0.25));
        // Retuning costs a tan, so it happens every 16 samples, about 0.36 ms apart. The cutoff
        // starts at 2 times the note's frequency and settles near 2 + 6 * 0.6 = 5.6 times.
        if (i % 16 == 0) tone.tune(freq * (2.0 + 6.0 * brightness), 0.8);
        const float buzz = 0.5f * a.saw(freq * wobble) + 0.5f * b.saw(freq * 1.003 * wobble);
        out[i] = tone.lowpass(buzz) * gate(t, seconds, 0.02, 0.08);
    }
    return out;
}

}  // namespace

Signal hornBlare(double seconds, double lowHz, double highHz) {
    Oscillator low, high, lowBuzz, highBuzz;
    Svf tone(2500, 0.7), diaphragm(900, 1.5);
    Signal out(samplesFor(seconds));
    for (float& x : out) {
        const float raw = 0.35f * (low.saw(lowHz) + high.saw(highHz)) +
                          0.2f * (lowBuzz.square(lowHz) + highBuzz.square(highHz));
        x = tone.lowpass(raw) + 0.6f * diaphragm.bandpass(raw);
    }
    // Clipping comes before fading because softClip rescales and bends the whole signal; the fade
    // must be last to keep its ramps straight and its ends at zero.
    softClip(out, 2.5f);
    fadeEdges(out, 0.012, 0.05);
    return out;
}

// The two pitches lie about four semitones apart, a major third.
Signal horn() { return hornBlare(0.5, 415, 523); }

Signal click() {
    Random rng(7);
    Signal out = ping(1800, 0.004);
    Svf crisp(2500, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0.6f * out[i] + 0.5f * crisp.highpass(rng.bipolar()) * decay(timeOf(i), 0.0015);
    fadeEdges(out, 0.0003, 0.005);
    return out;
}

Signal cashRegister() {
    Random rng(11);
    Signal out(samplesFor(1.6));
    // The drawer's rattle and thud, then the bell, then coins settling.
    mixAt(out, knock(rng, 3500, 1.2, 0.02), 0, 0.6f);
    // A softer second knock 50 ms after the first makes the rattle.
    mixAt(out, knock(rng, 3000, 1.2, 0.015), samplesFor(0.05), 0.4f);
    mixAt(out, ping(120, 0.05), 0, 0.5f);
    const std::vector<Partial> bell = {
        {1.0, 1.0, 1.0}, {2.0, 0.5, 0.6}, {2.76, 0.6, 0.5}, {4.07, 0.3, 0.35}, {5.4, 0.25, 0.25}};
    // The bell starts at 0.1 s and lasts 1.5 s, which exactly fills the 1.6 s buffer; a longer one
    // would be cut by mixAt.
    mixAt(out, ring(bell, 2093, 0.35, 1.5), samplesFor(0.1), 0.8f);
    for (int coin = 0; coin < 6; ++coin)
        mixAt(out, ping(rng.range(4000, 7000), rng.range(0.03, 0.08)),
              samplesFor(rng.range(0.12, 0.45)), float(rng.range(0.1, 0.25)));
    fadeEdges(out, 0.001, 0.1);
    return out;
}

Signal whistle() {
    Random rng(13);
    Oscillator tone, overtone, trill;
    Svf breath(2900, 6);
    double trillHz = 34.0;
    Signal out(samplesFor(0.9));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // The pea rattles at a rate that never quite holds still.
        trillHz = std::clamp(trillHz + 0.05 * rng.bipolar(), 28.0, 40.0);
        const float rattle = trill.sine(trillHz);
        // The same rattle value drives pitch by 3 percent and level between 0.1 and 1, so both
        // flutter together. The last factor starts the note 4 percent flat and lets it rise into
        // tune.
        const double freq = 2900.0 * (1.0 + 0.03 * rattle) * (1.0 - 0.04 * decay(t, 0.05));
        const float level = 0.55f + 0.45f * rattle;
        out[i] = level * (tone.sine(freq) + 0.1f * overtone.sine(2 * freq)) +
                 0.25f * breath.bandpass(rng.bipolar()) + 0.03f * rng.bipolar();
        out[i] *= gate(t, 0.9, 0.03, 0.08);
    }
    return out;
}

Signal handcuffs() {
    Random rng(17);
    Signal out(samplesFor(0.75));
    double when = 0.02;
    for (int tooth = 0; tooth < 8; ++tooth) {
        mixAt(out, metalTick(rng, 1.0, 0.012), samplesFor(when), float(rng.range(0.35, 0.5)));
        // The gaps shrink from 32 ms by 2 ms each time, so the ratchet speeds up: the first click
        // falls at 0.02 s and the eighth at 0.202 s.
        when += 0.032 - 0.002 * tooth;
    }
    // This tick lasts 8 * 0.05 = 0.4 s and would run to 0.85 s, so mixAt cuts it at 0.75 s and the
    // closing fade hides the cut.
    mixAt(out, metalTick(rng, 0.6, 0.05), samplesFor(0.45), 1.f);  // the cuff closing
    fadeEdges(out, 0.0005, 0.05);
    return out;
}

Signal thunder() {
    Random rng(23);
    const double seconds = 4.2;
    Signal out(samplesFor(seconds));
    std::vector<std::pair<double, double>> rolls;  // when, width of each swell of the rumble
    for (int roll = 0; roll < 6; ++roll)
        rolls.emplace_back(rng.range(0.1, 2.8), rng.range(0.3, 0.9));
    Svf crackTone(600, 0.7), deep(300, 0.7), mid(700, 0.7);
    float brown = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const float white = rng.bipolar();
        // The factor just below 1 lets old noise leak away; at exactly 1 the sum would wander
        // without limit.
        brown = 0.996f * brown + 0.05f * white;
        float swell = 0.f;
        for (const auto& [when, width] : rolls) swell += 0.6f * bump(t, when, width);
        // The first factor holds the rumble back while the crack sounds, and the last lets it die
        // away under the swells.
        const float rumble = (1.f - decay(t, 0.08)) * (0.5f + swell) * decay(t, 1.8);
        // decay returns 0 for negative times, so the two cracks stay silent until 0.03 s and 0.11
        // s.
        const float crack = decay(t - 0.03, 0.05) + 0.6f * decay(t - 0.11, 0.04);
        out[i] = crackTone.highpass(white) * 0.6f * crack +
                 rumble * (2.f * deep.lowpass(brown) + 1.5f * mid.lowpass(white));
    }
    softClip(out, 1.5f);
    // The rumble's envelope is still near a tenth at 4.2 s, hence the long release.
    fadeEdges(out, 0.005, 0.6);
    return out;
}

Signal crash() {
    Random rng(37);
    Signal out(samplesFor(1.8));
    Oscillator thump;
    Svf crunch(2500, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // The thump's pitch drops from 125 Hz towards 35 Hz while noise supplies a sharp burst and
        // a longer, quieter tail.
        out[i] = thump.sine(35 + 90 * decay(t, 0.04)) * decay(t, 0.18) +
                 0.8f * crunch.lowpass(rng.bipolar()) * (decay(t, 0.05) + 0.4f * decay(t, 0.35));
    }
    std::vector<Partial> metal;
    for (double ratio : {1.0, 2.28, 3.98, 6.26, 9.01, 13.8, 17.9})
        metal.push_back({ratio * rng.range(0.98, 1.02), rng.range(0.15, 0.3), rng.range(0.3, 1.0)});
    mixAt(out, ring(metal, 190, 0.3, 1.8), 0, 0.6f);
    for (int shard = 0; shard < 30; ++shard) {
        // Squaring a uniform number crowds it towards 0: a draw of 0.5 lands at 0.19 s, not 0.36
        // s. The latest start stays below 0.7 s, so the gain computed from it never reaches zero
        // or turns negative.
        const double when = 0.02 + 0.68 * std::pow(rng.uniform(), 2.0);  // most glass falls early
        mixAt(out, ping(rng.range(3000, 9000), rng.range(0.01, 0.05)), samplesFor(when),
              float(0.25 * (1.0 - when / 0.8)));
    }
    for (int bit = 0; bit < 8; ++bit)
        mixAt(out, knock(rng, rng.range(1500, 4000), 2, 0.02), samplesFor(rng.range(0.25, 1.2)),
              float(rng.range(0.1, 0.25)));
    softClip(out, 2.f);
    fadeEdges(out, 0.001, 0.2);
    return out;
}

Signal beep() {
    Oscillator pure, edge;
    Svf soften(3000, 0.7);
    Signal out(samplesFor(0.22));
    // Both oscillators start at phase 0 and run at one pitch, so they stay in step; the filtered
    // square only adds an edge to the sine.
    for (float& x : out) x = 0.7f * pure.sine(880) + 0.3f * soften.lowpass(edge.square(880));
    fadeEdges(out, 0.004, 0.03);
    return out;
}

Signal fanfare() {
    Random rng(41);
    struct Note {
        const char* name;
        double start, seconds;
    };
    // Four rising notes and a short E5 lead to a chord of four notes at 0.9 s, where the cymbal
    // and the low ping also enter.
    const Note notes[] = {{"G4", 0.0, 0.14},  {"C5", 0.14, 0.14}, {"E5", 0.28, 0.14},
                          {"G5", 0.42, 0.34}, {"E5", 0.76, 0.14}, {"G5", 0.9, 1.1},
                          {"E5", 0.9, 1.1},   {"C5", 0.9, 1.1},   {"C4", 0.9, 1.1}};
    Signal out(samplesFor(2.3));
    for (const Note& note : notes)
        mixAt(out, brassNote(noteFrequency(note.name), note.seconds), samplesFor(note.start), 0.3f);
    Svf shimmer(5000, 0.7);
    Signal cymbal(samplesFor(1.3));
    for (std::size_t i = 0; i < cymbal.size(); ++i)
        cymbal[i] = shimmer.highpass(rng.bipolar()) * decay(timeOf(i), 0.45);
    mixAt(out, cymbal, samplesFor(0.9), 0.08f);
    // The ping lasts 2.1 s, so mixAt cuts it at the end of the buffer, under the final fade.
    mixAt(out, ping(65, 0.3), samplesFor(0.9), 0.5f);
    fadeEdges(out, 0.002, 0.15);
    return out;
}

}  // namespace sfx
