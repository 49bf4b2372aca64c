// input: the events a host feeds into a window, in window coordinates (logical pixels).
#pragma once

#include "gui/geometry.h"
#include "gui/keystroke.h"

#include <optional>
#include <string>
#include <vector>

namespace gui {

enum class MouseButton { Left, Right, Middle, Back, Forward };

struct MouseDownEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
};

struct MouseUpEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
};

struct MouseMoveEvent {
    Point position;
    std::optional<MouseButton> pressed_button;
    Modifiers modifiers;
};

enum class TouchPhase { Started, Moved, Ended, Other };

struct ScrollDelta {
    bool in_lines = false;  // else pixels
    Point delta;            // positive y scrolls the content down (toward its start)
    Point in_pixels(float line_height) const { return in_lines ? Point{delta.x * line_height, delta.y * line_height} : delta; }
};

struct ScrollWheelEvent {
    Point position;
    ScrollDelta delta;
    Modifiers modifiers;
    TouchPhase phase = TouchPhase::Other;  // a wheel without phases is Other
};

struct PinchEvent {
    Point position;
    float delta = 0;  // magnification change
    TouchPhase phase = TouchPhase::Other;
};

struct KeyDownEvent {
    Keystroke keystroke;
    std::optional<std::string> key_char;  // the typed character with the modifiers held
    std::string code;                     // the physical key
    bool is_repeat = false;
};

struct KeyUpEvent {
    Keystroke keystroke;
};

// Files dragged in from other programs.
struct FileDragEvent {
    enum class Kind { Entered, Moved, Dropped, Exited } kind = Kind::Moved;
    Point position;
    std::vector<std::string> paths;  // in order; only on Dropped
};

enum class InputSource { Pointer, Keyboard };

struct ClickEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
    bool from_keyboard = false;  // Enter or Space on the focused element
};

enum class DispatchPhase { Capture, Bubble };

}
