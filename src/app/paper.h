// paper: printing an app's page and saving it as a PDF file. The page comes as the
// standalone HTML document the page's Markdown was turned into, with an optional title;
// it is laid out on the paper of this computer's locale with margins of 54 points (three
// quarters of an inch) on every side.
//
// Both operations run on the main thread only and wait while they work: off it `print`
// does nothing and `pdf` fails.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_mac::paper {

struct Page {
    std::optional<std::string> title;  // the print job's name; without one it is left unset
    std::string html;
};

// The page of an app's screen written as Markdown: its standalone printing HTML.
Page markdown_page(std::optional<std::string> title, std::string_view markdown);

inline constexpr char const* off_main_thread = "a PDF is laid out on the main thread";
inline constexpr char const* not_laid_out = "the document could not be laid out";
inline constexpr char const* not_written = "the PDF was not written";

// The paper and where the text goes on it, in points.
struct PageSetup {
    double width = 0, height = 0;
    double margin = 54;      // top and bottom
    double side_margin = 54;
    double text_width = 0;   // the paper's width less both side margins, at least 144
    bool operator==(PageSetup const&) const = default;
};

PageSetup page_setup(double paper_width, double paper_height);
// The page rules the layout gets besides the document's own styles.
std::string page_style(PageSetup const& setup);

class Paper {
public:
    virtual ~Paper() = default;
    // Shows the print dialog and prints; a page that cannot be laid out, a cancelled
    // dialog and a failed print all end silently.
    virtual void print(Page const& page) = 0;
    // Writes the page as a PDF file at the path, whole or not at all, without a dialog.
    // Fails with one of the three phrases above.
    virtual zorv_core::Result<void> pdf(Page const& page, std::filesystem::path const& path) = 0;
};

}
