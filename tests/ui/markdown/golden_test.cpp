// The view's look on real glyphs, light and dark, against golden images: a document with
// every block kind, and one with CJK text, emoji and an inline code span wrapped over two
// lines. ZORV_UPDATE_GOLDEN=1 writes the images instead of comparing.
#include "ui/markdown/view.h"

#include "ui/theme/themed.h"

#include "fixtures/folder.h"
#include "fixtures/golden_png.h"
#include "fixtures/program_fonts.h"
#include "gui/headless/host.h"
#include "gui/pango_shaper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

namespace markdown = zorv_ui::markdown;

// The blank lines between the quotes matter: an alert's marker has to stand on the first line of
// its own quote, and adjacent quotes without a blank line would run together into one.
constexpr char const* every_block =
    "# Heading one\n"
    "## Heading two\n"
    "A paragraph with **strong**, *emphasis*, ~~strike~~, <ins>underline</ins>, `code`, "
    "a [link](https://example.org), a [page](page:home) chip, H<sub>2</sub>O, x<sup>2</sup> and a note[^1].\n"
    "\n"
    "- bullet\n"
    "- [x] done\n"
    "- [ ] open\n"
    "\n"
    "3. three\n"
    "4. four\n"
    "\n"
    "> A quotation.\n"
    "\n"
    "> [!NOTE]\n> A note.\n\n> [!TIP]\n> A tip.\n\n> [!IMPORTANT]\n> Important.\n\n"
    "> [!WARNING]\n> A warning.\n\n> [!CAUTION]\n> Caution.\n"
    "\n"
    "```ts\nconst answer = 42;\n\tindented();\n```\n"
    "\n"
    "| Left | Centre | Right |\n|:--|:-:|--:|\n| a | b | c |\n| longer cell | x | 1 |\n"
    "\n"
    "---\n"
    "\n"
    "![a picture](missing.png)\n"
    "\n"
    "[^1]: The note.\n";

// The strong text is wrapped in CJK brackets, a spot where the parser alone leaves the asterisks,
// and the second sentence breaks between two CJK characters, which joins them without a space.
constexpr char const* scripts =
    "日本語の文章です。これは**「重要」**です。\n"
    "改行が\n入ります。\n"
    "\n"
    ":tada: :rocket: :+1: emoji, and a code span that wraps: `some_long_identifier another_identifier`.\n";

void expect_golden(gui::headless::TestWindow const& window, std::string const& name) {
    zorv_fixtures::expect_golden_png(window.raster(), "ui/markdown/" + name);
}

TEST(MarkdownGolden, LightAndDarkMatchTheirImages) {
    // Ends the test before any image is compared, or written in update mode, with other fonts than
    // the program's.
    ASSERT_TRUE(zorv_fixtures::register_program_fonts());
    struct Page {
        char const* text;
        char const* name;
        gui::Size size;
    };
    // The second page is only 300 wide so that its code span has to wrap.
    Page const pages[] = {{every_block, "blocks", {520, 1100}}, {scripts, "scripts", {300, 220}}};
    for (auto const& page : pages)
        for (bool dark : {false, true}) {
            SCOPED_TRACE(std::string(page.name) + (dark ? " dark" : " light"));
            // Each of the four combinations gets its own host and shaper, so nothing drawn for one
            // theme carries over into the next image.
            gui::headless::Host host(std::make_shared<gui::PangoShaper>());
            // The callback holds the page and the dark flag by reference; both live until the end
            // of this loop pass, after the window has been drawn and compared.
            auto window = host.open(page.size, [&](gui::Window& w, gui::App& app) {
                auto theme = dark ? zorv_ui::theme::Theme::built_in_dark() : zorv_ui::theme::Theme::built_in_light();
                // Radii and text scale are pinned to fixed values, so the images depend on the
                // built-in colours and not on settings for these two.
                theme.radii = zorv_ui::theme::fixed_radii;
                theme.text_scale = zorv_ui::theme::fixed_text_scale;
                return zorv_ui::theme::themed(app, theme, [&] {
                    // Without flex_shrink_none the column could squeeze a document taller than the
                    // window instead of leaving it at its natural height.
                    return gui::Element(gui::div().size_full().flex_col().p(12).bg(theme.panel).child(
                        markdown::Markdown("md", page.text).render(w, app).flex_shrink_none()));
                });
            });
            // Pending work has to finish before the raster is taken.
            window->run_until_idle();
            expect_golden(*window, std::string(page.name) + (dark ? "_dark.png" : "_light.png"));
        }
}

}
