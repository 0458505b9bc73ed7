#pragma once
// Diagnostics for developers. The player never sees these; tests capture them.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    static void diagnostic(const std::string& message);
    // Replaces the sink (stderr by default); returns the previous one.
    static Sink setSink(Sink sink);
};

// Collects diagnostics while alive, for tests that check a diagnostic was given.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;

private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace eng
