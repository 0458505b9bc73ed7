#include "engine/platform/Application.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/SaveLocation.h"
#include "engine/save/SqlitePrefStore.h"
#include "engine/scenario/ScenarioRunner.h"

namespace eng {

namespace {

struct Options {
    bool headless = false;
    std::optional<std::string> saveDir;
    std::string scenario;
    std::string contentDir;
    std::string scene;  // overrides the start scene
    long frames = -1;   // -1: until the game quits
    bool help = false;
    std::string error;
};

const char* const kUsage =
    "usage: devriye [options]\n"
    "  --headless            no window, no sound device\n"
    "  --scenario FILE       play a scenario file and exit with its result\n"
    "  --save-dir DIR        where the saved state lives (also DEVRIYE_SAVE_DIR)\n"
    "  --frames N            stop after N frames\n"
    "  --scene NAME          start in this scene\n"
    "  --content DIR         content folder (scenes, prefabs, assets)\n"
    "  --help                this text\n";

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                o.error = a + " needs a value";
                return "";
            }
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--save-dir") o.saveDir = value();
        else if (a == "--scenario") o.scenario = value();
        else if (a == "--content") o.contentDir = value();
        else if (a == "--scene") o.scene = value();
        else if (a == "--frames") {
            try {
                o.frames = std::stol(value());
            } catch (const std::exception&) {
                o.error = "--frames needs a number";
            }
        } else if (a == "--help" || a == "-h") o.help = true;
        else o.error = "unknown option " + a;
        if (!o.error.empty()) break;
    }
    return o;
}

std::string startScene(const std::string& contentDir) {
    std::ifstream in(contentDir + "/settings.json");
    if (!in) return "";
    try {
        return nlohmann::json::parse(in).value("startScene", "");
    } catch (const std::exception& e) {
        Log::diagnostic(contentDir + "/settings.json: " + e.what());
        return "";
    }
}

void loadAssets(Engine& engine) {
    const std::filesystem::path dir = engine.contentDir() + "/assets";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        if (const std::string err = engine.assets().loadFile(f.string()); !err.empty()) Log::diagnostic(err);
}

}  // namespace

int runApplication(int argc, char** argv, const ApplicationSetup& setup) {
    const Options opt = parse(argc, argv);
    if (!opt.error.empty()) {
        std::cerr << "devriye: " << opt.error << "\n" << kUsage;
        return 2;
    }
    if (opt.help) {
        std::cout << kUsage;
        return 0;
    }
    TypeRegistry types;
    registerEngineTypes(types);
    if (setup.registerTypes) setup.registerTypes(types);

    auto prefs = SqlitePrefStore::open(prefsFilePath(defaultSaveDir(opt.saveDir)), Log::diagnostic);
    Engine engine(types, std::move(prefs), opt.contentDir.empty() ? setup.contentDir : opt.contentDir);
    if (opt.headless) engine.setLinkOpener([](const std::string& url) { Log::diagnostic("link (headless): " + url); });
    loadAssets(engine);
    if (!setup.soundDir.empty()) engine.sounds().loadDirectory(setup.soundDir, Log::diagnostic);
    if (setup.prepare) setup.prepare(engine);

    if (!opt.scenario.empty()) {
        ScenarioRunner runner(engine, std::cout);
        const int rc = runner.runFile(opt.scenario);
        engine.prefs().flush();
        return rc;
    }

    const std::string first = opt.scene.empty() ? startScene(engine.contentDir()) : opt.scene;
    if (first.empty()) {
        std::cerr << "devriye: no start scene (settings.json \"startScene\" or --scene)\n";
        return 1;
    }
    engine.loadScene(first);
    engine.frame(0);
    if (!engine.scene()) {
        std::cerr << "devriye: the start scene '" << first << "' could not be loaded\n";
        return 1;
    }
    for (long n = 0; !engine.quitRequested() && (opt.frames < 0 || n < opt.frames); ++n) engine.frame(1.f / 60.f);
    engine.prefs().flush();
    return 0;
}

}  // namespace eng
