// Applying a plate: the press that stores the text and paints both plate labels again, for a
// plate that fits and for the longest text a label keeps (shrunk, then cut).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "game/Registry.h"
#include "game/garage/Plate.h"

namespace {

// Built at the first call and then shared, since the benchmark library may call a benchmark
// function several times while it settles on an iteration count.
const eng::TypeRegistry& types() {
    static const eng::TypeRegistry registry = [] {
        eng::TypeRegistry t;
        eng::registerEngineTypes(t);
        game::registerGameTypes(t);
        return t;
    }();
    return registry;
}

void BM_ApplyPlate(benchmark::State& state, const std::string& plate) {
    // mkdtemp writes the folder's final name over the X's, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "devriye-bench-XXXXXX").string();
    const std::string dir = mkdtemp(pattern.data());
    std::filesystem::create_directories(dir + "/scenes");
    std::ofstream(dir + "/scenes/Garage.json") << R"({"objects": []})";
    {
        // The inner block destroys the engine before its content folder is removed.
        eng::Engine engine(types(), std::make_unique<eng::MemoryPrefStore>(), dir);
        engine.loadScene("Garage");
        // The requested scene takes its place during a frame, so one of zero length runs before
        // the scene is fetched.
        engine.frame(0);
        eng::Scene& scene = *engine.scene();
        eng::Object& car = scene.createObject("Car", nullptr);
        auto& field = scene.createObject("Field", nullptr).add<eng::InputField>();
        auto& saver = scene.createObject("Plates", &car).add<game::SaveField>();
        saver.inputText = &field;
        saver.protext = &scene.createObject("Front", &car).add<richtext::RichTextLabel>();
        saver.protext2 = &scene.createObject("Rear", &car).add<richtext::RichTextLabel>();
        // Runs once the field and both labels are wired to the saver, so that no start finds them
        // unset.
        engine.runPendingStarts();
        field.text = plate;
        // Only the press is timed; each iteration applies the same text again.
        for (auto _ : state) saver.SaveThis();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_ApplyPlate, fits, std::string("34 ABC 123"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ApplyPlate, cut, std::string(64, 'W'))->Unit(benchmark::kMicrosecond);

}  // namespace
