#include "gui/gtk/application.h"
#include "gui/gtk/atspi.h"
#include "gui/gtk/keys.h"

#include "core/log.h"
#include "core/utf8.h"

#include <cmath>

namespace gui::gtk {

namespace {

gboolean on_pointer(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
    return static_cast<HostWindow*>(data)->pointer_event(event);
}

gboolean on_key_pressed(GtkEventControllerKey* keys, guint keyval, guint keycode, GdkModifierType state, gpointer data) {
    return static_cast<HostWindow*>(data)->key_pressed(keys, keyval, keycode, state);
}

gboolean on_stray_key(GtkEventControllerKey* keys, guint, guint, GdkModifierType, gpointer data) {
    return static_cast<HostWindow*>(data)->stray_key(keys);
}

void on_key_released(GtkEventControllerKey* keys, guint keyval, guint keycode, GdkModifierType state, gpointer data) {
    static_cast<HostWindow*>(data)->key_released(keys, keyval, keycode, state);
}

void on_zoom_begin(GtkGesture*, GdkEventSequence*, gpointer data) {
    static_cast<HostWindow*>(data)->pinch(TouchPhase::Started, 1);
}
void on_zoom_scale(GtkGestureZoom*, double scale, gpointer data) { static_cast<HostWindow*>(data)->pinch(TouchPhase::Moved, scale); }
void on_zoom_end(GtkGesture*, GdkEventSequence*, gpointer data) { static_cast<HostWindow*>(data)->pinch(TouchPhase::Ended, 1); }

GdkDragAction on_drop_enter(GtkDropTarget*, double x, double y, gpointer data) {
    return static_cast<HostWindow*>(data)->file_drag(FileDragEvent::Kind::Entered, x, y);
}
GdkDragAction on_drop_motion(GtkDropTarget*, double x, double y, gpointer data) {
    return static_cast<HostWindow*>(data)->file_drag(FileDragEvent::Kind::Moved, x, y);
}
void on_drop_leave(GtkDropTarget*, gpointer data) { static_cast<HostWindow*>(data)->file_drag(FileDragEvent::Kind::Exited, -1, -1); }
gboolean on_drop(GtkDropTarget*, GValue const* value, double x, double y, gpointer data) {
    return static_cast<HostWindow*>(data)->file_drop(value, x, y);
}

std::optional<MouseButton> button_of(guint button) {
    switch (button) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    case 8: return MouseButton::Back;
    case 9: return MouseButton::Forward;
    default: return std::nullopt;
    }
}

std::optional<MouseButton> held_button(GdkModifierType state) {
    if (state & GDK_BUTTON1_MASK) return MouseButton::Left;
    if (state & GDK_BUTTON3_MASK) return MouseButton::Right;
    if (state & GDK_BUTTON2_MASK) return MouseButton::Middle;
    return std::nullopt;
}

// The framework's scroll: positive y moves the content toward its start (the wheel
// turned up), the opposite of GDK's sign.
ScrollDelta scroll_delta(GdkEvent* event) {
    switch (gdk_scroll_event_get_direction(event)) {
    case GDK_SCROLL_UP: return {true, {0, 1}};
    case GDK_SCROLL_DOWN: return {true, {0, -1}};
    case GDK_SCROLL_LEFT: return {true, {1, 0}};
    case GDK_SCROLL_RIGHT: return {true, {-1, 0}};
    case GDK_SCROLL_SMOOTH: break;
    }
    double dx = 0, dy = 0;
    gdk_scroll_event_get_deltas(event, &dx, &dy);
    bool lines = gdk_scroll_event_get_unit(event) == GDK_SCROLL_UNIT_WHEEL;
    return {lines, {static_cast<float>(-dx), static_cast<float>(-dy)}};
}

}

