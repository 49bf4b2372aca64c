// A note written in Markdown printed end to end: the Markdown helper's printing page laid
// out by WeasyPrint into a saved PDF, read back with poppler-utils.
#include "app/paper.h"
#include "app/services/weasy_paper.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zorv_mac::services {
namespace {

// Each test gets a fresh fixture, and with it a folder of its own, so PDF names need to differ
// only within one test.
class MarkdownPrintTest : public ::testing::Test {
protected:
    // A skip in `SetUp` keeps the test's body from running, so a computer without these tools
    // reports skipped tests, not failed ones.
    void SetUp() override {
        if (!zorv_test::have_tool("weasyprint") || !zorv_test::have_tool("pdftotext") || !zorv_test::have_tool("pdffonts"))
            GTEST_SKIP() << "WeasyPrint and poppler-utils lay out and read the pages (scripts/setup installs them)";
    }
    // Prints the note to `name` in the test's folder and gives back the PDF's text as `pdftotext`
    // reads it. The path stays in `last` for a test that has to look at the PDF itself.
    std::string saved(std::optional<std::string> title, std::string_view markdown, std::string const& name) {
        auto const path = folder.path / name;
        auto const done = paper->pdf(paper::markdown_page(std::move(title), markdown), path);
        EXPECT_TRUE(done) << (done ? "" : done.error().to_string());
        last = path;
        // The closing `-` sends the text to standard output. The quotes keep blanks in the path
        // together, but not a single quote.
        return zorv_test::command_output("pdftotext '" + path.string() + "' -");
    }
    zorv_test::TempRoot folder{"markdown-print"};
    std::shared_ptr<paper::Paper> paper = weasy_paper();
    std::filesystem::path last;
};

TEST_F(MarkdownPrintTest, TheTitleAndEveryKindOfTextReachThePdf) {
    // `<fuel>` must be escaped on its way through HTML, or it would vanish as an unknown tag. Some
    // words are looked for in their printed form: `[!WARNING]` as "Warning", `:tada:` as U+1F389.
    auto const words = saved("Trip plan",
                             "Leave on **Friday** at 9, see [the map](https://example.org/map).\n\n"
                             "## Packing\n\n- [x] tent\n- [ ] stove & <fuel>\n\n"
                             "> [!WARNING]\n> No fires after dark.\n\n"
                             "| Day | Camp |\n|---|---|\n| 1 | Lake |\n\n"
                             "```\nroute = \"north\"\n```\n\n"
                             "Bring water[^w] :tada:\n\n[^w]: Two litres each.\n",
                             "trip.pdf");
    for (auto const* word : {"Trip plan", "Friday", "the map", "Packing", "tent", "stove & <fuel>", "Warning",
                             "No fires after dark.", "Lake", "route = \"north\"", "Two litres each.", "\U0001F389"})
        EXPECT_NE(words.find(word), std::string::npos) << word << " in\n" << words;
    // A missing title fails here as well, since `npos` is larger than any position.
    EXPECT_LT(words.find("Trip plan"), words.find("Friday")) << "the title heads the page";
}

TEST_F(MarkdownPrintTest, ATextWithItsOwnHeadingIsNotTitledTwice) {
    // The heading equals the title and has two blanks before it, which must not hide it from the
    // check for an own heading.
    auto const words = saved("Shopping", "  # Shopping\n\nMilk and bread.\n", "own.pdf");
    auto const first = words.find("Shopping");
    ASSERT_NE(first, std::string::npos) << words;
    EXPECT_EQ(words.find("Shopping", first + 1), std::string::npos) << words;
    EXPECT_NE(words.find("Milk and bread."), std::string::npos) << words;
}

// Leading blanks decide only the title: a note opening with indented code prints it as
// code, in the page's monospace face.
TEST_F(MarkdownPrintTest, ANoteOpeningWithIndentedCodePrintsItAsCode) {
    auto const words = saved(std::nullopt, "    let total = 42\n\nThat was the code.\n", "code.pdf");
    EXPECT_NE(words.find("let total = 42"), std::string::npos) << words;
    // The words alone would also be found if the line were printed as a plain paragraph, so the
    // fonts in the PDF have to show that it was set as code.
    auto const fonts = zorv_test::command_output("pdffonts '" + last.string() + "'");
    EXPECT_NE(fonts.find("Mono"), std::string::npos) << fonts;
}

}
}
