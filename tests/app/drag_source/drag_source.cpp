// The drop smoke test's drag source: a window titled "tallowin drag source", filled with
// green, that offers the file named on its command line to any drop target. It prints
// "ready" once shown, "drag begun", then "drag finished" when a target took the file or
// "drag cancelled: ..." when none did, and "drag ended" for each drag, and ends when its
// window is closed or it is killed.
//   tallowin-test-drag-source <path of the file to offer>
#include <gtk/gtk.h>

#include <cstdio>

namespace {

GFile* offered = nullptr;

GdkContentProvider* prepare(GtkDragSource*, double, double, gpointer) {
    GSList* files = g_slist_prepend(nullptr, offered);
    auto* list = gdk_file_list_new_from_list(files);
    g_slist_free(files);
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GDK_TYPE_FILE_LIST);
    g_value_take_boxed(&value, list);
    auto* provider = gdk_content_provider_new_for_value(&value);
    g_value_unset(&value);
    return provider;
}

void say(char const* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void begun(GtkDragSource*, GdkDrag* drag, gpointer) {
    say("drag begun");
    g_signal_connect(drag, "dnd-finished", G_CALLBACK(+[](GdkDrag*, gpointer) { say("drag finished"); }), nullptr);
    g_signal_connect(drag, "cancel", G_CALLBACK(+[](GdkDrag*, GdkDragCancelReason reason, gpointer) {
                         say(reason == GDK_DRAG_CANCEL_NO_TARGET       ? "drag cancelled: no target"
                             : reason == GDK_DRAG_CANCEL_USER_CANCELLED ? "drag cancelled by the person"
                                                                        : "drag cancelled: error");
                     }),
                     nullptr);
}

void ended(GtkDragSource*, GdkDrag*, gboolean deleted, gpointer) {
    say(deleted ? "drag ended (moved)" : "drag ended");
}

void mapped(GtkWidget*, gpointer) { say("ready"); }

}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallowin-test-drag-source <file>\n");
        return 2;
    }
    gtk_init();
    offered = g_file_new_for_path(argv[1]);

    auto* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "tallowin drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 160);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    auto* area = gtk_drawing_area_new();
    gtk_drawing_area_set_draw_func(
        GTK_DRAWING_AREA(area),
        [](GtkDrawingArea*, cairo_t* cr, int, int, gpointer) {
            cairo_set_source_rgb(cr, 0, 0.8, 0);
            cairo_paint(cr);
        },
        nullptr, nullptr);
    auto* source = gtk_drag_source_new();
    gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
    g_signal_connect(source, "prepare", G_CALLBACK(prepare), nullptr);
    g_signal_connect(source, "drag-begin", G_CALLBACK(begun), nullptr);
    g_signal_connect(source, "drag-end", G_CALLBACK(ended), nullptr);
    gtk_widget_add_controller(area, GTK_EVENT_CONTROLLER(source));
    gtk_window_set_child(GTK_WINDOW(window), area);
    g_signal_connect(window, "map", G_CALLBACK(mapped), nullptr);

    auto* loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect_swapped(window, "destroy", G_CALLBACK(g_main_loop_quit), loop);
    gtk_window_present(GTK_WINDOW(window));
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    g_object_unref(offered);
    return 0;
}
