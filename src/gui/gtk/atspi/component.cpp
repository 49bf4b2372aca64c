/*
 * Answers where a node is and which object lies under a point, and moves focus on request. Boxes
 * come from the objects' canvas coordinates, shifted by the canvas's place in the toplevel, so
 * positions count from the window's corner.
 */
#include "gui/gtk/atspi/component.h"

#include "gui/gtk/application.h"
#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/asked.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace gui::gtk::atspi {

namespace {

struct Offset {
    double x = 0, y = 0;
};

// Where the canvas, whose coordinates the objects' boxes are in, sits inside the toplevel.
Offset canvas_offset(GtkWindow* gtk_window) {
    Offset at;
    gtk_widget_translate_coordinates(gtk_window_get_child(gtk_window), GTK_WIDGET(gtk_window), 0, 0, &at.x, &at.y);
    return at;
}

// The last (innermost, topmost) object drawn under the point, in window coordinates.
GVariant* object_at_point(Asked const& a) {
    int px = 0, py = 0;
    std::uint32_t coords = 0;
    g_variant_get(a.args, "(iiu)", &px, &py, &coords);
    std::string found;
    auto offset = canvas_offset(a.t.host->gtk_window());
    // The loop does not stop at the first hit: later objects overwrite earlier ones, so the last
    // one drawn wins. The point is moved into canvas coordinates first; with an offset of (0, 26),
    // the point (100, 80) is tested as (100, 54).
    for (auto const& c : a.t.objects)
        if (c.shown && c.bounds.contains({static_cast<float>(px - offset.x), static_cast<float>(py - offset.y)}))
            found = a.bridge.node_name(a.t.window, c.key);
    return reply_of(found.empty() ? a.no_reference() : a.reference(found));
}

}

std::array<int, 4> bounds_of(Target const& t, AccessibleObject const* o) {
    if (t.kind == Target::Kind::Root)
        return {0, 0, 0, 0};
    auto* gtk_window = t.host->gtk_window();
    if (t.kind == Target::Kind::Window)
        return {0, 0, gtk_widget_get_width(GTK_WIDGET(gtk_window)), gtk_widget_get_height(GTK_WIDGET(gtk_window))};
    auto offset = canvas_offset(gtk_window);
    auto const& b = o->bounds;
    // The offset is added before rounding, so the error is not doubled: 26 + 5.5 gives 31.5 and
    // rounds to 32.
    return {static_cast<int>(std::lround(offset.x + b.left())), static_cast<int>(std::lround(offset.y + b.top())),
            static_cast<int>(std::lround(b.size.width)), static_cast<int>(std::lround(b.size.height))};
}

GVariant* box_answer(std::string const& method, std::array<int, 4> box, bool window) {
    auto [x, y, w, h] = box;
    if (method == "GetExtents")
        return g_variant_new("((iiii))", x, y, w, h);
    if (method == "GetPosition")
        return g_variant_new("(ii)", x, y);
    if (method == "GetSize")
        return g_variant_new("(ii)", w, h);
    if (method == "GetLayer")
        return g_variant_new("(u)", window ? 7u : 3u);
    if (method == "GetMDIZOrder")
        return g_variant_new("(n)", static_cast<gint16>(0));
    if (method == "GetAlpha")
        return g_variant_new("(d)", 1.0);
    return nullptr;
}

GVariant* component_answer(Asked const& a) {
    auto const box = bounds_of(a.t, a.o);
    if (auto* drawn = box_answer(a.name, box, a.t.kind == Target::Kind::Window))
        return drawn;
    if (a.name == "Contains") {
        auto [x, y, w, h] = box;
        int px = 0, py = 0;
        std::uint32_t coords = 0;
        g_variant_get(a.args, "(iiu)", &px, &py, &coords);
        // The right and lower edges are outside: with x 10 and width 20, 10 to 29 are in and 30 is
        // not.
        return g_variant_new("(b)", px >= x && py >= y && px < x + w && py < y + h);
    }
    if (a.name == "GetAccessibleAtPoint")
        return object_at_point(a);
    if (a.name == "GrabFocus") {
        // The root and the windows have no object, so they answer false without trying.
        bool ok = a.o && a.t.host->window().focus_accessible(a.o->key);
        a.bridge.application.pump();
        return g_variant_new("(b)", ok);
    }
    // Other Component methods get false, not null, so the bridge raises no unknown-method error
    // for them.
    return g_variant_new("(b)", FALSE);
}

}
