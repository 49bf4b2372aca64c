/*
 * Fills the record of this computer's services and gives two file helpers over GLib and GIO.
 * gather() reads the facts at once but stores the rest as functions and shared handles, so later
 * calls go directly to the service behind each. The helpers turn GError failures into Results,
 * copying the text before the error is freed.
 */
#include "app/services/this_computer.h"

#include "app/services/browser_sign_in.h"
#include "app/services/desktop_notices.h"
#include "app/services/gst_capture.h"
#include "app/services/gst_media.h"
#include "app/services/secret_service.h"
#include "app/services/vips_pictures.h"
#include "app/services/weasy_paper.h"

#include <gio/gio.h>

namespace zorv_mac::services {

Mac Mac::gather() {
    Mac computer;
    computer.facts = mac::read_facts();
    computer.session_start = agents::session_start;
    computer.detect_agents = agents::detect_agents;
    // Stored, not called: nothing is moved until the layers above use it.
    computer.trash = move_to_trash;
    computer.pick_files = services::pick_files;
    computer.pick_export_folder = services::pick_export_folder;
    computer.pick_save_path = services::pick_save_path;
    computer.web_sign_in = sign_in_on_the_web;
    computer.media = gst_media();
    computer.capture = gst_capture();
    computer.notices = desktop_notices();
    computer.pictures = vips_pictures();
    computer.paper = weasy_paper();
    // Two stores under different names, so the same account in each is a separate item, and each
    // makes its own check for a keyring.
    computer.cloud_secrets = secret_service(std::string(secrets::cloud_service));
    computer.mcp_secrets = secret_service(std::string(secrets::mcp_service));
    computer.updates = updates::fixed_copy_updates();
    return computer;
}

zorv_core::Result<void> move_to_trash(std::filesystem::path const& path) {
    // Making the GFile touches no disk and cannot fail; a missing file shows up only in the trash
    // call.
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    gboolean const moved = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (moved)
        return {};
    std::string reason = error && error->message ? error->message : "no reason given";
    if (error)
        g_error_free(error);
    return zorv_core::make_unexpected(zorv_core::Error::failed(std::move(reason)).context("move " + path.string() + " to the Trash"));
}

zorv_core::Result<std::string> file_url(std::filesystem::path const& path) {
    GError* error = nullptr;
    // Needs an absolute path and escapes it, so a space becomes %20.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
        std::string why = error ? error->message : path.string();
        g_clear_error(&error);
        return zorv_core::make_unexpected(zorv_core::Error::failed(std::move(why)));
    }
    // Copied because the GLib string must be released with g_free.
    std::string url(uri);
    g_free(uri);
    return url;
}

}
