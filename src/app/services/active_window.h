// active_window: the application's active GTK window, the parent of the dialogs the
// services show (the print dialog, the file chooser); null outside a running application.
#pragma once

#include <gtk/gtk.h>

namespace zorv_mac::services {

inline GtkWindow* active_window() {
    GApplication* app = g_application_get_default();
    return app && GTK_IS_APPLICATION(app) ? gtk_application_get_active_window(GTK_APPLICATION(app)) : nullptr;
}

}
