/*
 * Checks the paths of a turn's source files and makes a diagnostic for each one that can't be
 * stored, so the caller gets all the bad paths at once, or an empty list.
 */
#include "check/turn.h"
#include "check/turn/messages.h"
#include "check/wording.h"
#include "core/protocol/app_folder.h"

namespace zorv_check::turn {

bool is_storable_path(std::string_view path) {
    for (char c : path) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as below
        // 0x20; the cast lets the two bytes of "é" pass this loop.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return zorv_core::protocol::is_folder_path(path);
}

std::vector<Diagnostic> path_problems(std::string const& folder, std::map<std::string, std::string> const& sources) {
    std::vector<Diagnostic> out;
    for (auto const& [path, bytes] : sources) {
        if (is_storable_path(path))
            continue;
        // The path is shown with its control characters as "?", so the message stays one line.
        std::string shown;
        for (char c : path) {
            auto byte = static_cast<unsigned char>(c);
            shown += byte < 0x20 || byte == 0x7F ? '?' : c;
        }
        out.push_back(Diagnostic::in_file(folder, wording::filled(bad_path, {{"path", shown}, {"folder", folder}})));
    }
    return out;
}

}
