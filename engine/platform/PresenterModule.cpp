// The entry of libdevriye_window.so, looked up by name (see PresenterLoader.cpp).
#include "engine/platform/Presenter.h"

extern "C" __attribute__((visibility("default"))) eng::Presenter* devriyeCreatePresenter(
    eng::Engine& engine, const eng::LaunchOptions& opt, std::string& error) {
    return eng::createPresenter(engine, opt, error).release();
}
