#pragma once
// The game window: GLFW with an OpenGL 3.3 core context, vsync, resizable. Input arrives through
// poll() as plain data (PlatformInput.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/PlatformInput.h"

struct GLFWwindow;

#ifdef __EMSCRIPTEN__
struct EmscriptenTouchEvent;
struct EmscriptenDeviceOrientationEvent;
#endif

namespace eng {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;  // on the primary monitor at its current resolution
    bool visible = true;
};

struct FramebufferSize {
    int width = 0, height = 0;  // 0 x 0 while minimised
};

class Window {
public:
    // nullptr, with the reason in error, when there is no display or no OpenGL 3.3; the caller
    // can then run headless.
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Collects what happened since the last call; false once the window should close.
    bool poll(PlatformInput& out);
    void present();  // shows the frame drawn since the last present
    FramebufferSize framebufferSize() const;
    void setTitle(const std::string& title);
    // Full screen takes the primary monitor's current mode; width and height size the window
    // when returning from it.
    void setFullscreen(bool fullscreen, int width, int height);

private:
    explicit Window(GLFWwindow* window);
    static Window& from(GLFWwindow* window);
    void onKey(int key, int action);
    void onCursor(double x, double y);
    void onMouseButton(int button, int action);
    void onFocus(bool focused);
#ifdef __EMSCRIPTEN__
    void listenForTouches();
    void onTouches(int eventType, const EmscriptenTouchEvent& event);
    void onOrientation(const EmscriptenDeviceOrientationEvent& event);
#endif
    void releaseEverything();
    Vec2 toReference(double x, double y) const;
    void readGamepad(GamepadInput& out);

    GLFWwindow* window_;
    PlatformInput pending_;  // filled by the callbacks between polls
    std::vector<std::string> keysHeld_;
    std::vector<std::string> buttonsHeld_;
    Vec2 cursor_{0};
    bool mouseDown_ = false;
    bool focused_ = true;
    std::optional<float> tilt_;  // the latest the device reported
};

}  // namespace eng
