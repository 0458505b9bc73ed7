#pragma once
// The game's command line: what a player or a test run asked for, or why it cannot be played.
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct LaunchOptions {
    bool headless = false;
    std::optional<std::string> saveDir;
    std::string scenario;
    std::string contentDir;
    std::string scene;      // overrides the start scene
    long frames = -1;       // -1: until the game quits
    bool windowed = false;  // a window of its own size, whatever the game asks for
    int windowWidth = 1280, windowHeight = 720;
    std::string screenshot;  // written after the last frame
    bool stats = false;      // report drawing cost and draw calls at the end
    bool shotsOnly = false;  // a scenario's frames are played unseen but for its screenshots
    std::string dumpFrame;   // where the last two frames' scene draw calls are written
    bool help = false;
    std::string error;  // set when the command line is refused; the usage text follows it
};

extern const char* const kUsage;

// The arguments after the program's name.
LaunchOptions parseCommandLine(const std::vector<std::string>& args);

}  // namespace eng
