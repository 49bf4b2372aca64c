/*
 * Restricts the tests to a fixed list of font files and keeps the outcome for the whole process.
 * The Geist faces are listed unchecked; the system's faces are added only where they exist.
 */
#include "test_fonts.h"

#include "gui/fonts.h"

#include <gtest/gtest.h>

namespace gui::test_fonts {

namespace {
std::filesystem::path const noto_cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
std::filesystem::path const noto_emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
std::filesystem::path const thai = "/usr/share/fonts/truetype/tlwg/Loma.ttf";
}

std::filesystem::path geist_file(char const* name) { return std::filesystem::path(ZORV_GEIST_FONTS) / name; }

// Looks for the file only; it does not tell whether use_test_fonts has run or succeeded.
bool has_emoji_font() { return std::filesystem::exists(noto_emoji); }

bool use_test_fonts() {
    // The static's initialiser runs once, so a failure is kept too: later calls return false
    // without reporting it again.
    static bool const installed = [] {
        std::vector<std::filesystem::path> files;
        for (auto name : {"geist-sans/Geist-Regular.ttf", "geist-sans/Geist-Medium.ttf", "geist-sans/Geist-SemiBold.ttf",
                          "geist-sans/Geist-Bold.ttf", "geist-sans/Geist-Italic.ttf", "geist-mono/GeistMono-Regular.ttf"})
            files.push_back(geist_file(name));
        for (auto const& extra : {noto_cjk, noto_emoji, thai})
            if (std::filesystem::exists(extra))
                files.push_back(extra);
        auto done = use_only_font_files(files);
        if (!done)
            ADD_FAILURE() << done.error().to_string();
        return done.has_value();
    }();
    return installed;
}

}