void HostWindow::add_controllers() {
    auto* pointer = gtk_event_controller_legacy_new();
    connect(pointer, "event", G_CALLBACK(on_pointer));

    m_keys = gtk_event_controller_key_new();
    connect(m_keys, "key-pressed", G_CALLBACK(on_key_pressed));
    connect(m_keys, "key-released", G_CALLBACK(on_key_released));

    auto* zoom = gtk_gesture_zoom_new();
    connect(zoom, "begin", G_CALLBACK(on_zoom_begin));
    connect(zoom, "scale-changed", G_CALLBACK(on_zoom_scale));
    connect(zoom, "end", G_CALLBACK(on_zoom_end));

    auto* drop = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
    connect(drop, "enter", G_CALLBACK(on_drop_enter));
    connect(drop, "motion", G_CALLBACK(on_drop_motion));
    connect(drop, "leave", G_CALLBACK(on_drop_leave));
    connect(drop, "drop", G_CALLBACK(on_drop));

    // The pinch gesture sees touchpad events before the raw controller takes the rest.
    gtk_widget_add_controller(m_area, GTK_EVENT_CONTROLLER(zoom));
    gtk_widget_add_controller(m_area, pointer);
    gtk_widget_add_controller(m_area, m_keys);
    gtk_widget_add_controller(m_area, GTK_EVENT_CONTROLLER(drop));

    // Keys that reach the window while GTK's focus is elsewhere (on the menu bar after a
    // menu closed, or under the pointer resting on it) go back to the content.
    auto* stray = gtk_event_controller_key_new();
    connect(stray, "key-pressed", G_CALLBACK(on_stray_key));
    gtk_widget_add_controller(GTK_WIDGET(m_gtk_window), stray);

    // The input method context belongs to the canvas from the start and is focused in
    // once the canvas has its surface (see prime_input_method()); from then on it has
    // focus while GTK's focus is on the canvas and a component there takes text.
    m_im = gtk_im_multicontext_new();
    gtk_im_context_set_client_widget(m_im, m_area);
    auto realized = +[](GtkWidget*, gpointer data) { static_cast<HostWindow*>(data)->prime_input_method(); };
    connect(m_area, "realize", G_CALLBACK(realized));
    auto* focus = gtk_event_controller_focus_new();
    auto focus_moved = +[](GtkEventControllerFocus*, gpointer data) { static_cast<HostWindow*>(data)->canvas_focus_changed(); };
    connect(focus, "enter", G_CALLBACK(focus_moved));
    connect(focus, "leave", G_CALLBACK(focus_moved));
    gtk_widget_add_controller(m_area, focus);
    auto commit = +[](GtkIMContext*, char const* text, gpointer data) { static_cast<HostWindow*>(data)->im_commit(text); };
    auto changed = +[](GtkIMContext*, gpointer data) { static_cast<HostWindow*>(data)->im_preedit_changed(); };
    auto end = +[](GtkIMContext*, gpointer data) { static_cast<HostWindow*>(data)->im_preedit_end(); };
    auto surrounding = +[](GtkIMContext*, gpointer data) -> gboolean {
        return static_cast<HostWindow*>(data)->im_retrieve_surrounding();
    };
    auto remove = +[](GtkIMContext*, int offset, int n, gpointer data) -> gboolean {
        return static_cast<HostWindow*>(data)->im_delete_surrounding(offset, n);
    };
    connect(m_im, "commit", G_CALLBACK(commit));
    connect(m_im, "preedit-changed", G_CALLBACK(changed));
    connect(m_im, "preedit-end", G_CALLBACK(end));
    connect(m_im, "retrieve-surrounding", G_CALLBACK(surrounding));
    connect(m_im, "delete-surrounding", G_CALLBACK(remove));
}

