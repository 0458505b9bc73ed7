/*
 * Sends each message to one replaceable sink shared by the whole program. An empty sink silences
 * diagnostics.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {
namespace {
// Created on first use, so logging works even while other files' statics are being initialised.
Log::Sink& sink() {
    static Log::Sink s = [](const std::string& m) { std::fprintf(stderr, "devriye: %s\n", m.c_str()); };
    return s;
}
}  // namespace

void Log::diagnostic(const std::string& message) {
    if (sink()) sink()(message);
}

Log::Sink Log::setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so it must stay in place while capturing. Nested
    // captures must end in reverse order, as each puts back the sink it found.
    previous_ = Log::setSink([this](const std::string& m) { lines_.push_back(m); });
}

LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace eng
