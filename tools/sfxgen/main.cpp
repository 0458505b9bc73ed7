// sfxgen OUTDIR: writes every game sound as OUTDIR/<name>.wav.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/audio/Wav.h"
#include "tools/sfxgen/Synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen OUTDIR\n");
        // Status 2 means wrong usage; 1 means a directory or file failed.
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code failure;
    // An existing directory is no error, and the error_code overload reports failure here instead
    // of throwing.
    std::filesystem::create_directories(dir, failure);
    if (failure) {
        std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.c_str(),
                     failure.message().c_str());
        return 1;
    }
    // Every clip is synthesised before the first is written.
    for (const eng::SoundClip& clip : sfx::synthesiseAll()) {
        const std::filesystem::path file = dir / (clip.name + ".wav");
        if (!eng::saveWav(file.string(), clip)) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", file.c_str());
            // Stops at the first failure; files already written stay.
            return 1;
        }
    }
    return 0;
}
