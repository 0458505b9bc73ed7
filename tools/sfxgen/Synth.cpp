/*
 * Builds the full list of game sounds from a table pairing a clip name with its generator. Each
 * generator runs in table order, and its signal is levelled and then packed into a clip.
 */
#include "tools/sfxgen/Synth.h"

#include <functional>

#include "tools/sfxgen/Sounds.h"

namespace sfx {

std::vector<eng::SoundClip> synthesiseAll() {
    struct Sound {
        // Also becomes the file name in main, so two equal names would target one file.
        const char* name;
        // Holds plain functions and the lambdas that fix radioChatter's seed and length alike.
        std::function<Signal()> make;
    };
    const Sound sounds[] = {
        {"siren_wail", sirenWail},
        {"siren_yelp", sirenYelp},
        {"buzzer", buzzer},
        {"horn", horn},
        {"signal_tick", signalTick},
        {"click", click},
        {"cash", cashRegister},
        {"whistle", whistle},
        {"handcuffs", handcuffs},
        {"thunder", thunder},
        {"rain", rain},
        {"city", city},
        {"engine", engineDrone},
        {"music", musicLoop},
        {"radio1", [] { return radioChatter(1, 2.4); }},
        {"radio2", [] { return radioChatter(2, 3.1); }},
        {"radio3", [] { return radioChatter(3, 3.7); }},
        {"radio_static", radioStatic},
        {"crash", crash},
        {"beep", beep},
        {"finish", fanfare},
    };
    std::vector<eng::SoundClip> clips;
    for (const Sound& sound : sounds) {
        Signal signal = sound.make();
        // Levels must be set before toClip.
        normalise(signal, -3.0);
        clips.push_back(toClip(sound.name, signal));
    }
    return clips;
}

}  // namespace sfx
