// pasted: the clipboard's contents as the file paths an app's onPaste (or the chat
// composer) gets. Copied files give their paths; a pasted picture is written to a file in
// the private folder first: <private>/zorv-pasted/<id as 16 hex digits>/Pasted picture.<ext>.
// A second picture with the same id replaces the file, by writing a new file beside it
// (created exclusively, never through a link) and renaming it into place.
#pragma once

#include "core/private_folder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gui {
struct ClipboardEntry;
}

namespace zorv_ui::keys {

enum class PictureFormat : std::uint8_t { Png, Jpeg, Webp, Gif, Svg, Bmp, Tiff };

struct PastedText {
    std::string text;
};
struct PastedPicture {
    PictureFormat format = PictureFormat::Png;
    std::vector<unsigned char> bytes;
    std::uint64_t id = 0;
};
struct PastedFiles {
    std::vector<std::string> paths;
};
using ClipboardPiece = std::variant<PastedText, PastedPicture, PastedFiles>;

// The framework's clipboard entries in order; a picture's id is the FNV-1a hash of its
// bytes, since the framework gives none. Pictures of an unknown format are left out.
std::vector<ClipboardPiece> clipboard_pieces(std::vector<gui::ClipboardEntry> const& entries);

std::string_view extension(PictureFormat format);

// Writes the picture into the private folder; none when that fails (the picture is then
// left out of what is pasted).
std::optional<std::string> kept_picture(PastedPicture const& picture, zorv_core::private_folder::PrivateFolder const& folder);
std::vector<std::string> pasted_files(std::vector<ClipboardPiece> const& item, zorv_core::private_folder::PrivateFolder const& folder);
// pasted_files of the framework's clipboard, its pictures kept in this process's private
// folder (left out when there is none).
std::vector<std::string> pasted_files(std::vector<gui::ClipboardEntry> const& entries);

}
