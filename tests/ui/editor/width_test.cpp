// Display widths of the shared Unicode wrapper against Unicode's own files and python3's
// wcwidth, as table padding counts them.
#include "ui/text/width.h"

#include "core/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

using zorv_ui::text::cell_width;

// "0000..001F;N  # Cc ..." lines: each code point with its value and its general category.
struct Property {
    std::string value;
    std::string category;
};

// Spreads each range into one entry per code point. A file that cannot be opened gives an empty
// map, not an error, which is why the caller checks the sizes first.
std::map<char32_t, Property> read_ranges(std::string const& path, std::string const& only_value = {}) {
    std::ifstream in(path);
    std::map<char32_t, Property> out;
    std::string line;
    while (std::getline(in, line)) {
        auto const hash = line.find('#');
        auto body = line.substr(0, hash);
        auto const semi = body.find(';');
        // Comment and blank lines have no semicolon before the hash and are skipped here, so the
        // code below can rely on both fields.
        if (semi == std::string::npos)
            continue;
        auto range = body.substr(0, semi);
        auto value = body.substr(semi + 1);
        // Only the value is trimmed, as it is compared whole; spaces after the range do no harm
        // because stoul stops at the first character that is not a hex digit.
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        if (!only_value.empty() && value != only_value)
            continue;
        // The two letters after "# " are the general category in the East Asian Width file. For
        // the emoji file only the code points are used, not this field.
        auto category = hash == std::string::npos ? std::string() : line.substr(hash + 2, 2);
        auto const dots = range.find("..");
        // "0000..001F" gives 0 to 0x1F; a line with a single code point has no dots and is a range
        // of one.
        auto const first = std::stoul(range.substr(0, dots), nullptr, 16);
        auto const last = dots == std::string::npos ? first : std::stoul(range.substr(dots + 2), nullptr, 16);
        for (auto c = first; c <= last; ++c)
            out[static_cast<char32_t>(c)] = {value, category};
    }
    return out;
}

bool draws_nothing(std::string const& category) {
    return category == "Mn" || category == "Me" || category == "Cf" || category == "Zl" || category == "Zp";
}

TEST(EditorWidth, FollowsEastAsianWidthAndEmojiPresentation) {
    auto const widths = read_ranges("/usr/share/unicode/EastAsianWidth.txt");
    auto const emoji = read_ranges("/usr/share/unicode/emoji/emoji-data.txt", "Emoji_Presentation");
    ASSERT_GT(widths.size(), 100000u) << "the unicode-data package gives EastAsianWidth.txt";
    ASSERT_GT(emoji.size(), 1000u);
    std::size_t failures = 0;
    for (auto const& [c, p] : widths) {
        if (p.category == "Cc" || p.category == "Cs" || p.category == "Cn")
            continue;
        // Regional indicators have emoji presentation, but a single one is expected to take one
        // cell.
        bool const regional = c >= 0x1F1E6 && c <= 0x1F1FF;
        int expected = 1;
        // Tested before the wide values, because some combining marks are also listed as W and
        // must still count as nothing.
        if (draws_nothing(p.category))
            expected = 0;
        else if (!regional && (p.value == "W" || p.value == "F" || emoji.count(c)))
            expected = 2;
        // Each mismatch is counted, but only the first ten are printed.
        if (cell_width(c) != expected && ++failures <= 10)
            ADD_FAILURE() << std::hex << static_cast<unsigned>(c) << " " << p.value << " " << p.category;
    }
    EXPECT_EQ(failures, 0u);
    // Two cells for "中", one for "a", none for its accent and two for the face make 5.
    EXPECT_EQ(zorv_ui::text::display_width("中a\xCC\x81🙂"), 5u);
}

// wcwidth as python3 has it (its Unicode 15.0 tables, the version of ICU's data here).
// Listed exclusion: format characters (general category Cf), which draw nothing in a
// table but which wcwidth gives one cell as terminals print some of them.
TEST(EditorWidth, AgreesWithPythonWcwidth) {
    // The shell takes the script inside double quotes, so the Python code may use single quotes
    // only.
    auto const script = std::string(ZORV_PYTHON3) +
                        " -c \"import wcwidth,unicodedata as u\n"
                        "for c in range(0x20, 0x32000):\n"
                        "  ch = chr(c)\n"
                        "  if 0xD800 <= c <= 0xDFFF or u.category(ch) in ('Cf', 'Cn', 'Co'): continue\n"
                        "  w = wcwidth.wcwidth(ch, unicode_version='15.0.0')\n"
                        "  if w >= 0: print('%x %d' % (c, w))\"";
    // The deleter closes the pipe on each way out of the test. A successful popen shows only that
    // the shell started; a missing Python or module appears as too few lines compared.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(script.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    unsigned c = 0;
    int w = 0;
    std::size_t compared = 0;
    std::size_t failures = 0;
    // Stops at the end of the output or at the first line that is not a hex code point and a
    // width.
    while (std::fscanf(pipe.get(), "%x %d", &c, &w) == 2) {
        ++compared;
        if (cell_width(static_cast<char32_t>(c)) != w && ++failures <= 10)
            ADD_FAILURE() << std::hex << c << " wcwidth " << w;
    }
    EXPECT_GT(compared, 140000u) << "python3-wcwidth gives the widths";
    EXPECT_EQ(failures, 0u);
}

}
