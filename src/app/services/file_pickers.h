// file_pickers: the desktop's file chooser (GtkFileChooserNative, so the portal's chooser
// when there is one) for adding files and for choosing the folder an export goes to. The
// chooser is modal to the application's active window; the answer comes on the main
// context once the person has chosen.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::services {

// The paths chosen, or nothing when the person cancelled or the chooser failed.
using Picked = std::function<void(std::optional<std::vector<std::filesystem::path>>)>;

// Files only (no folders), one or `several`, confirmed with "Add". Started on the main
// thread of a running interface; elsewhere nothing at once.
void pick_files(bool several, Picked done);
// One folder, confirmed with "Export Here", as a list of one.
void pick_export_folder(Picked done);
// Where to save a file, confirmed with "Save", opening in `folder` with the name suggested;
// the chosen path as a list of one.
void pick_save_path(std::filesystem::path folder, std::string suggested, Picked done);

// The person's Downloads folder (the desktop's own, then "Downloads" in HOME) when it is
// a folder; else this program's private temporary folder, made as needed (the system's
// temporary folder only when that can't be made).
std::filesystem::path downloads_folder();
// The same choice over what the desktop names: its Downloads folder, HOME, and the private
// folder, asked for only when neither of the first two is a folder.
std::filesystem::path downloads_folder_of(std::optional<std::filesystem::path> const& desktop, std::optional<std::string> const& home,
                                          std::function<std::filesystem::path()> const& private_temporary);

}
