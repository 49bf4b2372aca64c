#include "gui/gtk/host.h"

#include "gui/gtk/application.h"
#include "gui/gtk/appearance.h"
#include "gui/gtk/atspi.h"
#include "gui/pango_shaper.h"
#include "gui/shown_appearance.h"
#include "gui/url_opener.h"

#include "core/environment.h"
#include "core/log.h"
#include "core/utf8.h"

#include <glib-unix.h>

#include <cmath>
#include <clocale>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui::gtk {

namespace {

// The framework's clock follows GLib's monotonic time, the frame clock's time base.
ClockSource glib_clock() {
    return [] { return Instant{g_get_monotonic_time() * 1000}; };
}

unsigned background_threads() {
    unsigned n = std::thread::hardware_concurrency();
    return n < 2 ? 1 : n - 1;
}

gboolean on_pump(gpointer data) {
    static_cast<Application*>(data)->pump();
    return G_SOURCE_REMOVE;
}

gboolean on_timer(gpointer data) {
    auto* a = static_cast<Application*>(data);
    a->timer_source = 0;
    a->timer_at.reset();
    a->pump();
    return G_SOURCE_REMOVE;
}

gboolean on_terminate(gpointer data) {
    static_cast<Application*>(data)->app.quit();
    return G_SOURCE_CONTINUE;
}

// GTK_A11Y=none turns accessibility off for GTK's widgets and for ours alike. Otherwise
// the window's objects are ours alone: GTK's own would put a second application of the
// same name on the bus, whose canvas object claims focus. GTK reads the variable once, as
// its first window is made and shown, so it reads "none" until then only, and every
// program started later gets what the person set. It is set aside before the launch step,
// not in the middle of it: the launch step's threads read the environment, which must not
// change while they do.
void set_a11y_aside(Application& a) {
    if (a.a11y_aside || !a.windows.empty())
        return;
    std::optional<std::string> set;
    if (char const* value = g_getenv("GTK_A11Y"))
        set = value;
    if (set && *set == "none")
        return;
    a.a11y_aside.emplace(set);
    zorv_core::environment::set("GTK_A11Y", "none");
}

void put_back_a11y(Application& a) {
    if (!a.a11y_aside)
        return;
    if (*a.a11y_aside)
        zorv_core::environment::set("GTK_A11Y", (*a.a11y_aside)->c_str());
    else
        zorv_core::environment::unset("GTK_A11Y");
    a.a11y_aside.reset();
}

// Whether the person has screen readers reach the windows: not with GTK_A11Y=none.
bool readers_reach(Application const& a) {
    if (a.a11y_aside)
        return true;
    char const* set = g_getenv("GTK_A11Y");
    return !(set && std::string_view(set) == "none");
}

// The launch step runs on the loop's first turn: by then the application holds its
// D-Bus name, which the portal watch and the menu bar need.
gboolean on_launch(gpointer data) {
    auto* a = static_cast<Application*>(data);
    a->launched = true;
    a->read_settings();
    a->watch_clipboard(true);
    watch_portal(*a);
    Host host(*a);
    if (a->options.launch) {
        set_a11y_aside(*a);
        auto launched = a->options.launch(host);
        put_back_a11y(*a);
        if (!launched) {
            a->launch_failed = true;
            a->app.quit();
        }
    }
    a->pump();
    g_application_release(G_APPLICATION(a->gtk_app));
    return G_SOURCE_REMOVE;
}

// GIO's message may quote the address, which may carry a token; it is left out.
std::string launch_failure(GError const* error, std::string const& url) {
    if (!error)
        return "no application";
    std::string text = error->message;
    std::string_view const hidden = "the address";
    for (auto at = text.find(url); !url.empty() && at != std::string::npos; at = text.find(url, at + hidden.size()))
        text.replace(at, url.size(), hidden);
    return text;
}

// Addresses open in the desktop's default application for their scheme, through GIO:
// never a shell. The callers have checked the scheme already.
void install_url_opener(gui::App& app) {
    app.global<gui::UrlOpener>().open = [](std::string const& url) {
        GError* error = nullptr;
        if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
            zorv_core::log::warn("tallowin could not open an address: " + launch_failure(error, url));
            g_clear_error(&error);
        }
    };
}

void on_startup(GApplication* gapp, gpointer data) {
    install_url_opener(static_cast<Application*>(data)->app);
    // Held until the launch step has opened its window, so the loop does not end first.
    g_application_hold(gapp);
    g_idle_add_full(G_PRIORITY_DEFAULT, on_launch, data, nullptr);
}

void on_activate(GApplication*, gpointer data) {
    // A later start without URLs brings the running window forward.
    if (auto* w = static_cast<Application*>(data)->main_window())
        gtk_window_present(w->gtk_window());
}

