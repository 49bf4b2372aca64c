// Pages laid out by WeasyPrint, checked with poppler-utils' pdfinfo and pdftotext.
#include "app/services/weasy_paper.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <future>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace zorv_mac::services {
namespace {

TEST(PaperSetup, MarginsGiveWayOnlyToTheLeastTextWidth) {
    struct Case {
        double width;
        paper::PageSetup setup;
    };
    Case const cases[] = {
        {612, {612, 792, 54, 54, 504}},
        {252, {252, 792, 54, 54, 144}},
        {200, {200, 792, 54, 28, 144}},
        {100, {100, 792, 54, 0, 144}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(paper::page_setup(c.width, 792), c.setup) << c.width;
    EXPECT_EQ(paper::page_style(paper::page_setup(612, 792)).substr(0, 51),
              "@page { size: 612.00pt 792.00pt; margin: 54.00pt 54");
}

class PaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zorv_test::have_tool("weasyprint") || !zorv_test::have_tool("pdfinfo") || !zorv_test::have_tool("pdftotext"))
            GTEST_SKIP() << "WeasyPrint and poppler-utils lay out and read the pages (scripts/setup installs them)";
    }
    std::string info(std::filesystem::path const& pdf) {
        return zorv_test::command_output("pdfinfo '" + pdf.string() + "'");
    }
    std::string text(std::filesystem::path const& pdf) {
        return zorv_test::command_output("pdftotext -layout '" + pdf.string() + "' -");
    }
    zorv_test::TempRoot folder{"paper"};
    std::shared_ptr<paper::Paper> paper = weasy_paper();
};

TEST_F(PaperTest, WritesThePageAsAPdfWithItsTitle) {
    auto const path = folder.path / "notes.pdf";
    zorv_test::put_file(path, "old");
    std::string html = "<!doctype html><html><body><h1>Groceries</h1>";
    for (int i = 0; i < 120; ++i)
        html += "<p>Item number " + std::to_string(i) + "</p>";
    html += "<p>日本語も</p></body></html>";
    ASSERT_TRUE(paper->pdf({"Weekly list", html}, path));
    auto const about = info(path);
    EXPECT_NE(about.find("Title:           Weekly list"), std::string::npos) << about;
    EXPECT_NE(about.find("pts (A4)"), std::string::npos) << about;
    EXPECT_EQ(about.find("Pages:           1\n"), std::string::npos) << "120 paragraphs fill more than a page";
    auto const words = text(path);
    EXPECT_NE(words.find("Groceries"), std::string::npos);
    EXPECT_NE(words.find("Item number 119"), std::string::npos);
    EXPECT_NE(words.find("日本語も"), std::string::npos);
    // Nothing of the temporary is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

TEST_F(PaperTest, AnAppsMarkdownScreenPrintsItsTextAndTable) {
    auto const path = folder.path / "screen.pdf";
    auto const page = paper::markdown_page("Chores", "Done this week:\n\n| Who | What |\n|---|---|\n| Ana | Dishes |\n");
    ASSERT_TRUE(paper->pdf(page, path));
    EXPECT_NE(info(path).find("Title:           Chores"), std::string::npos);
    auto const words = text(path);
    for (auto const* word : {"Chores", "Done this week:", "Ana", "Dishes"})
        EXPECT_NE(words.find(word), std::string::npos) << word << " in\n" << words;
}

TEST_F(PaperTest, APageWithoutATitleLeavesTheTitleUnset) {
    auto const path = folder.path / "plain.pdf";
    ASSERT_TRUE(paper->pdf({std::nullopt, "<p>Just text</p>"}, path));
    EXPECT_EQ(info(path).find("Title:"), std::string::npos);
}

TEST_F(PaperTest, ReadsOnlyLocalPicturesStylesAndFonts) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    auto const port = std::to_string(ntohs(address.sin_port));

    auto const picture = folder.path / "dot.png";
    zorv_test::command_output("convert -size 8x8 xc:red '" + picture.string() + "'");
    auto const secret = folder.path / "id_key";
    zorv_test::put_file(secret, "not for the PDF");
    auto const html = "<link rel=stylesheet href='http://127.0.0.1:" + port + "/style.css'><p>Pictures</p>"
                      "<img src='http://127.0.0.1:" + port + "/remote.png'><img src='file://" + picture.string() + "'>"
                      "<a rel=attachment href='file://" + secret.string() + "'>key</a>";
    auto const path = folder.path / "pictures.pdf";
    ASSERT_TRUE(paper->pdf({std::nullopt, html}, path));
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "the layout connected to the address";
    ::close(listener);
    EXPECT_NE(zorv_test::command_output("pdfimages -list '" + path.string() + "'").find("    8     8"),
              std::string::npos) << "the local picture is drawn";
    EXPECT_NE(zorv_test::command_output("pdfdetach -list '" + path.string() + "'").find("0 embedded files"), std::string::npos)
        << "a local file that is no picture, style or font is not carried along";
}

TEST_F(PaperTest, FailuresNameTheirStepAndKeepTheOldFile) {
    auto const path = folder.path / "kept.pdf";
    zorv_test::put_file(path, "old");
    auto const worker = std::async(std::launch::async, [&] { return paper->pdf({"T", "<p>x</p>"}, path); }).get();
    ASSERT_FALSE(worker);
    EXPECT_EQ(worker.error().to_string(), "a PDF is laid out on the main thread");
    EXPECT_EQ(zorv_test::file_bytes(path), "old");

    auto const nowhere = paper->pdf({"T", "<p>x</p>"}, folder.path / "missing" / "x.pdf");
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error().to_string().rfind("the PDF was not written: ", 0), 0u) << nowhere.error().to_string();
}

// GTK's print operation drawing the laid-out pages, into a file instead of a printer; it
// needs a display (the app.print test runs it under Xvfb).
TEST_F(PaperTest, PrintingDrawsTheSamePages) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    auto const path = folder.path / "printed.pdf";
    std::string html = "<h1>Printed</h1>";
    for (int i = 0; i < 80; ++i)
        html += "<p>Line " + std::to_string(i) + "</p>";
    ASSERT_TRUE(print_to_file({"Job", html}, path));
    auto const laid = folder.path / "laid.pdf";
    ASSERT_TRUE(paper->pdf({"Job", html}, laid));
    auto pages = [&](std::filesystem::path const& file) {
        auto const about = info(file);
        auto const at = about.find("Pages:");
        return at == std::string::npos ? std::string() : about.substr(at, about.find('\n', at) - at);
    };
    EXPECT_EQ(pages(path), pages(laid));
    EXPECT_NE(text(path).find("Line 79"), std::string::npos);
}

}
}
