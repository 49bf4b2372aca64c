// An input method for the window tests, loaded by GTK as the module "zorv-logging" (GTK_PATH
// names its folder, GTK_IM_MODULE picks it). It writes what GTK asks of it, one line each,
// to the file ZORV_LOGGING_IM_LOG names: "client <type> realized|unrealized" when it is
// given its client widget, "realize" when that widget gets its surface, "focus-in",
// "focus-out". While focused it composes: a press of "j" commits "日本語"; every other key
// is left to the program.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

// The extension point GTK finds its input methods at (not in GTK's public headers).
constexpr char const* im_module_point = "gtk-im-module";

void note(char const* line) {
    char const* path = g_getenv("ZORV_LOGGING_IM_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
}

}

extern "C" {

struct ZorvLoggingIm {
    GtkIMContext parent_instance;
    GtkWidget* client;
    gboolean focused;
};

struct ZorvLoggingImClass {
    GtkIMContextClass parent_class;
};

G_DEFINE_DYNAMIC_TYPE(ZorvLoggingIm, zorv_logging_im, GTK_TYPE_IM_CONTEXT)

static void on_client_realize(GtkWidget*, gpointer) { note("realize"); }

static void zorv_logging_im_set_client_widget(GtkIMContext* context, GtkWidget* widget) {
    auto* self = reinterpret_cast<ZorvLoggingIm*>(context);
    if (self->client)
        g_signal_handlers_disconnect_by_func(self->client, reinterpret_cast<gpointer>(on_client_realize), self);
    self->client = widget;
    if (!widget) {
        note("client none");
        return;
    }
    g_signal_connect(widget, "realize", G_CALLBACK(on_client_realize), self);
    char* line = g_strdup_printf("client %s %s", G_OBJECT_TYPE_NAME(widget), gtk_widget_get_realized(widget) ? "realized" : "unrealized");
    note(line);
    g_free(line);
}

static void zorv_logging_im_focus_in(GtkIMContext* context) {
    reinterpret_cast<ZorvLoggingIm*>(context)->focused = TRUE;
    note("focus-in");
}

static void zorv_logging_im_focus_out(GtkIMContext* context) {
    reinterpret_cast<ZorvLoggingIm*>(context)->focused = FALSE;
    note("focus-out");
}

static gboolean zorv_logging_im_filter_keypress(GtkIMContext* context, GdkEvent* event) {
    auto* self = reinterpret_cast<ZorvLoggingIm*>(context);
    if (!self->focused || gdk_event_get_event_type(event) != GDK_KEY_PRESS || gdk_key_event_get_keyval(event) != GDK_KEY_j)
        return FALSE;
    g_signal_emit_by_name(context, "commit", "日本語");
    return TRUE;
}

static void zorv_logging_im_init(ZorvLoggingIm*) {}

static void zorv_logging_im_class_init(ZorvLoggingImClass* type) {
    auto* im = GTK_IM_CONTEXT_CLASS(type);
    im->set_client_widget = zorv_logging_im_set_client_widget;
    im->focus_in = zorv_logging_im_focus_in;
    im->focus_out = zorv_logging_im_focus_out;
    im->filter_keypress = zorv_logging_im_filter_keypress;
}

static void zorv_logging_im_class_finalize(ZorvLoggingImClass*) {}

G_MODULE_EXPORT void g_io_module_load(GIOModule* module) {
    g_type_module_use(G_TYPE_MODULE(module));
    zorv_logging_im_register_type(G_TYPE_MODULE(module));
    g_io_extension_point_implement(im_module_point, zorv_logging_im_get_type(), "zorv-logging", 10);
}

G_MODULE_EXPORT void g_io_module_unload(GIOModule*) {}

G_MODULE_EXPORT char** g_io_module_query() {
    char const* points[] = {im_module_point, nullptr};
    return g_strdupv(const_cast<char**>(points));
}

}