void on_open(GApplication*, GFile** files, int n_files, char const*, gpointer data) {
    auto* a = static_cast<Application*>(data);
    std::vector<std::string> urls;
    for (int i = 0; i < n_files; ++i) {
        char* uri = g_file_get_uri(files[i]);
        if (uri)
            urls.emplace_back(uri);
        g_free(uri);
    }
    if (a->options.open_urls && !urls.empty())
        a->options.open_urls(std::move(urls), a->app);
    a->pump();
}

}

Application::Application(LaunchOptions o)
    : options(std::move(o)), app(glib_clock(), background_threads()),
      shaper(options.shaper ? options.shaper() : std::make_shared<PangoShaper>()) {
    gtk_app = gtk_application_new(options.application_id.c_str(), G_APPLICATION_HANDLES_OPEN);
    app.foreground().set_wake([this] { wake(); });
    // The framework's quit runs its listeners first; the loop ends once their work is done.
    quit_subscription = app.on_quit([this](App& a) {
        a.foreground().spawn([this] { g_application_quit(G_APPLICATION(gtk_app)); }).detach();
    });
}

Application::~Application() {
    unwatch_portal(*this);
    if (launched)
        watch_clipboard(false);
    if (timer_source)
        g_source_remove(timer_source);
    windows.clear();
    app.foreground().set_wake(nullptr);
    if (menubar)
        g_object_unref(menubar);
    g_object_unref(gtk_app);
}

void Application::wake() {
    if (!pump_scheduled.exchange(true))
        g_idle_add_full(G_PRIORITY_DEFAULT, on_pump, this, nullptr);
}

void Application::pump() {
    pump_scheduled = false;
    app.run_until_idle();
    for (auto& w : windows)
        w->sync();
    sync_menus();
    if (app.global<ShownAppearance>().version != shown_version)
        apply_appearance();
    sync_clipboard_out();
    sync_primary_out();
    auto next = app.foreground().next_timer();
    if (next == timer_at)
        return;
    if (timer_source)
        g_source_remove(timer_source);
    timer_source = 0;
    timer_at = next;
    if (!next)
        return;
    auto wait = *next - app.now();
    auto ms = wait.nanos <= 0 ? 0u : static_cast<guint>(std::ceil(wait.nanos / 1e6));
    timer_source = g_timeout_add_full(G_PRIORITY_DEFAULT, ms, on_timer, this, nullptr);
}

void Application::read_settings() {
    auto* settings = gtk_settings_get_default();
    if (!settings)
        return;
    gboolean animations = TRUE, dark = FALSE;
    gchar* theme = nullptr;
    g_object_get(settings, "gtk-enable-animations", &animations, "gtk-application-prefer-dark-theme", &dark,
                 "gtk-theme-name", &theme, nullptr);
    app.set_reduce_motion(!animations);
    // The setting as the desktop gives it, not as apply_appearance() writes it back.
    if (!writing_settings)
        prefer_dark = dark;
    theme_name = theme ? theme : "";
    g_free(theme);
    apply_appearance();
    if (settings_watched)
        return;
    settings_watched = true;
    auto changed = +[](GObject*, GParamSpec*, gpointer data) { static_cast<Application*>(data)->read_settings(); };
    g_signal_connect(settings, "notify::gtk-enable-animations", G_CALLBACK(changed), this);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(changed), this);
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(changed), this);
}

void Application::portal_color_scheme(std::optional<std::uint32_t> scheme) {
    portal_scheme = scheme;
    apply_appearance();
    pump();
}

// One decision for the content and for GTK's widgets: GTK is told to prefer what the
// content shows (a GTK_THEME set by the person decides for both).
void Application::apply_appearance() {
    AppearanceSources sources;
    char const* variable = g_getenv("GTK_THEME");
    if (variable && *variable)
        sources.gtk_theme_variable = variable;
    sources.portal_scheme = portal_scheme;
    sources.theme_name = theme_name;
    sources.prefer_dark = prefer_dark;
    bool dark = dark_appearance(sources);
    for (auto& w : windows)
        w->set_appearance(dark ? Appearance::Dark : Appearance::Light);
    auto* settings = gtk_settings_get_default();
    if (!settings || sources.gtk_theme_variable)
        return;
    // The person's own Light or Dark in the program's settings is what the content shows:
    // GTK's widgets (the menu bar) follow it too.
    auto const& chosen = app.global<ShownAppearance>();
    shown_version = chosen.version;
    if (auto* w = main_window()) {
        if (auto it = chosen.dark_by_window.find(w->window().id().value); it != chosen.dark_by_window.end())
            dark = it->second;
    }
    gboolean shown = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &shown, nullptr);
    if (static_cast<bool>(shown) != dark) {
        writing_settings = true;
        g_object_set(settings, "gtk-application-prefer-dark-theme", static_cast<gboolean>(dark), nullptr);
        writing_settings = false;
    }
}

