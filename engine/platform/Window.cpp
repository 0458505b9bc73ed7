#include "engine/platform/Window.h"

#include <algorithm>
#include <cstdio>

#include "engine/platform/GlApi.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/platform/UiScale.h"

namespace eng {
namespace {

std::string lastGlfwError;

void recordGlfwError(int, const char* description) { lastGlfwError = description ? description : "unknown error"; }

std::string keyName(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return std::string(1, char('a' + (key - GLFW_KEY_A)));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return std::string(1, char('0' + (key - GLFW_KEY_0)));
    constexpr const char* kFunctionKeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return kFunctionKeys[key - GLFW_KEY_F1];
    switch (key) {
        case GLFW_KEY_LEFT: return "left";
        case GLFW_KEY_RIGHT: return "right";
        case GLFW_KEY_UP: return "up";
        case GLFW_KEY_DOWN: return "down";
        case GLFW_KEY_SPACE: return "space";
        case GLFW_KEY_ESCAPE: return "escape";
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return "enter";
        case GLFW_KEY_BACKSPACE: return "backspace";
        case GLFW_KEY_TAB: return "tab";
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT: return "shift";
        default: return "";
    }
}

constexpr const char* kGamepadButtons[GLFW_GAMEPAD_BUTTON_LAST + 1] = {
    "a", "b", "x", "y", "left_bumper", "right_bumper", "back", "start", "guide", "left_thumb", "right_thumb",
    "dpad_up", "dpad_right", "dpad_down", "dpad_left"};

void appendUtf8(std::string& out, unsigned int cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void removeName(std::vector<std::string>& names, const std::string& name) {
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string* error) {
    const auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + lastGlfwError;
        return nullptr;
    };
    glfwSetErrorCallback(recordGlfwError);
    lastGlfwError = "no details";
    if (!glfwInit()) return fail("cannot open a window (no display?)");

#ifdef __EMSCRIPTEN__
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#else
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 0);  // the renderer multisamples offscreen

    GLFWmonitor* monitor = options.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    const int width = mode ? mode->width : std::max(options.width, 1);
    const int height = mode ? mode->height : std::max(options.height, 1);
    GLFWwindow* handle = glfwCreateWindow(width, height, "Devriye", mode ? monitor : nullptr, nullptr);
    if (!handle) {
        glfwTerminate();
        return fail("cannot create an OpenGL 3.3 core context");
    }
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(1);
    return std::unique_ptr<Window>(new Window(handle));
}

Window::Window(GLFWwindow* window) : window_(window) {
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) { from(w).onKey(key, action); });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int cp) { appendUtf8(from(w).pending_.text, cp); });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) { from(w).onCursor(x, y); });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        from(w).onMouseButton(button, action);
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) { from(w).onFocus(focused == GLFW_TRUE); });
    focused_ = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
}

Window::~Window() {
    glfwDestroyWindow(window_);
    glfwTerminate();
}

Window& Window::from(GLFWwindow* window) { return *static_cast<Window*>(glfwGetWindowUserPointer(window)); }

bool Window::poll(PlatformInput& out) {
    glfwPollEvents();
    out = std::move(pending_);
    pending_ = PlatformInput{};
    out.keysHeld = keysHeld_;
    out.focused = focused_;
    readGamepad(out.gamepad);
    return !glfwWindowShouldClose(window_);
}

void Window::present() { glfwSwapBuffers(window_); }

FramebufferSize Window::framebufferSize() const {
    FramebufferSize size;
    glfwGetFramebufferSize(window_, &size.width, &size.height);
    return size;
}

void Window::setTitle(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }

void Window::setFullscreen(bool fullscreen, int width, int height) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (fullscreen && mode) {
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        return;
    }
    if (fullscreen) std::fprintf(stderr, "devriye: no monitor to go full screen on; staying in a window\n");
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int x = mode ? (mode->width - width) / 2 : 0;
    const int y = mode ? (mode->height - height) / 2 : 0;
    glfwSetWindowMonitor(window_, nullptr, std::max(x, 0), std::max(y, 0), width, height, GLFW_DONT_CARE);
}

void Window::onKey(int key, int action) {
    const std::string name = keyName(key);
    if (name.empty() || action == GLFW_REPEAT) return;
    if (action == GLFW_PRESS) {
        pending_.keysPressed.push_back(name);
        removeName(keysHeld_, name);
        keysHeld_.push_back(name);
    } else {
        pending_.keysReleased.push_back(name);
        removeName(keysHeld_, name);
    }
}

Vec2 Window::toReference(double x, double y) const {
    int windowWidth = 0, windowHeight = 0;
    glfwGetWindowSize(window_, &windowWidth, &windowHeight);
    const FramebufferSize fb = framebufferSize();
    return pointerToReference(Vec2(float(x), float(y)), Vec2(float(windowWidth), float(windowHeight)), fb.width,
                              fb.height);
}

void Window::onCursor(double x, double y) {
    cursor_ = toReference(x, y);
    std::vector<PointerInput>& events = pending_.pointers;
    if (!events.empty() && events.back().kind == PointerInput::Kind::Move)
        events.back().position = cursor_;  // only the latest position between polls matters
    else
        events.push_back({PointerInput::Kind::Move, 0, cursor_});
}

void Window::onMouseButton(int button, int action) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    cursor_ = toReference(x, y);
    mouseDown_ = action == GLFW_PRESS;
    pending_.pointers.push_back({mouseDown_ ? PointerInput::Kind::Down : PointerInput::Kind::Up, 0, cursor_});
}

void Window::onFocus(bool focused) {
    focused_ = focused;
    if (!focused) releaseEverything();
}

// Releases arrive at the other window once the focus has gone, so they are made up here.
void Window::releaseEverything() {
    for (const std::string& key : keysHeld_) pending_.keysReleased.push_back(key);
    keysHeld_.clear();
    if (mouseDown_) pending_.pointers.push_back({PointerInput::Kind::Up, 0, cursor_});
    mouseDown_ = false;
}

void Window::readGamepad(GamepadInput& out) {
    out = GamepadInput{};
    GLFWgamepadstate state;
    int joystick = GLFW_JOYSTICK_1;
    while (joystick <= GLFW_JOYSTICK_LAST && !(glfwJoystickIsGamepad(joystick) && glfwGetGamepadState(joystick, &state)))
        ++joystick;
    out.connected = joystick <= GLFW_JOYSTICK_LAST;
    std::vector<std::string> held;
    if (out.connected) {
        out.leftStickX = state.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
        out.leftStickY = state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
        out.rightStickX = state.axes[GLFW_GAMEPAD_AXIS_RIGHT_X];
        // Triggers rest at -1.
        out.leftTrigger = (state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1) * 0.5f;
        out.rightTrigger = (state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1) * 0.5f;
        for (int b = 0; b <= GLFW_GAMEPAD_BUTTON_LAST; ++b)
            if (state.buttons[b] == GLFW_PRESS) held.emplace_back(kGamepadButtons[b]);
    }
    for (const std::string& name : held)
        if (std::find(buttonsHeld_.begin(), buttonsHeld_.end(), name) == buttonsHeld_.end())
            out.buttonsPressed.push_back(name);
    buttonsHeld_ = held;
    out.buttonsHeld = std::move(held);
}

}  // namespace eng
