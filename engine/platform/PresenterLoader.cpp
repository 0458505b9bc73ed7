/*
 * Opens libdevriye_window.so beside the running executable, looks up its C entry point and lets
 * that build the presenter. If the module or the entry is missing, the result is null and error
 * says why.
 */
#include "engine/platform/Presenter.h"

#include <dlfcn.h>

#include <filesystem>

namespace eng {

using ModuleEntry = Presenter* (*)(Engine&, const LaunchOptions&, std::string&);

std::unique_ptr<Presenter> loadPresenter(Engine& engine, const LaunchOptions& opt, std::string& error) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string path = (program.parent_path() / "libdevriye_window.so").string();
    // Kept open for the rest of the process: the presenter's code lives there.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = "the window module could not be opened: ";
        error += why ? why : path;
        return nullptr;
    }
    auto entry = reinterpret_cast<ModuleEntry>(dlsym(module, "devriyeCreatePresenter"));
    if (!entry) {
        error = path + ": no devriyeCreatePresenter";
        return nullptr;
    }
    // The entry returns a released raw pointer, so this wrap becomes its owner; a null from it
    // passes through.
    return std::unique_ptr<Presenter>(entry(engine, opt, error));
}

}  // namespace eng
