// The keyboard smoke test's reference: a window titled "tallowin text entry" holding one
// GtkEntry. It prints "ready" once shown and "entry: TEXT" after every change of the
// entry's text, and ends when its window is closed or it is killed. With "form" the window
// is a plain GTK form like tallowin's sign-in screen: a label, the entry and two buttons,
// the accessibility test's reference for what GTK hands a screen reader. With "choices" it
// holds a check box "Remember me", a switch "Wi-Fi" and a scale "Volume" (0 to 100 by 5):
// the reference for the events GTK sends when a choice or a value changes.
//   tallowin-test-text-entry [form|choices]
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

namespace {

void changed(GtkEditable* editable, gpointer) {
    std::printf("entry: %s\n", gtk_editable_get_text(editable));
    std::fflush(stdout);
}

void mapped(GtkWidget*, gpointer) {
    std::printf("ready\n");
    std::fflush(stdout);
}

}

int main(int argc, char** argv) {
    g_set_prgname("tallowin-test-text-entry");  // its name on the accessibility bus
    gtk_init();
    bool form = argc > 1 && std::strcmp(argv[1], "form") == 0;
    bool choices = argc > 1 && std::strcmp(argv[1], "choices") == 0;
    auto* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "tallowin text entry");
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 60);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    auto* entry = gtk_entry_new();
    g_signal_connect(entry, "changed", G_CALLBACK(changed), nullptr);
    if (form) {
        auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
        gtk_box_append(GTK_BOX(box), gtk_label_new("Sign in to tallowin"));
        gtk_box_append(GTK_BOX(box), entry);
        gtk_box_append(GTK_BOX(box), gtk_button_new_with_label("Continue with Google"));
        gtk_box_append(GTK_BOX(box), gtk_button_new_with_label("Sign in"));
        gtk_window_set_child(GTK_WINDOW(window), box);
    } else if (choices) {
        auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
        gtk_box_append(GTK_BOX(box), gtk_check_button_new_with_label("Remember me"));
        auto* wifi = gtk_switch_new();
        gtk_accessible_update_property(GTK_ACCESSIBLE(wifi), GTK_ACCESSIBLE_PROPERTY_LABEL, "Wi-Fi", -1);
        gtk_box_append(GTK_BOX(box), wifi);
        auto* volume = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 100, 5);
        gtk_range_set_value(GTK_RANGE(volume), 30);
        gtk_accessible_update_property(GTK_ACCESSIBLE(volume), GTK_ACCESSIBLE_PROPERTY_LABEL, "Volume", -1);
        gtk_box_append(GTK_BOX(box), volume);
        gtk_window_set_child(GTK_WINDOW(window), box);
        gtk_window_set_default_size(GTK_WINDOW(window), 300, 160);
    } else {
        gtk_window_set_child(GTK_WINDOW(window), entry);
    }
    g_signal_connect(window, "map", G_CALLBACK(mapped), nullptr);
    bool open = true;
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) { *static_cast<bool*>(data) = false; }), &open);
    gtk_window_present(GTK_WINDOW(window));
    while (open)
        g_main_context_iteration(nullptr, TRUE);
}
