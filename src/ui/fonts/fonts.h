// fonts: the program's eight faces of Geist and Geist Mono (font version 1.900), handed
// to the text system once at start so the theme's default families always resolve.
//
// Pango and fontconfig cannot add a face from bytes, so the faces are files: those of the
// pinned npm package `geist`, added through the window host's registrar (fontconfig's
// application fonts in the GTK host) in one call, in the order of faces().
#pragma once

#include "core/result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace gui {
class App;
}

namespace zorv_ui::fonts {

struct Face {
    std::string_view family;  // the typographic family
    std::string_view style;
    int weight = 400;
    bool italic = false;
    std::string_view file;  // under the package's font folder
};

// Geist Regular, Italic, Medium, SemiBold, Bold; Geist Mono Regular, Medium, SemiBold.
std::span<Face const> faces();

// A global of the App: where the face files are and how the text system takes them. The
// host installs `add_files` (gui::register_font_files) before start-up; without one (the headless host, whose text
// system has its own metrics) there is nothing to register.
// The font folder of a copy installed with `executable` in its bin/: lib/tallowin/fonts
// beside bin/, when it holds the faces; else nothing.
std::optional<std::filesystem::path> installed_folder(std::filesystem::path const& executable);
// The font folder: the installed one of this program when it has one, else the package's
// folder as unpacked for this build.
std::filesystem::path default_folder();

struct Registrar {
    std::filesystem::path folder = default_folder();
    std::function<zorv_core::Result<void>(std::vector<std::filesystem::path> const& files)> add_files;
};

// The eight files under `folder` in the order of faces(), each checked to exist.
zorv_core::Result<std::vector<std::filesystem::path>> face_files(std::filesystem::path const& folder);

// The eight files in order, checked to exist, handed over in one call; the text system's
// failure is given back as it is.
zorv_core::Result<void> register_fonts(gui::App& app);

}
