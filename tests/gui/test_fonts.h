// test_fonts: the font set the Pango tests shape with: the shipped Geist faces, and the
// Noto faces Japanese and emoji fall back to and a Thai face (when the machine has them), and nothing
// else, so widths are the same everywhere.
#pragma once

#include <filesystem>
#include <vector>

namespace gui::test_fonts {

std::filesystem::path geist_file(char const* name);  // "geist-sans/Geist-Regular.ttf"
// Installs the set once per process; false when it could not.
bool use_test_fonts();
bool has_emoji_font();

}
