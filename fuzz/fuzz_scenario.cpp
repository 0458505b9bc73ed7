// Scenario files from the fuzz input, split into steps as the runner reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scenario/ScenarioRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::ScenarioRunner::parse(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
