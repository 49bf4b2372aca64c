/*
 * Hands each dialog request on to the desktop's file pickers, moving the arguments along. A chosen
 * path comes back through `done`, not as a return value; the folder for saving is returned
 * directly.
 */
#include "app/dataflows/dialogs.h"

#include "app/services/file_pickers.h"

#include <utility>

namespace zorv_mac::dataflows {

void DesktopDialogs::open_file(Chosen done) { services::pick_files(false, std::move(done)); }

void DesktopDialogs::export_folder(Chosen done) { services::pick_export_folder(std::move(done)); }

void DesktopDialogs::save_file(std::filesystem::path folder, std::string suggested, Chosen done) {
    services::pick_save_path(std::move(folder), std::move(suggested), std::move(done));
}

std::filesystem::path DesktopDialogs::saving_folder() { return services::downloads_folder(); }

}