App& Host::app() { return m_application.app; }

zorv_core::Result<WindowId> Host::open_window(WindowSpec spec, RootRender root,
                                             std::function<zorv_core::Result<void>()> const& before_shown) {
    auto& a = m_application;
    if (!a.launched)
        return zorv_core::make_unexpected(zorv_core::Error::failed("the application has not launched"));
    // A window picks up the application's menu bar when it is made.
    a.sync_menus();
    // The first window made outside the launch step sets GTK_A11Y aside itself.
    bool const aside_here = !a.a11y_aside && a.windows.empty();
    if (aside_here)
        set_a11y_aside(a);
    bool const readers = readers_reach(a);
    // The GL driver is asked while `before_shown` may still be at work on threads of its
    // own; its answer goes to the environment once that is done.
    (void)on_software_gl();
    auto window = std::make_unique<HostWindow>(a, spec, std::move(root));
    if (before_shown)
        if (auto ready = before_shown(); !ready) {
            window.reset();
            if (aside_here)
                put_back_a11y(a);
            return zorv_core::make_unexpected(ready.error());
        }
    choose_renderer();
    auto id = window->window().id();
    a.windows.push_back(std::move(window));
    if (!a.atspi && readers)
        a.atspi = std::make_unique<AtspiBridge>(a);
    a.apply_appearance();
    gtk_window_present(a.windows.back()->gtk_window());
    a.pump();
    // Every window after the first, and every program started from now on, reads what the
    // person set.
    put_back_a11y(a);
    return id;
}

void Host::hide() {
    for (auto& w : m_application.windows)
        gtk_window_minimize(w->gtk_window());
}

void Host::activate() {
    if (auto* w = m_application.main_window())
        gtk_window_present(w->gtk_window());
}

namespace {

// A command-line argument as GLib may hand it on: GLib sends the links of a later start to
// the running one as D-Bus strings, which must be UTF-8, so in a link (an argument with a
// scheme) the bytes of an invalid sequence are written as percent escapes ("tallowin:\xff"
// becomes "tallowin:%FF"), which a link may carry and the program then refuses as a link it
// doesn't know. A path is left as it is: GLib makes it an escaped file URI itself.
std::string mended_argument(char const* argument) {
    if (zorv_core::utf8::is_valid(argument) || !g_uri_peek_scheme(argument))
        return argument;
    std::string_view const text = argument;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (auto const scalar = zorv_core::utf8::decode(text, i)) {
            out.append(text.substr(i, scalar->length));
            i += scalar->length;
            continue;
        }
        auto const byte = static_cast<unsigned char>(text[i++]);
        out += '%';
        out += digits[byte >> 4];
        out += digits[byte & 0xf];
    }
    return out;
}

}

zorv_core::Result<int> run(LaunchOptions options, int argc, char** argv) {
    // SIGPIPE would end the program on a closed socket; failures come back as values instead.
    std::signal(SIGPIPE, SIG_IGN);
    // GTK would end the process itself without a display; the program says why instead.
    if (!gtk_init_check())
        return zorv_core::make_unexpected(zorv_core::Error::failed("no display could be opened"));
    // The program's words and layouts are English, laid out left to right: GTK would mirror
    // its own parts (the menu bar, dialogs) under a right-to-left language of the desktop.
    gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR);
    // GTK has taken the desktop's locale for every category. Numbers the program reads and
    // writes for itself (path data, files, protocols) stay in the C form: a decimal comma
    // would be read as a separator by any strtod or printf on the way. Numbers shown to the
    // person are formatted by the program's own locale rules, not by the C library.
    std::setlocale(LC_NUMERIC, "C");
    Application application(std::move(options));
    auto* gapp = G_APPLICATION(application.gtk_app);
    g_signal_connect(gapp, "startup", G_CALLBACK(on_startup), &application);
    g_signal_connect(gapp, "activate", G_CALLBACK(on_activate), &application);
    g_signal_connect(gapp, "open", G_CALLBACK(on_open), &application);
    guint term = g_unix_signal_add(SIGTERM, on_terminate, &application);
    guint interrupt = g_unix_signal_add(SIGINT, on_terminate, &application);
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(i == 0 ? std::string(argv[i]) : mended_argument(argv[i]));
    std::vector<char*> mended;
    for (auto& argument : arguments)
        mended.push_back(argument.data());
    mended.push_back(nullptr);
    int status = g_application_run(gapp, argc, mended.data());
    g_source_remove(term);
    g_source_remove(interrupt);
    if (application.launch_failed)
        return 1;
    return status;
}

}