// Raw events come in the window's surface coordinates; the drawing area may sit below
// the menu bar.
Point HostWindow::widget_point(GdkEvent* event) const {
    double x = 0, y = 0;
    // Wheel events of some devices (the X server's test pointer among them) carry no
    // position: the wheel turns where the pointer last was.
    if (!gdk_event_get_position(event, &x, &y) || std::isnan(x) || std::isnan(y))
        return m_window.mouse_position();
    auto* native = gtk_widget_get_native(m_area);
    double sx = 0, sy = 0;
    gtk_native_get_surface_transform(native, &sx, &sy);
    double ax = 0, ay = 0;
    gtk_widget_translate_coordinates(GTK_WIDGET(native), m_area, x - sx, y - sy, &ax, &ay);
    return {static_cast<float>(ax), static_cast<float>(ay)};
}

bool HostWindow::pointer_event(GdkEvent* event) {
    auto type = gdk_event_get_event_type(event);
    auto mods = modifiers_of(gdk_event_get_modifier_state(event));
    switch (type) {
    case GDK_BUTTON_PRESS: {
        auto button = button_of(gdk_button_event_get_button(event));
        if (!button)
            return false;
        gtk_widget_grab_focus(m_area);
        auto p = widget_point(event);
        int count = m_clicks.press(*button, p, m_application.app.now());
        m_held_button = button;
        m_window.dispatch_mouse_move({p, std::nullopt, mods});
        m_window.dispatch_mouse_down({*button, p, mods, count});
        break;
    }
    case GDK_BUTTON_RELEASE: {
        auto button = button_of(gdk_button_event_get_button(event));
        if (!button)
            return false;
        m_held_button.reset();
        m_window.dispatch_mouse_up({*button, widget_point(event), mods, std::max(1, m_clicks.count())});
        break;
    }
    case GDK_MOTION_NOTIFY: {
        auto held = held_button(gdk_event_get_modifier_state(event));
        m_window.dispatch_mouse_move({widget_point(event), held, mods});
        break;
    }
    case GDK_LEAVE_NOTIFY:
        // While a button is held the implicit grab keeps moves coming; else the pointer left.
        if (m_held_button)
            return false;
        m_window.dispatch_mouse_move({{-1, -1}, std::nullopt, mods});
        break;
    case GDK_SCROLL: {
        auto phase = TouchPhase::Other;
        bool touchpad = gdk_scroll_event_get_direction(event) == GDK_SCROLL_SMOOTH &&
                        gdk_scroll_event_get_unit(event) == GDK_SCROLL_UNIT_SURFACE;
        if (gdk_scroll_event_is_stop(event)) {
            phase = TouchPhase::Ended;
            m_touch_scrolling = false;
        } else if (touchpad) {
            phase = m_touch_scrolling ? TouchPhase::Moved : TouchPhase::Started;
            m_touch_scrolling = true;
        }
        m_window.dispatch_scroll({widget_point(event), scroll_delta(event), mods, phase});
        break;
    }
    default:
        return false;
    }
    after_input();
    return true;
}

void HostWindow::pinch(TouchPhase phase, double scale) {
    double delta = phase == TouchPhase::Moved ? scale - m_pinch_scale : 0;
    m_pinch_scale = phase == TouchPhase::Moved ? scale : 1;
    m_window.dispatch_pinch({m_window.mouse_position(), static_cast<float>(delta), phase});
    after_input();
}

// Hands the key to the screen readers before anything else sees it, the input method
// included; true when a reader took it as its own command.
bool HostWindow::reader_took(GtkEventControllerKey* keys, bool pressed, unsigned keyval, unsigned keycode,
                             GdkModifierType state) {
    if (!m_application.atspi)
        return false;
    auto* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(keys));
    // The text a reader echoes: the character typed, or with Control held or for a key that
    // types no visible character, the key's name ("BackSpace", "Return", "Shift_L").
    KeyNotice key{pressed, keyval, keycode, static_cast<unsigned>(state) & 0xFFFFu,
                  event ? gdk_event_get_time(event) : 0u, {}};
    gunichar c = gdk_keyval_to_unicode(keyval);
    if (c && ((state & GDK_CONTROL_MASK) || g_unichar_isgraph(c))) {
        char text[8] = {};
        g_unichar_to_utf8(c, text);
        key.text = text;
    } else if (char const* name = gdk_keyval_name(keyval)) {
        key.text = name;
    }
    return m_application.atspi->key_event(key);
}

