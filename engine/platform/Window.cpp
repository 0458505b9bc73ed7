/*
 * Opens the GLFW window with its GL context and gathers keys, text, pointers, touches, tilt and
 * gamepads into one PlatformInput per poll(). Callbacks find their Window through GLFW's user
 * pointer and append events to pending_, while keysHeld_, focused_ and tilt_ hold state that
 * outlasts a poll. poll() hands the events over, starts an empty batch and adds that lasting
 * state. Gamepads have no callback here, so each poll samples them and compares with the sample
 * before. Pointer positions are turned into UI reference pixels before they are queued.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/platform/GlApi.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/platform/UiScale.h"

namespace eng {
namespace {

// At file scope because GLFW's error callback carries no user pointer. It is a copy, so the text
// is still there after glfwTerminate().
std::string lastGlfwError;

void recordGlfwError(int, const char* description) { lastGlfwError = description ? description : "unknown error"; }

// The letter, digit and function key ranges rely on GLFW numbering them consecutively: GLFW_KEY_C
// is 2 past GLFW_KEY_A and gives "c". Keys without a name give an empty string, which onKey()
// drops. Both enter keys share one name, and so do both shifts.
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

#ifdef __EMSCRIPTEN__
// The browser's standard gamepad layout; the triggers (6, 7) are read as axes.
constexpr const char* kGamepadButtons[] = {
    "a", "b", "x", "y", "left_bumper", "right_bumper", "", "", "back", "start", "left_thumb", "right_thumb",
    "dpad_up", "dpad_down", "dpad_left", "dpad_right", "guide"};

// The first pad the browser reports in its standard layout; false when there is none.
bool readFirstGamepad(GamepadInput& out, std::vector<std::string>& held) {
    // The sample is a snapshot that the count and status calls below read from, so it has to be
    // taken first.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return false;
    EmscriptenGamepadEvent pad{};
    const int count = emscripten_get_num_gamepads();
    int i = 0;
    // The loop stops with pad still holding the accepted gamepad's data. Pads with another mapping
    // are passed over, since the axis and button indices below hold only for the standard one.
    while (i < count && !(emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected &&
                          std::string(pad.mapping) == "standard"))
        ++i;
    if (i == count) return false;
    // A pad with fewer axes or buttons reads as 0 for what it lacks.
    out.leftStickX = pad.numAxes > 0 ? float(pad.axis[0]) : 0.f;
    out.leftStickY = pad.numAxes > 1 ? float(pad.axis[1]) : 0.f;
    out.rightStickX = pad.numAxes > 2 ? float(pad.axis[2]) : 0.f;
    out.leftTrigger = pad.numButtons > 6 ? float(pad.analogButton[6]) : 0.f;
    out.rightTrigger = pad.numButtons > 7 ? float(pad.analogButton[7]) : 0.f;
    // Buttons beyond the 17 named ones are ignored, so the table is not overrun. The empty names
    // at 6 and 7 keep the triggers out of the held list.
    const int buttons = std::min(pad.numButtons, int(std::size(kGamepadButtons)));
    for (int b = 0; b < buttons; ++b)
        if (pad.digitalButton[b] && *kGamepadButtons[b]) held.emplace_back(kGamepadButtons[b]);
    return true;
}
#else
// Indexed by GLFW's button constants, whose order differs from the browser's: "back" is 6 here and
// 8 there.
constexpr const char* kGamepadButtons[GLFW_GAMEPAD_BUTTON_LAST + 1] = {
    "a", "b", "x", "y", "left_bumper", "right_bumper", "back", "start", "guide", "left_thumb", "right_thumb",
    "dpad_up", "dpad_right", "dpad_down", "dpad_left"};

// The first joystick GLFW knows as a gamepad; false when there is none.
bool readFirstGamepad(GamepadInput& out, std::vector<std::string>& held) {
    GLFWgamepadstate state;
    int joystick = GLFW_JOYSTICK_1;
    // The state is filled by the same test that ends the loop, so after it state belongs to the
    // joystick found.
    while (joystick <= GLFW_JOYSTICK_LAST && !(glfwJoystickIsGamepad(joystick) && glfwGetGamepadState(joystick, &state)))
        ++joystick;
    if (joystick > GLFW_JOYSTICK_LAST) return false;
    out.leftStickX = state.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    out.leftStickY = state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    out.rightStickX = state.axes[GLFW_GAMEPAD_AXIS_RIGHT_X];
    // Triggers rest at -1.
    out.leftTrigger = (state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1) * 0.5f;
    // Maps -1..1 to 0..1: -1 gives 0, a half pull of 0 gives 0.5, and 1 gives 1.
    out.rightTrigger = (state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1) * 0.5f;
    for (int b = 0; b <= GLFW_GAMEPAD_BUTTON_LAST; ++b)
        if (state.buttons[b] == GLFW_PRESS) held.emplace_back(kGamepadButtons[b]);
    return true;
}
#endif

// Appends one code point as one to four bytes, the first byte's high bits telling how many follow.
// 0x131 becomes 0xC4 0xB1: its upper bits, 4, go into the first byte and its low six, 0x31, into
// the second. Values from 0x110000 up lie outside Unicode and add nothing.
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

// Removes every copy of the name and keeps the others in order; a name that is not there changes
// nothing.
void removeName(std::vector<std::string>& names, const std::string& name) {
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string* error) {
    // Returns nullptr so that each failing step can report and leave in one statement; error
    // itself may be null.
    const auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + lastGlfwError;
        return nullptr;
    };
    // Set before glfwInit(), which GLFW allows, so that the reason for a failed init is caught
    // too.
    glfwSetErrorCallback(recordGlfwError);
    // Clears what an earlier attempt left, so a failure that reports nothing does not show an old
    // reason.
    lastGlfwError = "no details";
    if (!glfwInit()) return fail("cannot open a window (no display?)");

#ifdef __EMSCRIPTEN__
    // WebGL 2 corresponds to OpenGL ES 3.0.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#else
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS gives a core context of this version only when it is forward compatible.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 0);  // the renderer multisamples offscreen

    GLFWmonitor* monitor = options.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
#ifdef __EMSCRIPTEN__
    // The page has sized the canvas to the browser's window already (web/shell.html): a WebGL
    // context made at another size would be resized at once, which costs a browser most of a second.
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
#else
    // GLFW refuses sizes below 1.
    const int width = mode ? mode->width : std::max(options.width, 1);
    const int height = mode ? mode->height : std::max(options.height, 1);
#endif
    // Full screen hangs on the mode, not on the option alone: with no monitor, or none that tells
    // its mode, an ordinary window of the requested size opens instead.
    GLFWwindow* handle = glfwCreateWindow(width, height, "Devriye", mode ? monitor : nullptr, nullptr);
    if (!handle) {
        // There is no Window yet whose destructor would shut GLFW down.
        glfwTerminate();
        return fail("cannot create an OpenGL 3.3 core context");
    }
    // The swap interval applies to the current context, so this comes first; the context stays
    // current for the GL calls made later on this thread.
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(1);
    return std::unique_ptr<Window>(new Window(handle));
}

// The user pointer is set before the callbacks because each of them goes through from(). It holds
// this object's address, so a Window must stay where it was created; create() therefore returns it
// by pointer and copying is deleted. The lambdas capture nothing, as GLFW takes plain function
// pointers.
Window::Window(GLFWwindow* window) : window_(window) {
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) { from(w).onKey(key, action); });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int cp) { appendUtf8(from(w).pending_.text, cp); });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) { from(w).onCursor(x, y); });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        from(w).onMouseButton(button, action);
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) { from(w).onFocus(focused == GLFW_TRUE); });
#ifdef __EMSCRIPTEN__
    // The browser's GLFW reports no focus at all, and a page hears input only while it has it.
    focused_ = true;
#else
    // The focus callback tells only of changes, so the starting state is asked for.
    focused_ = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
#endif
#ifdef __EMSCRIPTEN__
    listenForTouches();
#endif
}

// glfwTerminate() ends GLFW for the whole process, so two Windows cannot be alive side by side.
Window::~Window() {
    glfwDestroyWindow(window_);
    glfwTerminate();
}

Window& Window::from(GLFWwindow* window) { return *static_cast<Window*>(glfwGetWindowUserPointer(window)); }

// Callbacks run inside glfwPollEvents(), so it comes before the batch is handed over. Held keys,
// focus and tilt are copied rather than moved, as they carry on into the next poll. The batch is
// filled in even on the call that returns false.
bool Window::poll(PlatformInput& out) {
    glfwPollEvents();
    out = std::move(pending_);
    // A moved-from object's contents are unspecified, so the next batch starts from a fresh one.
    pending_ = PlatformInput{};
    out.keysHeld = keysHeld_;
    out.focused = focused_;
    out.tilt = tilt_;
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

#ifdef __EMSCRIPTEN__
// The page sizes the canvas to the browser's window (web/shell.html), and a browser goes full
// screen only from a player's gesture.
void Window::setFullscreen(bool, int, int) {}
#else
void Window::setFullscreen(bool fullscreen, int width, int height) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // With no known mode there is nothing to switch to, and the call goes on to size a window
    // instead.
    if (fullscreen && mode) {
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        return;
    }
    if (fullscreen) std::fprintf(stderr, "devriye: no monitor to go full screen on; staying in a window\n");
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Centres the window on the primary monitor: 1280 x 720 on a 1920 x 1080 mode lands at 320,
    // 180. A window larger than the mode would get a negative position, so it is held at 0 below.
    const int x = mode ? (mode->width - width) / 2 : 0;
    const int y = mode ? (mode->height - height) / 2 : 0;
    // A null monitor is what takes the window out of full screen.
    glfwSetWindowMonitor(window_, nullptr, std::max(x, 0), std::max(y, 0), width, height, GLFW_DONT_CARE);
}
#endif

// Presses and releases are recorded as separate events besides the held list, so a key tapped
// between two polls still appears in both event lists although it is no longer held. Auto-repeat
// adds nothing.
void Window::onKey(int key, int action) {
    const std::string name = keyName(key);
    if (name.empty() || action == GLFW_REPEAT) return;
    if (action == GLFW_PRESS) {
        pending_.keysPressed.push_back(name);
        // Taken out before it is added, so two keys with one name leave a single entry: left then
        // right shift gives one "shift".
        removeName(keysHeld_, name);
        keysHeld_.push_back(name);
    } else {
        pending_.keysReleased.push_back(name);
        removeName(keysHeld_, name);
    }
}

// Both sizes are read on each call, so a resize takes effect at once. A 1280 x 720 window with a
// 2560 x 1440 framebuffer has 2 pixels per window unit, so a cursor at 640, 360 becomes 1280, 720
// in reference pixels.
Vec2 Window::toReference(double x, double y) const {
    int windowWidth = 0, windowHeight = 0;
    glfwGetWindowSize(window_, &windowWidth, &windowHeight);
    const FramebufferSize fb = framebufferSize();
    return pointerToReference(Vec2(float(x), float(y)), Vec2(float(windowWidth), float(windowHeight)), fb.width,
                              fb.height);
}

// Only moves next to each other are merged, so a press keeps its place: move, move, down, move
// becomes move, down, move.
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
    // Asks for the position instead of using cursor_, so a click that no move came before still
    // lands where the cursor is.
    glfwGetCursorPos(window_, &x, &y);
    cursor_ = toReference(x, y);
    mouseDown_ = action == GLFW_PRESS;
    pending_.pointers.push_back({mouseDown_ ? PointerInput::Kind::Down : PointerInput::Kind::Up, 0, cursor_});
}

#ifdef __EMSCRIPTEN__
// Every finger is a pointer of its own, so the wheel and the pedals are held at once. GLFW's own
// single finger as a mouse is switched off, or the first finger would count twice.
void Window::listenForTouches() {
    EM_ASM({
        for (const name of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
            // The browser removes a listener only when type, function and capture flag all match
            // those it was added with.
            Module.canvas.removeEventListener(name, GLFW.onMouseButtonDown, true);
            Module.canvas.removeEventListener(name, GLFW.onMouseButtonUp, true);
            Module.canvas.removeEventListener(name, GLFW.onMousemove, true);
        }
    });
    const auto callback = [](int type, const EmscriptenTouchEvent* event, void* user) -> EM_BOOL {
        static_cast<Window*>(user)->onTouches(type, *event);
        return EM_TRUE;  // no emulated mouse events after the touch
    };
    emscripten_set_touchstart_callback("#canvas", this, true, callback);
    emscripten_set_touchmove_callback("#canvas", this, true, callback);
    emscripten_set_touchend_callback("#canvas", this, true, callback);
    emscripten_set_touchcancel_callback("#canvas", this, true, callback);
    emscripten_set_deviceorientation_callback(this, true, [](int, const EmscriptenDeviceOrientationEvent* event, void* user) -> EM_BOOL {
        static_cast<Window*>(user)->onOrientation(*event);
        return EM_FALSE;
    });
}

void Window::onOrientation(const EmscriptenDeviceOrientationEvent& event) {
    // How far the screen turned from the phone's own upright, in degrees.
    const int screenDegrees = EM_ASM_INT({ return (screen.orientation && screen.orientation.angle) || window.orientation || 0; });
    tilt_ = steeringTilt(event.beta, screenDegrees);
}

void Window::onTouches(int eventType, const EmscriptenTouchEvent& event) {
    // Touches come in CSS pixels; the window's size is the canvas's in device pixels.
    double cssWidth = 1, cssHeight = 1;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    int width = 1, height = 1;
    glfwGetWindowSize(window_, &width, &height);
    // A cancelled touch counts as Up, so a finger the browser takes away does not stay down.
    const auto kind = eventType == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerInput::Kind::Down
                      : eventType == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerInput::Kind::Move
                                                                : PointerInput::Kind::Up;
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event.touches[i];
        // The event also lists fingers that did nothing new; only the changed ones belong to this
        // event type.
        if (!touch.isChanged) continue;
        // On a canvas 400 CSS pixels and 1200 device pixels wide, a touch at 100 becomes 300. The
        // lower bound of 1 keeps an unsized canvas from dividing by zero.
        const Vec2 at = toReference(double(touch.targetX) * width / std::max(cssWidth, 1.0),
                                    double(touch.targetY) * height / std::max(cssHeight, 1.0));
        // Pointer 0 is the mouse; a finger's browser id is unique while it is down.
        pending_.pointers.push_back({kind, int(touch.identifier) + 1, at});
    }
}
#endif

void Window::onFocus(bool focused) {
    focused_ = focused;
    if (!focused) releaseEverything();
}

// Releases arrive at the other window once the focus has gone, so they are made up here.
void Window::releaseEverything() {
    // Every held key gets a release event before the list is cleared. The mouse gets an Up at its
    // last known position, and only if it was down, so no Up comes without its Down.
    for (const std::string& key : keysHeld_) pending_.keysReleased.push_back(key);
    keysHeld_.clear();
    if (mouseDown_) pending_.pointers.push_back({PointerInput::Kind::Up, 0, cursor_});
    mouseDown_ = false;
}

// A button counts as pressed when it is held now and was not at the last poll: {a} followed by {a,
// b} presses only b. Without a pad the held list is empty, which clears buttonsHeld_, so a button
// already down when a pad returns counts as a new press.
void Window::readGamepad(GamepadInput& out) {
    out = GamepadInput{};
    std::vector<std::string> held;
    out.connected = readFirstGamepad(out, held);
    for (const std::string& name : held)
        if (std::find(buttonsHeld_.begin(), buttonsHeld_.end(), name) == buttonsHeld_.end())
            out.buttonsPressed.push_back(name);
    // Copied before the list is moved out on the next line.
    buttonsHeld_ = held;
    out.buttonsHeld = std::move(held);
}

}  // namespace eng
