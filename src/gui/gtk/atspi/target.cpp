/*
 * Resolves a node name into a Target by its leading letters and, for windows and objects, reads
 * the window's objects into it. target_of picks the resolver, and each one leaves kind at None
 * until the name has led to something. A Target holds its own object list, so index and the
 * pointer from object_of refer to that list and last no longer than it does.
 */
#include "gui/gtk/atspi/target.h"

#include "gui/gtk/application.h"
#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/menus.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace gui::gtk::atspi {

std::string object_path(std::string const& node) { return std::string(base_path) + "/" + node; }

// The length test keeps substr's start within the path, as a start past the end would throw; the
// base path alone gives an empty name.
std::string node_of(std::string const& path) {
    return path.size() > std::strlen(base_path) ? path.substr(std::strlen(base_path) + 1) : "";
}

std::string window_node(std::size_t window) { return "w" + std::to_string(window); }

AccessibleObject const* object_of(Target const& t) {
    return t.kind == Target::Kind::Object ? &t.objects[static_cast<std::size_t>(t.index)] : nullptr;
}

namespace {

void read_window(Target& t, Application& application, std::size_t w) {
    t.window = w;
    t.host = application.windows[w].get();
    t.objects = t.host->window().accessible_objects();
}

Target menus_target(Application& application, std::string const& node) {
    Target t;
    auto place = menu_place(menus_of(application), node);
    if (!place)
        return t;
    t.kind = Target::Kind::Menus;
    // The menus belong to the first window; target_of has checked that there is one.
    t.host = application.windows.front().get();
    t.menu = place->menu;
    t.item = place->item;
    return t;
}

Target window_target(Application& application, std::string const& node) {
    Target t;
    std::size_t w = 0;
    std::from_chars(node.data() + 1, node.data() + node.size(), w);
    if (w < application.windows.size()) {
        t.kind = Target::Kind::Window;
        read_window(t, application, w);
    }
    return t;
}

Target object_target(AtspiBridge& bridge, std::string const& node) {
    Target t;
    std::uint64_t number = 0;
    std::from_chars(node.data() + 1, node.data() + node.size(), number);
    auto it = bridge.keys.find(number);
    // The window may have gone since the number was given out, so its index is checked before use.
    if (it == bridge.keys.end() || it->second.first >= bridge.application.windows.size())
        return t;
    read_window(t, bridge.application, it->second.first);
    for (std::size_t i = 0; i < t.objects.size(); ++i)
        if (t.objects[i].key == it->second.second) {
            t.kind = Target::Kind::Object;
            t.index = static_cast<int>(i);
        }
    // With no matching key, kind is still None though window, host and objects are filled in, so
    // callers must go by kind.
    return t;
}

}

Target target_of(AtspiBridge& bridge, std::string const& node) {
    auto& application = bridge.application;
    if (node == "root") {
        Target t;
        t.kind = Target::Kind::Root;
        return t;
    }
    if (node.rfind("bar", 0) == 0 && !application.windows.empty())
        return menus_target(application, node);
    if (node.size() > 1 && node[0] == 'w')
        return window_target(application, node);
    if (node.size() > 1 && node[0] == 'o')
        return object_target(bridge, node);
    return {};
}

}
