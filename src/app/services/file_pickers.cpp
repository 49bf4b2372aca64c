/*
 * Shows a native GTK chooser and hands the chosen local paths to a callback, and separately finds
 * a folder for downloads. The three public pickers differ only in the arguments they give `pick`,
 * which sets the dialog up, shows it and returns without waiting. The callback then lives on the
 * heap until `on_response` runs it and frees it together with the dialog. The downloads lookup
 * touches no dialog: it gathers candidates from the system and leaves the choice to a function
 * that takes them as arguments.
 */
#include "app/services/file_pickers.h"

#include "app/services/active_window.h"
#include "app/services/main_thread.h"

#include "core/private_folder.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace zorv_mac::services {

namespace {

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
    auto* done = static_cast<Picked*>(data);
    std::optional<std::vector<std::filesystem::path>> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        // The list and each item taken from it are references owned here, so both are released
        // below.
        GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
        chosen.emplace();
        for (guint i = 0, n = g_list_model_get_n_items(files); i < n; ++i) {
            auto* file = static_cast<GFile*>(g_list_model_get_item(files, i));
            if (char* path = g_file_get_path(file)) {  // files with no local path are left out
                chosen->emplace_back(path);
                g_free(path);
            }
            g_object_unref(file);
        }
        g_object_unref(files);
        // An accepted choice that left no local path counts as nothing, so a callback given a list
        // can rely on at least one entry.
        if (chosen->empty())
            chosen.reset();
    }
    // Drops the reference `pick` took when it made the dialog; nothing else here holds it.
    g_object_unref(dialog);
    (*done)(std::move(chosen));
    delete done;
}

// `folder` and `suggested` are read only before this returns, so pointers to a caller's own
// parameters are enough.
void pick(char const* title, GtkFileChooserAction action, char const* accept, bool several, Picked done,
          std::filesystem::path const* folder = nullptr, std::string const* suggested = nullptr) {
    // Here the callback runs before `pick` returns, on the calling thread; otherwise it runs
    // later, from the response signal.
    if (!on_main_thread() || !gtk_is_initialized()) {
        done(std::nullopt);
        return;
    }
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title, active_window(), action, accept, "Cancel");
    // GTK does not allow multiple selection in save mode, so the property is left alone there.
    if (action != GTK_FILE_CHOOSER_ACTION_SAVE)
        gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), several);
    if (folder && !folder->empty()) {
        GFile* start = g_file_new_for_path(folder->c_str());
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start, nullptr);  // a folder gone is no failure
        g_object_unref(start);
    }
    if (suggested)
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggested->c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), new Picked(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}

void pick_files(bool several, Picked done) {
    pick("Add Files", GTK_FILE_CHOOSER_ACTION_OPEN, "Add", several, std::move(done));
}

void pick_export_folder(Picked done) {
    pick("Export Here", GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Export Here", false, std::move(done));
}

void pick_save_path(std::filesystem::path folder, std::string suggested, Picked done) {
    pick("Save", GTK_FILE_CHOOSER_ACTION_SAVE, "Save", false, std::move(done), &folder, &suggested);
}

// With `desktop` naming a missing folder and `home` "/home/u", the answer is "/home/u/Downloads"
// if that is a folder, else whatever `private_temporary` returns. The error code keeps a failed
// check from throwing; it just counts as no folder.
std::filesystem::path downloads_folder_of(std::optional<std::filesystem::path> const& desktop, std::optional<std::string> const& home,
                                          std::function<std::filesystem::path()> const& private_temporary) {
    std::error_code ec;
    if (desktop && !desktop->empty() && std::filesystem::is_directory(*desktop, ec))
        return *desktop;
    if (home && !home->empty()) {
        auto inside = std::filesystem::path(*home) / "Downloads";
        if (std::filesystem::is_directory(inside, ec))
            return inside;
    }
    return private_temporary();
}

std::filesystem::path downloads_folder() {
    std::optional<std::filesystem::path> desktop;
    // GLib owns this string and may return null; the assignment copies it.
    if (char const* named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))
        desktop = named;
    std::optional<std::string> home;
    if (char const* named = std::getenv("HOME"))
        home = named;
    return downloads_folder_of(desktop, home, [] {
        // Made (or checked) as this user's own, mode 0700, not a link.
        namespace pf = zorv_core::private_folder;
        // The path is used only if the folder can also be opened as private; otherwise control
        // falls through to the system's temporary folder.
        if (auto folder = pf::private_folder(pf::FolderEnvironment::of_process()); folder && pf::open_private(*folder))
            return folder->path();
        std::error_code ec;
        auto temporary = std::filesystem::temp_directory_path(ec);
        return ec ? std::filesystem::path("/tmp") : temporary;
    });
}

}
