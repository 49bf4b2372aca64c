/*
 * Sorts clipboard entries into text, pictures and files, then reduces them to a list of file
 * paths. A picture has no path of its own, so it is written to the private folder under a name
 * derived from its bytes, and that path takes its place in the list. Failures to store a picture
 * are dropped quietly: the remaining pieces are still pasted.
 */
#include "ui/keys/pasted.h"

#include "core/atomic_file.h"
#include "core/fnv.h"
#include "core/overloaded.h"
#include "gui/app.h"

#include <array>
#include <cstdio>

namespace zorv_ui::keys {

using zorv_core::Result;

namespace {

constexpr char const* picture_name = "Pasted picture";

// The match is exact and case-sensitive, and both spellings of JPEG and TIFF lead to one format
// each.
std::optional<PictureFormat> format_named(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, PictureFormat>, 9> names{{
        {"png", PictureFormat::Png}, {"jpeg", PictureFormat::Jpeg}, {"jpg", PictureFormat::Jpeg},
        {"webp", PictureFormat::Webp}, {"gif", PictureFormat::Gif}, {"svg", PictureFormat::Svg},
        {"bmp", PictureFormat::Bmp}, {"tiff", PictureFormat::Tiff}, {"tif", PictureFormat::Tiff},
    }};
    for (auto const& [n, f] : names)
        if (n == name)
            return f;
    return std::nullopt;
}

// Leading zeros keep the width fixed, so 255 gives "00000000000000ff"; the 17th byte holds the
// terminating zero.
std::string hex16(std::uint64_t id) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    return text;
}

// Each ZORV_TRY returns the error at once, so a path is given back only after the file has been
// written. Each folder is opened through the one before it, and the file is written through the
// last handle rather than by its full path.
Result<std::string> keep(PastedPicture const& picture, zorv_core::private_folder::PrivateFolder const& folder) {
    auto root = ZORV_TRY(zorv_core::private_folder::open_private(folder));
    auto pasted = ZORV_TRY(zorv_core::private_folder::open_subfolder(root, "zorv-pasted"));
    auto id = hex16(picture.id);
    auto own = ZORV_TRY(zorv_core::private_folder::open_subfolder(pasted, id));
    auto name = std::string(picture_name) + "." + std::string(extension(picture.format));
    // The new file is made beside the old one and renamed over it (rename replaces a link
    // itself, never what it points to).
    std::string_view bytes(reinterpret_cast<char const*>(picture.bytes.data()), picture.bytes.size());
    ZORV_TRY(zorv_core::atomic_file::write_in(own.get(), name, bytes, {.mode = 0600}));
    return (folder.path() / "zorv-pasted" / id / name).string();
}

}

// The list must follow the order of PictureFormat, because the enum value is the index: Jpeg is 1
// and gives "jpg".
std::string_view extension(PictureFormat format) {
    constexpr std::array<std::string_view, 7> extensions{"png", "jpg", "webp", "gif", "svg", "bmp", "tiff"};
    return extensions[static_cast<std::size_t>(format)];
}

std::vector<ClipboardPiece> clipboard_pieces(std::vector<gui::ClipboardEntry> const& entries) {
    std::vector<ClipboardPiece> pieces;
    for (auto const& e : entries) {
        // The picture format is tested first, then the paths; whatever has neither becomes text,
        // even when the text is empty. An entry with an unknown picture format is skipped whole.
        if (!e.picture_format.empty()) {
            auto format = format_named(e.picture_format);
            if (!format)
                continue;
            std::string_view bytes(reinterpret_cast<char const*>(e.picture.data()), e.picture.size());
            // The reference points into the vector and is used only before the next emplace_back,
            // which may move the elements.
            auto& picture = std::get<PastedPicture>(pieces.emplace_back(std::in_place_type<PastedPicture>));
            picture.format = *format;
            picture.bytes = e.picture;
            // The same bytes always give the same id, so pasting one picture twice in the same
            // format reuses one file instead of piling up copies.
            picture.id = zorv_core::fnv::fnv1a_64(bytes);
        } else if (!e.paths.empty()) {
            std::get<PastedFiles>(pieces.emplace_back(std::in_place_type<PastedFiles>)).paths = e.paths;
        } else {
            std::get<PastedText>(pieces.emplace_back(std::in_place_type<PastedText>)).text = e.text;
        }
    }
    return pieces;
}

std::optional<std::string> kept_picture(PastedPicture const& picture, zorv_core::private_folder::PrivateFolder const& folder) {
    auto kept = keep(picture, folder);
    if (!kept)
        return std::nullopt;
    return *kept;
}

// Paths keep the order of the clipboard; text adds nothing, and one files piece may add several
// paths.
std::vector<std::string> pasted_files(std::vector<ClipboardPiece> const& item, zorv_core::private_folder::PrivateFolder const& folder) {
    std::vector<std::string> paths;
    for (auto const& piece : item)
        std::visit(zorv_core::Overloaded{
                       [](PastedText const&) {},
                       [&](PastedPicture const& p) {
                           if (auto path = kept_picture(p, folder))
                               paths.push_back(*path);
                       },
                       [&](PastedFiles const& f) { paths.insert(paths.end(), f.paths.begin(), f.paths.end()); },
                   },
                   piece);
    return paths;
}

std::vector<std::string> pasted_files(std::vector<gui::ClipboardEntry> const& entries) {
    auto const pieces = clipboard_pieces(entries);
    auto folder = zorv_core::private_folder::private_folder(zorv_core::private_folder::FolderEnvironment::of_process());
    if (folder)
        return pasted_files(pieces, *folder);
    // Without a private folder there is nowhere to put pictures, but copied files already have
    // paths and are still given.
    std::vector<std::string> paths;
    for (auto const& piece : pieces)
        if (auto const* files = std::get_if<PastedFiles>(&piece))
            paths.insert(paths.end(), files->paths.begin(), files->paths.end());
    return paths;
}

}
