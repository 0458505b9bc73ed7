// The menu and driving music: sixteen bars at 128 beats a minute, exactly 30 seconds, in A
// minor. Every note is mixed into the loop with wrap-around, so tails spill over the loop point
// the way they would when it repeats.
#include <sstream>

#include "tools/sfxgen/Sounds.h"

namespace sfx {
namespace {

constexpr double kBeat = 60.0 / 128.0;
constexpr int kBars = 16;
constexpr int kEighthsPerBar = 8;

// Each position is rounded from its absolute beat, so errors stay within half a sample and never
// add up. A beat is 20671.875 samples, yet all 64 beats make exactly 1,323,000.
std::size_t atBeat(double beats) { return samplesFor(beats * kBeat); }

// Note names for one bar: bass is the low line's note, and tones feed both the pad and the
// arpeggio, which also reuses tones[0] an octave higher.
struct Chord {
    const char* bass;
    const char* tones[3];
};

// Am F C G, one bar each, over and over.
const Chord kProgression[] = {{"A2", {"A3", "C4", "E4"}},
                              {"F2", {"F3", "A3", "C4"}},
                              {"C3", {"G3", "C4", "E4"}},
                              {"G2", {"G3", "B3", "D4"}}};

const Chord& chordOfBar(int bar) { return kProgression[bar % 4]; }

// Eighth notes from bar 4 on: a note name starts a note, "-" holds it, "." rests.
const char* const kMelody[] = {
    "A4 - C5 E5 - D5 C5 -", "A4 - C5 F5 - E5 C5 -", "G4 - C5 E5 - G5 E5 -", "D5 - B4 G4 - A4 B4 -",
    "E5 E5 A5 - G5 - E5 -", "F5 - E5 - C5 - A4 -",  "G5 - E5 - C5 D5 E5 -", "D5 - - - B4 - D5 -",
    "A4 - C5 E5 - D5 C5 -", "A4 - C5 F5 - E5 C5 -", "G4 - C5 E5 - G5 E5 -", "D5 - G5 - - - E5 -"};
// The twelve melody bars start here and end with bar 15, the last. Timing comes only from counting
// tokens, so each string needs exactly eight; one missing would pull every later note forward.
constexpr int kMelodyFirstBar = 4;

Signal kick() {
    Oscillator body;
    Signal out(samplesFor(0.35));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // The pitch falls from 155 Hz towards 45 Hz within a few hundredths of a second, which
        // gives the hit its punch.
        out[i] = body.sine(45 + 110 * decay(t, 0.03)) * decay(t, 0.16);
    }
    return out;
}

Signal snare(Random& rng) {
    Oscillator shell;
    Svf wires(2500, 0.6);
    Signal out(samplesFor(0.25));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // A short 185 Hz tone is the body and longer-lasting filtered noise the rattle; the gate
        // closes what is left of the noise at 0.25 s.
        out[i] = (0.5f * shell.sine(185) * decay(t, 0.05) +
                  0.9f * wires.bandpass(rng.bipolar()) * decay(t, 0.09)) *
                 gate(t, 0.25, 0.0005, 0.02);
    }
    return out;
}

Signal hat(Random& rng, double tau) {
    Svf sizzle(7000, 0.7);
    Signal out(samplesFor(tau * 6));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = sizzle.highpass(rng.bipolar()) * decay(timeOf(i), tau) *
                 gate(timeOf(i), tau * 6, 0.0005, 0.005);
    return out;
}

Signal bassNote(double freq, double seconds) {
    Oscillator edge, sub;
    Svf tone(400, 1.2);
    Signal out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // The cutoff falls from 1650 Hz towards 250 Hz, so each note starts bright and turns dull.
        // It is updated every 16 samples to save work.
        if (i % 16 == 0) tone.tune(250 + 1400 * decay(t, 0.06), 1.2);
        out[i] = (tone.lowpass(edge.saw(freq)) + 0.5f * sub.sine(freq / 2)) *
                 gate(t, seconds, 0.003, 0.03);
    }
    return out;
}

Signal padNote(double freq, double seconds) {
    Oscillator a, b(0.5);
    Svf warm(1200, 0.7);
    Signal out(samplesFor(seconds));
    // The two saws sit 0.6 percent apart and start half a cycle out of phase, so the pad drifts
    // slowly: at 220 Hz they beat about 1.3 times a second.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = warm.lowpass(a.saw(freq * 0.997) + b.saw(freq * 1.003)) *
                 gate(timeOf(i), seconds, 0.15, 0.3);
    return out;
}

Signal pluck(double freq, double seconds) {
    Oscillator tone;
    Svf soften(2500, 0.7);
    Signal out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = soften.lowpass(tone.square(freq)) * decay(timeOf(i), 0.05) *
                 gate(timeOf(i), seconds, 0.002, 0.01);
    return out;
}

