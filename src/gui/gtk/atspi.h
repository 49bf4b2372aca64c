// atspi: the windows' element trees on the desktop's accessibility bus (AT-SPI over D-Bus).
//
// GTK 4.8 publishes only its own widgets: it cannot give an object of ours a role, a text
// with a caret or focus without a GTK widget of that kind taking real focus (and with it
// the keys and the input method). So the host speaks AT-SPI itself on its own connection
// to the accessibility bus: an application object whose children are the windows, each
// with the accessible boxes of its last frame below it (roles, names, states, bounds, a
// click action, a text field's text and caret, a slider's value). Screen readers hear of
// focus moves. Nothing here runs when the session has no accessibility bus.
#pragma once

#include "gui/gtk/inner_context.h"

#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace gui::gtk {

struct Application;

// A key as the registry hands it to the readers' keystroke listeners.
struct KeyNotice {
    bool pressed = true;
    unsigned keysym = 0;
    unsigned keycode = 0;
    unsigned modifiers = 0;
    unsigned time = 0;
    std::string text;  // the character it types, or else the key's name
};

class AtspiBridge {
public:
    explicit AtspiBridge(Application& application);
    ~AtspiBridge();
    AtspiBridge(AtspiBridge const&) = delete;
    AtspiBridge& operator=(AtspiBridge const&) = delete;

    // After a window drew a frame: tells listeners where focus went.
    void frame_drawn();
    // Before a window takes a key: hands it to the readers' keystroke listeners (through
    // the registry) and waits for their answer, answering the bus meanwhile. True when a
    // listener took the key as its own command, which the window then does not see.
    bool key_event(KeyNotice const& key);

    // For the D-Bus callbacks.
    void bus_address(GVariant* reply);
    void connected(GDBusConnection* connection);
    void embedded(GVariant* reply);
    GVariant* call(std::string const& node, std::string const& interface, std::string const& method, GVariant* args,
                   GError** error);
    GVariant* property(std::string const& node, std::string const& interface, std::string const& name, GError** error);
    char** enumerate();
    // A slider's new value from a reader; false when the object takes none.
    bool set_value(std::string const& node, double value);
    GDBusInterfaceInfo** introspect(std::string const& node);
    // A node name (the last part of an object path) for the object of `key` in window `w`.
    std::string node_name(std::size_t w, std::string const& key);

    Application& application;
    // Where the bus's calls to the objects are answered (inner_context.h).
    InnerContext answers;
    GCancellable* cancellable = nullptr;
    GDBusConnection* bus = nullptr;
    guint subtree = 0;
    guint cache_object = 0;
    std::string desktop_name = "org.a11y.atspi.Registry";
    std::string desktop_path = "/org/a11y/atspi/accessible/root";
    std::int32_t app_id = 0;
    std::map<std::string, std::uint64_t> numbers;  // "w/key" to its number in node names
    std::map<std::uint64_t, std::pair<std::size_t, std::string>> keys;  // and back
    std::uint64_t next_number = 1;
    std::string focused_node;  // the node that last had focus, told to listeners
    // Each text field's text and caret as last told, by node name: the next frame's changes
    // are sent as text and caret events.
    struct Field {
        std::string text;
        std::optional<std::size_t> caret;
    };
    std::map<std::string, Field> fields;
    // Each object's choice states and value as last told, by node name: the next frame's
    // changes are sent as state and value events.
    struct Choice {
        std::optional<bool> checked;
        std::optional<bool> expanded;
        bool selected = false;
        std::optional<double> number;
        bool active = false;
    };
    std::map<std::string, Choice> choices;
    // Cleared when the registry let a key's wait run out: later keys are sent without one.
    bool keys_answered = true;
};

}
