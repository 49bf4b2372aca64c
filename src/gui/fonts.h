// fonts: the font files the program ships, added to fontconfig at start.
//
// Pango finds fonts through fontconfig, which cannot take a font from memory: the faces
// ship as files and are added by path. register_font_files() adds them to the process's
// fontconfig configuration, beside the system's fonts (Japanese and emoji fall back to
// the installed Noto faces). use_only_font_files() replaces that configuration with one
// that holds nothing but the given files, so that tests shape with the same faces and
// widths on every machine. Either call makes Pango shapers built before it see the new
// set on their next line.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gui {

// Every file or none: a file fontconfig cannot read fails the whole call, naming it.
zorv_core::Result<void> register_font_files(std::vector<std::filesystem::path> const& paths);
zorv_core::Result<void> use_only_font_files(std::vector<std::filesystem::path> const& paths);

// Rises with every change of the font set; shapers compare it to know when to reload.
std::uint64_t font_generation();

// Whether fontconfig's current set holds a face of exactly this family.
bool has_font_family(std::string const& family);

}
