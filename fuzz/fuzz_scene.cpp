// Scene and prefab files from the fuzz input, loaded and played for a few frames by a headless
// engine. The input is a scene file, then any number of prefab files, each after a line
// "=== NAME":
//
//   {"objects": [{"prefab": "Car", "name": "Car1"}]}
//   === Car
//   {"name": "Car", "children": [{"name": "Body"}]}
#include <stdlib.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"

namespace fs = std::filesystem;

namespace {

const std::string kMarker = "\n=== ";

class Content {
public:
    Content() {
        std::string pattern = (fs::temp_directory_path() / "devriye-fuzz-scene-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        eng::registerEngineTypes(types_);
        eng::Log::setSink({});  // broken files are the point; telling about them only slows the fuzzer
    }
    ~Content() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    void write(const std::string& input) {
        std::error_code ignored;
        fs::remove_all(dir_ + "/prefabs", ignored);
        fs::create_directories(dir_ + "/prefabs");
        fs::create_directories(dir_ + "/scenes");
        std::ofstream(dir_ + "/scenes/Empty.json") << R"({"objects": []})";
        std::size_t marker = input.find(kMarker);
        std::ofstream(dir_ + "/scenes/Fuzz.json", std::ios::binary) << input.substr(0, marker);
        while (marker != std::string::npos) {
            const std::size_t nameAt = marker + kMarker.size();
            const std::size_t newline = input.find('\n', nameAt);
            if (newline == std::string::npos) break;
            marker = input.find(kMarker, newline);
            const std::size_t textEnd = marker == std::string::npos ? input.size() : marker;
            const std::string name = input.substr(nameAt, newline - nameAt);
            if (plainName(name))
                std::ofstream(dir_ + "/prefabs/" + name + ".json", std::ios::binary)
                    << input.substr(newline + 1, textEnd > newline ? textEnd - newline - 1 : 0);
        }
    }
    const std::string& dir() const { return dir_; }
    const eng::TypeRegistry& types() const { return types_; }

private:
    // Only names that stay inside the prefab folder are written.
    static bool plainName(const std::string& name) {
        if (name.empty() || name.size() > 64) return false;
        for (unsigned char c : name)
            if (!std::isalnum(c) && c != '_' && c != '-') return false;
        return true;
    }
    std::string dir_;
    eng::TypeRegistry types_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Content content;
    // One engine for every input (making its physics world is most of the cost of a run); each
    // input starts from the same empty scene and leaves it behind again.
    static eng::Engine engine(content.types(), std::make_unique<eng::MemoryPrefStore>(), content.dir());
    content.write(std::string(reinterpret_cast<const char*>(data), size));
    engine.loadScene("Fuzz");
    for (int i = 0; i < 3; ++i) engine.frame(1.f / 60.f);
    engine.loadScene("Empty");
    engine.frame(1.f / 60.f);
    return 0;
}
