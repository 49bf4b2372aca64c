/*
 * Locates the font files the program ships with and hands them to the text system. default_folder
 * picks where they live and supplies the default folder of Registrar; register_fonts turns that
 * folder into checked paths through face_files and passes them to the add_files callback. One
 * table decides which files are looked for and in what order.
 */
#include "ui/fonts/fonts.h"

#include "gui/app.h"

#include <array>

namespace zorv_ui::fonts {

namespace {

constexpr std::array<Face, 8> all_faces{{
    {"Geist", "Regular", 400, false, "geist-sans/Geist-Regular.ttf"},
    {"Geist", "Italic", 400, true, "geist-sans/Geist-Italic.ttf"},
    {"Geist", "Medium", 500, false, "geist-sans/Geist-Medium.ttf"},
    {"Geist", "SemiBold", 600, false, "geist-sans/Geist-SemiBold.ttf"},
    {"Geist", "Bold", 700, false, "geist-sans/Geist-Bold.ttf"},
    {"Geist Mono", "Regular", 400, false, "geist-mono/GeistMono-Regular.ttf"},
    {"Geist Mono", "Medium", 500, false, "geist-mono/GeistMono-Medium.ttf"},
    {"Geist Mono", "SemiBold", 600, false, "geist-mono/GeistMono-SemiBold.ttf"},
}};

}

std::span<Face const> faces() { return all_faces; }

std::optional<std::filesystem::path> installed_folder(std::filesystem::path const& executable) {
    // Going up two parents drops the program's name and its bin/: /opt/t/bin/app leads to
    // /opt/t/lib/tallowin/fonts. A single absent face rejects the whole folder, so default_folder
    // falls back instead of using a partial install.
    auto folder = executable.parent_path().parent_path() / "lib" / "tallowin" / "fonts";
    std::error_code ec;
    for (auto const& face : all_faces)
        if (!std::filesystem::is_regular_file(folder / face.file, ec))
            return std::nullopt;
    return folder;
}

std::filesystem::path default_folder() {
    std::error_code ec;
    auto const executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        if (auto installed = installed_folder(executable))
            return *installed;
    return ZORV_GEIST_FONTS;
}

zorv_core::Result<std::vector<std::filesystem::path>> face_files(std::filesystem::path const& folder) {
    std::vector<std::filesystem::path> files;
    for (auto const& face : all_faces) {
        auto path = folder / face.file;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return tl::make_unexpected(zorv_core::Error::failed("the font file " + path.string() + " is missing"));
        files.push_back(std::move(path));
    }
    return files;
}

zorv_core::Result<void> register_fonts(gui::App& app) {
    auto const& registrar = app.global<Registrar>();
    // Having no callback counts as success, and the files are then not checked at all.
    if (!registrar.add_files)
        return {};
    auto files = ZORV_TRY(face_files(registrar.folder));
    return registrar.add_files(files).map_error(zorv_core::with_context("register the Geist fonts"));
}

}
