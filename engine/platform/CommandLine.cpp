/*
 * Turns the argument list into LaunchOptions in one pass, then checks the options that depend on
 * one another. The first problem found goes into error and ends the pass, so the other fields may
 * be half filled and a caller has to look at error before using them.
 */
#include "engine/platform/CommandLine.h"

#include <cctype>

#include "engine/core/Parse.h"

namespace eng {

const char* const kUsage =
    "usage: devriye [options]\n"
    "  --headless            no window, no sound device\n"
    "  --scenario FILE       play a scenario file and exit with its result\n"
    "  --save-dir DIR        where the saved state lives (also DEVRIYE_SAVE_DIR)\n"
    "  --frames N            stop after N frames\n"
    "  --windowed [WxH]      play in a window (default 1280x720) instead of full screen\n"
    "  --screenshot FILE     write the last frame drawn to a PNG (with --frames)\n"
    "  --stats               print the CPU time spent drawing and the draw calls per frame\n"
    "  --dump-frame FILE     write the scene draw calls of the last two frames (with --frames)\n"
    "  --shots-only          with --scenario in a window, draw only the screenshots\n"
    "  --scene NAME          start in this scene\n"
    "  --content DIR         content folder (scenes, prefabs, assets)\n"
    "  --help                this text\n";

namespace {

// A window size written WxH, within what a screen can show; the reason it is refused otherwise.
std::string windowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    const auto w = x == std::string::npos ? std::nullopt : parseInteger(text.substr(0, x));
    // Without the npos test, x + 1 would wrap to 0 and the whole text would be read as the height.
    const auto h = x == std::string::npos ? std::nullopt : parseInteger(text.substr(x + 1));
    if (!w || !h) return "--windowed: the size '" + text + "' is malformed; write it WxH, such as 1280x720";
    if (*w < 160 || *h < 90 || *w > 16384 || *h > 16384)
        return "--windowed: the size " + text + " is out of range; it must be from 160x90 to 16384x16384";
    // Written only once both numbers have passed, so a refused size leaves the caller's defaults
    // alone. With 16384 as the most, the casts to int lose nothing.
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return "";
}

}  // namespace

LaunchOptions parseCommandLine(const std::vector<std::string>& args) {
    LaunchOptions o;
    // value() and --windowed also move i on, past the words they take. --help does not end the
    // loop, so an unknown option after it still sets error.
    for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        // An option's value: present, and not the next option.
        auto value = [&]() -> std::string {
            // Only a leading -- marks the next option: --scene --stats is refused here, while
            // --frames -5 gets through and fails the range check below.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                o.error = a + " needs a value";
                return "";
            }
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--save-dir") o.saveDir = value();
        else if (a == "--scenario") o.scenario = value();
        else if (a == "--content") o.contentDir = value();
        else if (a == "--scene") o.scene = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--stats") o.stats = true;
        else if (a == "--shots-only") o.shotsOnly = true;
        else if (a == "--dump-frame") o.dumpFrame = value();
        else if (a == "--windowed") {
            o.windowed = true;
            // The size is optional: a following word that starts with a digit is one.
            if (i + 1 < args.size() && std::isdigit(static_cast<unsigned char>(args[i + 1].c_str()[0])))
                o.error = windowSize(args[++i], o.windowWidth, o.windowHeight);
        } else if (a == "--frames") {
            const std::string text = value();
            const auto n = parseInteger(text);
            // An error already set by value() is kept, so a missing number is reported as such and
            // not as out of range. The upper limit also fits a 32-bit long.
            if (n && *n >= 1 && *n <= 1'000'000'000) o.frames = static_cast<long>(*n);
            else if (o.error.empty()) o.error = "--frames needs a whole number from 1 to 1000000000, found '" + text + "'";
        } else if (a == "--help" || a == "-h") o.help = true;
        else o.error = "unknown option " + a;
    }
    // Checked after the loop because the options may come in either order. The default of -1 is
    // below 2 as well, so leaving out --frames is refused too.
    if (o.error.empty() && !o.dumpFrame.empty() && o.frames < 2) o.error = "--dump-frame needs --frames of 2 or more";
    if (o.error.empty() && o.shotsOnly && (o.scenario.empty() || o.headless))
        o.error = "--shots-only needs --scenario and a window";
    return o;
}

}  // namespace eng
