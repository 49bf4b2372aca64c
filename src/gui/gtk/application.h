// application: the GTK host's private parts. Only the host's own sources include this
// header; it brings in GTK.
//
// Application owns the framework App, the GtkApplication and the host windows. The
// loop: every piece of foreground work, timer or post wakes an idle source that pumps
// the App (run_until_idle) and then syncs what the framework changed with GTK: windows
// that asked for a frame get one on their frame clock, the menu bar is rebuilt when its
// records or the keymap moved, the clipboard written by the program goes to GDK, and a
// GLib timeout is armed for the next framework timer.
#pragma once

#include "gui/gtk/click_counter.h"
#include "gui/gtk/host.h"
#include "gui/headless/raster.h"
#include "gui/menu.h"

#include <gtk/gtk.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace gui::gtk {

struct Application;
class AtspiBridge;

// One framework window in a GtkApplicationWindow with one canvas (canvas.h).
class HostWindow {
public:
    HostWindow(Application& application, WindowSpec const& spec, RootRender root);
    ~HostWindow();
    HostWindow(HostWindow const&) = delete;
    HostWindow& operator=(HostWindow const&) = delete;

    Window& window() { return m_window; }
    GtkWindow* gtk_window() { return m_gtk_window; }
    // Called after every pump: asks the frame clock for a frame when the window wants one.
    void sync();
    void set_appearance(Appearance appearance) { m_window.set_appearance(appearance); }

    // Signal handlers (C callbacks forward here).
    void frame();
    void resized(int width, int height);
    void scale_changed();
    void active_changed();
    void maximized_changed();
    bool pointer_event(GdkEvent* event);
    void pinch(TouchPhase phase, double scale);
    bool key_pressed(GtkEventControllerKey* keys, unsigned keyval, unsigned keycode, GdkModifierType state);
    // A key that reached the window with GTK's focus outside the content: focus goes back
    // to the content, which is given the key.
    bool stray_key(GtkEventControllerKey* keys);
    void key_released(GtkEventControllerKey* keys, unsigned keyval, unsigned keycode, GdkModifierType state);
    bool reader_took(GtkEventControllerKey* keys, bool pressed, unsigned keyval, unsigned keycode, GdkModifierType state);
    GdkDragAction file_drag(FileDragEvent::Kind kind, double x, double y);
    bool file_drop(GValue const* value, double x, double y);
    // Offers the controller's current key event to the input method when the focused
    // component takes text; true when the input method took it.
    bool im_filter(GtkEventController* keys);
    // Input method signals.
    void im_commit(char const* text);
    void im_preedit_changed();
    void im_preedit_end();
    // GTK's emoji chooser at the caret of the focused text input; its pick is typed there.
    void show_character_palette();
    void character_picked(char const* text);
    bool im_retrieve_surrounding();
    bool im_delete_surrounding(int offset, int n_chars);
    // The canvas got its surface: the input method is focused in once, so that one which
    // sets itself up at its first focus-in (GTK's Wayland text input, which hears the
    // compositor's "enter" only when it exists before the window has the keyboard) is
    // ready before the first field takes focus; it is focused out again unless a field
    // has focus already.
    void prime_input_method();
    // GTK's focus came to the canvas or left it (to the menu bar, or with the window).
    void canvas_focus_changed();

private:
    void connect(gpointer object, char const* signal, GCallback callback);
    void add_controllers();
    void sync_input_method();
    void sync_cursor();
    Point widget_point(GdkEvent* event) const;
    void after_input();

    Application& m_application;
    GtkWindow* m_gtk_window = nullptr;
    GtkWidget* m_area = nullptr;
    GtkEventController* m_keys = nullptr;
    GtkIMContext* m_im = nullptr;
    std::vector<gpointer> m_connected;  // objects whose handlers carry `this`
    Window m_window;
    headless::Painter m_painter;
    Subscription m_input_positions;
    Subscription m_placement;
    Subscription m_palette;
    GtkWidget* m_emoji = nullptr;  // the emoji chooser, made when first asked for
    guint m_tick = 0;
    bool m_sized = false;  // the canvas has been laid out
    ClickCounter m_clicks;
    std::optional<MouseButton> m_held_button;
    bool m_touch_scrolling = false;
    double m_pinch_scale = 1;
    std::set<unsigned> m_held_keys;  // keycodes down: GDK 4.8 flags no repeats
    bool m_im_attached = false;
    std::optional<FocusId> m_im_focus;
    bool m_preedit = false;
    std::string m_cursor_name;
};