Signal leadNote(double freq, double seconds) {
    Oscillator tone, vibrato;
    Svf soften(4000, 0.7);
    Signal out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        // Vibrato deepens over the first third of a second, so held notes sing while a single
        // eighth, about 0.21 s long, reaches under two thirds of the depth.
        const double wobble = 1.0 + 0.005 * std::min(1.0, t * 3) * vibrato.sine(5.5);
        out[i] = soften.lowpass(tone.square(freq * wobble)) * gate(t, seconds, 0.005, 0.05) *
                 (0.75f + 0.25f * decay(t, 0.1));
    }
    return out;
}

double semitonesUp(const char* note, int semitones) {
    return noteFrequency(note) * std::pow(2.0, semitones / 12.0);
}

void addDrums(Signal& mix, Random& rng) {
    // The kick has no random part, so one rendering serves every beat. Hats and snares draw fresh
    // noise for each hit and do not sound stamped out.
    const Signal kickHit = kick();
    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * 4.0;
        for (int beat = 0; beat < 4; ++beat)
            mixWrapped(mix, kickHit, atBeat(barStart + beat), 0.9f);
        for (int eighth = 0; eighth < kEighthsPerBar; ++eighth) {
            const bool open = eighth == 7;
            // Odd eighths, the offbeats, are louder. The last one in the bar decays over 0.09 s
            // instead of 0.02 s, like an open hat.
            mixWrapped(mix, hat(rng, open ? 0.09 : 0.02), atBeat(barStart + eighth * 0.5),
                       eighth % 2 ? 0.25f : 0.15f);
        }
        // Beats count from 0, so these are the second and fourth.
        for (double beat : {1.0, 3.0}) mixWrapped(mix, snare(rng), atBeat(barStart + beat), 0.55f);
        // Four sixteenths rise in gain from 0.25 to 0.55. The first lands on top of the regular
        // snare at beat 3, and the last one's tail wraps into bar 0.
        if (bar == kBars - 1)  // a fill leading back into the top
            for (int step = 0; step < 4; ++step)
                mixWrapped(mix, snare(rng), atBeat(barStart + 3.0 + step * 0.25),
                           0.25f + 0.1f * step);
    }
}

void addBassAndChords(Signal& mix) {
    const int octaveJumps[kEighthsPerBar] = {0, 0, 12, 0, 0, 12, 0, 12};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chordOfBar(bar);
        // A note lasts 0.45 of a beat but the next comes after 0.5, which leaves a small gap
        // between them.
        for (int eighth = 0; eighth < kEighthsPerBar; ++eighth)
            mixWrapped(mix, bassNote(semitonesUp(chord.bass, octaveJumps[eighth]), kBeat * 0.45),
                       atBeat(bar * 4.0 + eighth * 0.5), 0.45f);
        for (const char* tone : chord.tones)
            mixWrapped(mix, padNote(noteFrequency(tone), 4 * kBeat), atBeat(bar * 4.0), 0.05f);
        // Sixteen sixteenths fill the bar. Indices 0 to 2 pick a chord tone and 3 means the first
        // tone an octave up; everything is then doubled in pitch, so A minor runs A4, C5, E5, A5.
        const int arpeggio[] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 2, 1, 3};
        for (int step = 0; step < 16; ++step) {
            const int index = arpeggio[step];
            const double freq =
                index == 3 ? semitonesUp(chord.tones[0], 12) : noteFrequency(chord.tones[index]);
            mixWrapped(mix, pluck(2 * freq, kBeat * 0.25), atBeat(bar * 4.0 + step * 0.25), 0.07f);
        }
    }
}

void addMelody(Signal& mix) {
    std::vector<std::string> eighths;
    for (const char* bar : kMelody) {
        std::istringstream tokens(bar);
        for (std::string token; tokens >> token;) eighths.push_back(token);
    }
    // The melody gets its own buffer, as long as the mix, so that the echoes below repeat the lead
    // alone and not the drums or chords.
    Signal lead(mix.size());
    for (std::size_t start = 0; start < eighths.size(); ++start) {
        if (eighths[start] == "-" || eighths[start] == ".") continue;
        // Holds are counted across bar lines, since the bars were joined into one list. "A4 -"
        // spans two eighths, 0.469 s, less the 20 ms that separates it from the next note.
        std::size_t end = start + 1;
        while (end < eighths.size() && eighths[end] == "-") ++end;
        const double seconds = double(end - start) * 0.5 * kBeat - 0.02;
        mixWrapped(lead, leadNote(noteFrequency(eighths[start]), seconds),
                   atBeat(kMelodyFirstBar * 4.0 + double(start) * 0.5), 0.3f);
    }
    // A dotted-eighth echo, wrapping like everything else.
    mixWrapped(mix, lead, 0, 1.f);
    // Three quarters of a beat is about 0.35 s; the second, fainter echo comes after twice that.
    mixWrapped(mix, lead, atBeat(0.75), 0.3f);
    mixWrapped(mix, lead, atBeat(1.5), 0.1f);
}

}  // namespace

Signal musicLoop() {
    Random rng(53);
    Signal mix(atBeat(kBars * 4.0));
    addDrums(mix, rng);
    addBassAndChords(mix);
    addMelody(mix);
    // The clipper treats each sample on its own, so it adds no seam. An edge fade here would leave
    // a dip at every repeat.
    softClip(mix, 1.2f);
    return mix;
}

}  // namespace sfx
