#include "gui/gtk/application.h"
#include "gui/gtk/atspi.h"
#include "gui/gtk/canvas.h"

#include "core/environment.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace gui::gtk {

namespace {

gboolean on_tick(GtkWidget*, GdkFrameClock*, gpointer data) {
    static_cast<HostWindow*>(data)->frame();
    return G_SOURCE_REMOVE;
}

void on_scale(GObject*, GParamSpec*, gpointer data) { static_cast<HostWindow*>(data)->scale_changed(); }
void on_active(GObject*, GParamSpec*, gpointer data) { static_cast<HostWindow*>(data)->active_changed(); }
void on_maximized(GObject*, GParamSpec*, gpointer data) { static_cast<HostWindow*>(data)->maximized_changed(); }

gboolean on_close(GtkWindow*, gpointer data) {
    // Closing the window quits through the framework, so its quit listeners run first.
    static_cast<App*>(data)->quit();
    return TRUE;
}

// The room the menu bar takes above the content, before it is laid out to say so.
constexpr float menu_bar_room = 32;

// The monitor the window will show on, when the display names one.
std::optional<Size> monitor_size() {
    auto* display = gdk_display_get_default();
    auto* monitors = display ? gdk_display_get_monitors(display) : nullptr;
    if (!monitors || g_list_model_get_n_items(monitors) == 0)
        return std::nullopt;
    auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    g_object_unref(monitor);
    return Size{static_cast<float>(area.width), static_cast<float>(area.height)};
}

// What a window fitted to a small monitor may still shrink by: a window opened at exactly
// its minimum height loses its menu bar's labels once the menus are refilled (GTK snapshots
// the bar without an allocation until the window is resized), so it opens above it.
constexpr float shrink_room = 32;

// The content's minimum, made smaller where the monitor is: a window that cannot shrink to
// its screen is cut off there (and GTK then leaves its menu bar undrawn); the content lays
// itself out in what there is.
Size fitted_minimum(WindowSpec const& spec) {
    Size min = spec.min_size;
    if (auto screen = monitor_size()) {
        min.width = std::min(min.width, screen->width);
        min.height = std::min(min.height, std::max(0.f, screen->height - menu_bar_room - shrink_room));
    }
    return min;
}

// The default size, made to fit the monitor the window will show on (never below the minimum).
Size fitted_size(WindowSpec const& spec) {
    Size size = spec.size;
    auto screen = monitor_size();
    if (!screen)
        return size;
    Size min = fitted_minimum(spec);
    size.width = std::max(min.width, std::min(size.width, screen->width));
    size.height = std::max(min.height, std::min(size.height, screen->height - menu_bar_room));
    return size;
}

}

// GTK's GL renderer draws the whole window again on every frame when the GL driver cannot
// say which pixels are still on screen; on a software GL (a virtual display, a machine
// without a GPU driver) that is a full-window render on the CPU per caret blink, where
// its Cairo renderer draws again only the tiles that changed. The driver is asked once,
// with a GL context of its own; a GSK_RENDERER already set is kept.
bool on_software_gl() {
    static std::optional<bool> software;
    if (software)
        return *software;
    software = false;
    if (g_getenv("GSK_RENDERER"))
        return false;
    auto* display = gdk_display_get_default();
    GError* error = nullptr;
    GdkGLContext* gl = display ? gdk_display_create_gl_context(display, &error) : nullptr;
    if (gl && gdk_gl_context_realize(gl, &error)) {
        gdk_gl_context_make_current(gl);
        auto const* name = reinterpret_cast<char const*>(glGetString(GL_RENDERER));
        std::string renderer = name ? name : "";
        for (char const* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
            *software = *software || renderer.find(soft) != std::string::npos;
        gdk_gl_context_clear_current();
    }
    g_clear_error(&error);
    if (gl)
        g_object_unref(gl);
    return *software;
}

// Chosen before the first window makes its renderer as it is shown, through GTK's own
// setting, which the programs this one starts inherit.
void choose_renderer() {
    if (on_software_gl() && !g_getenv("GSK_RENDERER"))
        zorv_core::environment::set("GSK_RENDERER", "cairo");
}

HostWindow::HostWindow(Application& application, WindowSpec const& spec, RootRender root)
    : m_application(application),
      m_window(application.app, WindowOptions{.viewport = fitted_size(spec), .active = false}, application.shaper,
               std::move(root)),
      m_clicks(Duration::ms(400), 5) {
    auto size = m_window.viewport();
    m_gtk_window = GTK_WINDOW(gtk_application_window_new(application.gtk_app));
    gtk_window_set_title(m_gtk_window, spec.title.c_str());
    gtk_window_set_default_size(m_gtk_window, static_cast<int>(size.width), static_cast<int>(size.height));
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(m_gtk_window), TRUE);
    // GTK 4 lets a window place itself no more: the window manager places a new
    // toplevel (X11 and Wayland compositors centre or cascade new windows).

    m_area = canvas_new({[this] {
                             if (m_tick)
                                 gtk_widget_remove_tick_callback(m_area, std::exchange(m_tick, 0));
                             frame();
                         },
                         [this](int width, int height) { resized(width, height); }});
    auto min = fitted_minimum(spec);
    gtk_widget_set_size_request(m_area, static_cast<int>(min.width), static_cast<int>(min.height));
    gtk_widget_set_hexpand(m_area, TRUE);
    gtk_widget_set_vexpand(m_area, TRUE);
    gtk_widget_set_focusable(m_area, TRUE);
    gtk_widget_set_can_focus(m_area, TRUE);
    gtk_window_set_child(m_gtk_window, m_area);
    connect(m_area, "notify::scale-factor", G_CALLBACK(on_scale));
    // The canvas took the window's scale when it was put in it, before the notice above
    // was connected: the first frame must be drawn at that scale, not at 1 and enlarged.
    m_window.set_scale_factor(static_cast<float>(gtk_widget_get_scale_factor(m_area)));
    connect(m_gtk_window, "notify::is-active", G_CALLBACK(on_active));
    connect(m_gtk_window, "notify::maximized", G_CALLBACK(on_maximized));
    g_signal_connect(m_gtk_window, "close-request", G_CALLBACK(on_close), &application.app);
    m_connected.push_back(m_gtk_window);

    // Keep GTK from freeing the window under us when it closes; we destroy it.
    g_object_ref(m_gtk_window);
    add_controllers();
    gtk_widget_grab_focus(m_area);
    // The focused component moved its characters: the candidate window follows.
    m_input_positions = m_window.observe_input_positions([this](Window&, App&) { sync_input_method(); });
    // The window's Minimize and Zoom: the window manager minimises; zoom maximises the
    // window, or gives it back its size when it is maximised already.
    m_placement = m_window.observe_placement([this](Window::PlacementAsk ask, Window& window, App&) {
        if (ask == Window::PlacementAsk::Minimize)
            gtk_window_minimize(m_gtk_window);
        else if (window.is_maximized())
            gtk_window_maximize(m_gtk_window);
        else
            gtk_window_unmaximize(m_gtk_window);
    });
    m_palette = m_window.observe_character_palette([this](Window&, App&) { show_character_palette(); });
}

