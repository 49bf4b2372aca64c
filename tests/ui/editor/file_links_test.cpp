// File links written into Markdown and read back.
#include "ui/editor/markdown/present.h"
#include "ui/editor/picture/file_links.h"

#include <gtest/gtest.h>

namespace {

namespace picture = zorv_ui::editor::picture;
using zorv_core::files::FileCopy;
using zorv_core::files::FileRef;
using zorv_core::files::Hash;

// Builds a hash of 64 equal digits. The parse result is dereferenced unchecked, so c has to be a
// lower-case hex digit.
Hash hash(char c) { return *Hash::from_str(std::string(64, c)); }

// Sets every field, so that the writer has to emit every parameter.
FileRef full() {
    return FileRef{hash('a'), "pic.svg", "image/svg+xml", 120, 30, 40, FileCopy{hash('b'), 9}, FileCopy{hash('c'), 3}};
}

TEST(EditorFileLinks, WritesThePictureForm) {
    auto const a = std::string(64, 'a');
    EXPECT_EQ(picture::file_markdown(full()), "![pic\\.svg](zorv-file:" + a + "?type=image%2Fsvg%2Bxml&size=120&width=30&height=40&display=" +
                                                  std::string(64, 'b') + ".9&thumbnail=" + std::string(64, 'c') + ".3)");
    // Width and height are written as a pair: with the height gone, the width is left out as well
    // and reads back as absent.
    auto half = full();
    half.height.reset();
    auto const written = picture::file_markdown(half);
    EXPECT_EQ(written.find("width"), std::string::npos);
    // Cuts the target out of "![name](target)": the start skips the two characters of "](", and
    // the 3 takes off those two and the closing parenthesis.
    auto const target = written.substr(written.find("](") + 2, written.size() - written.find("](") - 3);
    EXPECT_EQ(picture::file_of(target, "n")->width, std::nullopt);
}

TEST(EditorFileLinks, ReadsTargetsWithFallbacks) {
    auto const a = "zorv-file:" + std::string(64, 'a');
    // With no parameters the name comes from the second argument, the type is empty and the size
    // is 0.
    EXPECT_EQ(picture::file_of(a, "x"), (FileRef{hash('a'), "x", "", 0, {}, {}, {}, {}}));
    EXPECT_FALSE(picture::file_of("zorv-file:?type=x", "x"));
    // The scheme is matched by exact case, as are the digits of the hash below.
    EXPECT_FALSE(picture::file_of("ZORV-FILE:" + std::string(64, 'a'), "x"));
    // Only the checked hash form names a kept file.
    EXPECT_FALSE(picture::file_of("zorv-file:..%2Fetc", "x"));
    EXPECT_FALSE(picture::file_of("zorv-file:" + std::string(64, 'A'), "x"));
    // A malformed parameter is dropped on its own and the link still reads. "12x" falls back to
    // size 0, "-3" gives no width and "+7" reads as 7. A copy needs exactly a hash, a dot and a
    // size, so the display without a size and the thumbnail with two are both absent.
    auto const r = picture::file_of(a + "?size=12x&width=-3&height=+7&display=" + std::string(64, 'b') + "&thumbnail=" +
                                        std::string(64, 'c') + ".1.2",
                                    "x");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size, 0u);
    EXPECT_EQ(r->width, std::nullopt);
    EXPECT_EQ(r->height, 7u);
    EXPECT_EQ(r->display, std::nullopt);
    EXPECT_EQ(r->thumbnail, std::nullopt);
}

// What the writer gives, read as a picture by the presentation, names the same reference.
TEST(EditorFileLinks, RoundTripsThroughThePresentation) {
    // These names hold characters that Markdown would read as emphasis, links, code, entities or
    // tags, so they come back intact only if the writer escapes them.
    for (auto name : {"_draft_.png", "a [b] \\c.png", "`x` &amp; <b>.png", "two\nlines.png"}) {
        auto f = full();
        f.name = name;
        auto const shown = zorv_ui::editor::markdown::present_writing(picture::file_markdown(f));
        ASSERT_EQ(shown.blocks.size(), 1u);
        auto const* p = std::get_if<zorv_ui::editor::view::Picture>(&shown.blocks[0].kind);
        ASSERT_TRUE(p) << name;
        auto back = picture::file_of(p->target, p->alt);
        ASSERT_TRUE(back);
        // A line break in a name is the one thing not kept: it comes back as a space.
        auto expected = f;
        if (expected.name == std::string("two\nlines.png"))
            expected.name = "two lines.png";
        EXPECT_EQ(*back, expected) << name;
    }
}

}