bool HostWindow::key_pressed(GtkEventControllerKey* keys, unsigned keyval, unsigned keycode, GdkModifierType state) {
    if (reader_took(keys, true, keyval, keycode, state))
        return true;
    if (im_filter(GTK_EVENT_CONTROLLER(keys)))
        return true;
    if (is_modifier_key(keyval))
        return false;
    // The key's name is its unshifted value in the current layout; the physical code is
    // the same key's value in the first layout.
    unsigned level0 = keyval, first_layout = keyval;
    auto* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(keys));
    GdkKeymapKey* entries = nullptr;
    guint* values = nullptr;
    int n = 0;
    if (event && gdk_display_map_keycode(gtk_widget_get_display(m_area), keycode, &entries, &values, &n)) {
        guint layout = gdk_key_event_get_layout(event);
        for (int i = 0; i < n; ++i) {
            if (entries[i].level != 0)
                continue;
            if (entries[i].group == static_cast<int>(layout))
                level0 = values[i];
            if (entries[i].group == 0)
                first_layout = values[i];
        }
        g_free(entries);
        g_free(values);
    }
    auto e = key_down_event({keyval, level0, first_layout}, state, m_held_keys.count(keycode) > 0);
    if (!e)
        return false;
    m_held_keys.insert(keycode);
    auto const k = e->keystroke;
    bool taken = m_window.dispatch_key_down(std::move(*e));
    after_input();
    return taken || m_application.menu_keystrokes.count(display_keystroke(k)) > 0;
}

bool HostWindow::stray_key(GtkEventControllerKey* keys) {
    auto* focus = gtk_root_get_focus(GTK_ROOT(m_gtk_window));
    // The content had the key already; an open menu keeps its own keys.
    if (focus == m_area || (focus && gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER)))
        return false;
    gtk_widget_grab_focus(m_area);
    return gtk_event_controller_key_forward(keys, m_area);
}

void HostWindow::key_released(GtkEventControllerKey* keys, unsigned keyval, unsigned keycode, GdkModifierType state) {
    m_held_keys.erase(keycode);
    if (reader_took(keys, false, keyval, keycode, state))
        return;
    if (im_filter(GTK_EVENT_CONTROLLER(keys)))
        return;
    auto name = key_name(keyval);
    if (name.empty())
        return;
    m_window.dispatch_key_up({{modifiers_of(state), name}});
    after_input();
}

// The drag's source learns at each step whether a drop here would be taken.
GdkDragAction HostWindow::file_drag(FileDragEvent::Kind kind, double x, double y) {
    bool taken = m_window.dispatch_file_drag({kind, {static_cast<float>(x), static_cast<float>(y)}, {}});
    after_input();
    return taken ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0);
}

// Files without a local path (remote locations) and paths that are not UTF-8 are left
// out: a path passed on as text must name the file it came from.
bool HostWindow::file_drop(GValue const* value, double x, double y) {
    auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value));
    std::vector<std::string> paths;
    GSList* files = list ? gdk_file_list_get_files(list) : nullptr;
    for (GSList* f = files; f; f = f->next) {
        char* path = g_file_get_path(G_FILE(f->data));
        if (!path)
            continue;
        if (zorv_core::utf8::is_valid(path))
            paths.emplace_back(path);
        else
            zorv_core::log::warn("tallowin: a dropped file was skipped: its path is not UTF-8");
        g_free(path);
    }
    g_slist_free(files);
    bool taken = m_window.dispatch_file_drag(
        {FileDragEvent::Kind::Dropped, {static_cast<float>(x), static_cast<float>(y)}, std::move(paths)});
    after_input();
    return taken;
}

}