HostWindow::~HostWindow() {
    if (m_tick)
        gtk_widget_remove_tick_callback(m_area, m_tick);
    for (auto* object : m_connected)
        g_signal_handlers_disconnect_matched(object, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_signal_handlers_disconnect_matched(m_gtk_window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &m_application.app);
    if (m_im) {
        gtk_im_context_set_client_widget(m_im, nullptr);
        g_object_unref(m_im);
    }
    if (m_emoji)
        gtk_widget_unparent(m_emoji);
    gtk_window_destroy(m_gtk_window);
    g_object_unref(m_gtk_window);
}

void HostWindow::connect(gpointer object, char const* signal, GCallback callback) {
    g_signal_connect(object, signal, callback, this);
    if (std::find(m_connected.begin(), m_connected.end(), object) == m_connected.end())
        m_connected.push_back(object);
}

void HostWindow::sync() {
    // No frame before the canvas is laid out: the first one is drawn at the canvas's size,
    // not at the window's (which holds the menu bar too).
    if (m_sized && m_window.needs_draw() && !m_tick)
        m_tick = gtk_widget_add_tick_callback(m_area, on_tick, this, nullptr);
}

// One framework frame on the frame clock: layout, prepaint and paint into a display list,
// of which only what differs from the last frame is replayed onto the image of the
// window's device pixels; the canvas takes the tiles of that image the damage touched.
// A frame that draws what is already there asks GTK for nothing.
void HostWindow::frame() {
    m_tick = 0;
    m_window.draw();
    bool first = !canvas_has_pixels(m_area);
    if (m_painter.paint(m_window.shared_display_list(), m_window.viewport(), m_window.scale_factor()) || first)
        canvas_show(m_area, *m_painter.raster(), first ? std::nullopt : m_painter.last_damage(), m_window.scale_factor());
    m_application.frame_drawn = true;  // the menus' items come on the wake below
    sync_input_method();
    sync_cursor();
    if (m_application.atspi)
        m_application.atspi->frame_drawn();
    m_application.wake();
}

void HostWindow::resized(int width, int height) {
    m_window.resize({static_cast<float>(width), static_cast<float>(height)});
    m_sized = true;
    // The first frame is drawn in the layout that sizes the canvas, so the first picture on
    // the screen is the whole window as it is meant to be.
    if (!canvas_has_pixels(m_area))
        frame();
    m_application.laying_out = true;
    m_application.pump();
    m_application.laying_out = false;
}

void HostWindow::scale_changed() {
    m_window.set_scale_factor(static_cast<float>(gtk_widget_get_scale_factor(m_area)));
    m_application.pump();
}

void HostWindow::active_changed() {
    bool active = gtk_window_is_active(m_gtk_window);
    if (!active)
        m_held_keys.clear();
    m_window.set_active(active);
    // The motion setting is read again on each activation.
    if (active)
        m_application.read_settings();
    m_application.pump();
}

void HostWindow::maximized_changed() {
    m_window.set_maximized(gtk_window_is_maximized(m_gtk_window));
    m_application.pump();
}

void HostWindow::sync_cursor() {
    char const* name = "default";
    if (auto c = m_window.cursor()) {
        switch (*c) {
        case CursorStyle::Default: name = "default"; break;
        case CursorStyle::Text: name = "text"; break;
        case CursorStyle::Pointer: name = "pointer"; break;
        case CursorStyle::Grab: name = "grab"; break;
        case CursorStyle::Grabbing: name = "grabbing"; break;
        case CursorStyle::Crosshair: name = "crosshair"; break;
        }
    }
    if (m_cursor_name == name)
        return;
    m_cursor_name = name;
    gtk_widget_set_cursor_from_name(m_area, name);
}

void HostWindow::after_input() {
    sync_cursor();
    m_application.pump();
}

}