struct Application {
    explicit Application(LaunchOptions options);
    ~Application();

    // Pumps now (input handlers call it so their effects show without a loop turn).
    void pump();
    // From any thread: schedules a pump on the UI thread.
    void wake();

    void sync_menus();
    void sync_clipboard_out();
    void clipboard_changed();
    void sync_primary_out();
    void primary_changed();
    void watch_clipboard(bool on);
    void read_settings();
    void portal_color_scheme(std::optional<std::uint32_t> scheme);
    void apply_appearance();
    HostWindow* main_window() { return windows.empty() ? nullptr : windows.front().get(); }

    LaunchOptions options;
    GtkApplication* gtk_app = nullptr;
    App app;
    std::shared_ptr<TextShaper> shaper;
    std::vector<std::unique_ptr<HostWindow>> windows;
    std::atomic<bool> pump_scheduled = false;
    guint timer_source = 0;
    std::optional<Instant> timer_at;
    bool launched = false;
    bool launch_failed = false;
    // GTK_A11Y as the person set it (unset: none), while "none" stands in its place for the
    // first window's making (host.cpp).
    std::optional<std::optional<std::string>> a11y_aside;
    bool laying_out = false;  // inside GTK's layout of a window (its canvas is being sized)
    Subscription quit_subscription;
    // The windows' objects on the accessibility bus (atspi.h); made with the first window.
    std::unique_ptr<AtspiBridge> atspi;

    // A window has drawn its first frame. Until then the menu bar holds the menus' titles
    // only: GTK makes every item's widgets as soon as a menu holds them, which would
    // otherwise delay the first frame; the items come on the loop's turn after it.
    bool frame_drawn = false;
    // Menus built for this (menu bar version, keymap version, items in).
    std::optional<std::tuple<std::uint64_t, std::uint64_t, bool>> menus_built;
    GMenu* menubar = nullptr;
    std::vector<std::string> menu_action_names;
    // The keystrokes the menus show (as "Ctrl+Q"): windows take them even when nothing
    // handles them, so a menu accelerator never fires a second time.
    std::set<std::string> menu_keystrokes;

    // The clipboard as last written to or read from GDK.
    std::vector<ClipboardEntry> clipboard_seen;
    std::uint64_t clipboard_reads = 0;  // a newer change drops older reads
    // The primary selection as last written to or read from GDK, kept the same way.
    std::string primary_seen;
    std::uint64_t primary_reads = 0;

    bool settings_watched = false;
    bool prefer_dark = false;
    bool writing_settings = false;  // apply_appearance() is setting GTK's preference
    std::string theme_name;
    std::optional<std::uint32_t> portal_scheme;  // 0 no preference, 1 dark, 2 light
    std::uint64_t shown_version = 0;  // of the ShownAppearance global GTK last followed
    GDBusConnection* portal_bus = nullptr;
    guint portal_subscription = 0;
};

// Whether the display's GL is drawn on the CPU, asked of the driver once (host_window.cpp).
bool on_software_gl();
// GTK's renderer for the windows, set before the first is shown: Cairo on a software GL.
void choose_renderer();
// Menu records as a GMenuModel with their actions on the application.
void build_menu_bar(Application& application);
// A menu item chosen, from the menu bar or a screen reader: an edit command goes to the
// focused element as its keystroke, any other item's action to the main window.
void choose_menu_item(Application& application, MenuAction const& item);
// The Settings portal's colour scheme, read now and watched.
void watch_portal(Application& application);
void unwatch_portal(Application& application);
bool same_clipboard(std::vector<ClipboardEntry> const& a, std::vector<ClipboardEntry> const& b);

}
