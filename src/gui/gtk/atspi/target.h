// target: the bridge's node names and what each points at in the current frames.
//
// Every node lies below base_path: "root" is the application, "w<N>" window N, "o<N>" the
// object the bridge numbered N (AtspiBridge::node_name keeps one number for each window and
// element key), and "bar…" the main window's menu bar (menus.h). A name is resolved afresh
// on every call, from the frames as they are now: an object that is no longer drawn
// resolves to none, and its caller hears that the object is gone.
#pragma once

#include "gui/accessible_object.h"

#include <cstddef>
#include <string>
#include <vector>

namespace gui::gtk {
class AtspiBridge;
class HostWindow;
}

namespace gui::gtk::atspi {

inline constexpr char const* base_path = "/org/a11y/atspi/accessible";
// Where a reference to no object points.
inline constexpr char const* null_path = "/org/a11y/atspi/null";
// The cache object, which readers ask for every object at once; ours tells none.
inline constexpr char const* cache_path = "/org/a11y/atspi/cache";

// The bus path of one of our nodes.
std::string object_path(std::string const& node);
// The node name of an object path: what follows the base path and its slash ("" for others).
std::string node_of(std::string const& path);
std::string window_node(std::size_t window);

// What one node name points at in the current frames.
struct Target {
    enum class Kind { None, Root, Window, Object, Menus } kind = Kind::None;
    std::size_t window = 0;
    HostWindow* host = nullptr;
    std::vector<AccessibleObject> objects;  // the window's, for Window and Object
    int index = -1;                         // the object's, for Object
    int menu = -1, item = -1;               // for Menus: the bar (-1), a menu, an item of it
};

Target target_of(AtspiBridge& bridge, std::string const& node);
// The object a target names, or none for the root, a window or the menus.
AccessibleObject const* object_of(Target const& t);

}
