/*
 * Turns Markdown into a printable page, and a paper size into margins and the CSS page rules that
 * go with them. Sizes are in points throughout.
 */
#include "app/paper.h"

#include "ui/markdown/paper.h"
#include "core/format/digits.h"

#include <algorithm>

namespace zorv_mac::paper {

namespace {

constexpr double least_text_width = 144;

std::string points(double value) {
    return zorv_core::format::fixed_digits(value, 2) + "pt";
}

}

Page markdown_page(std::optional<std::string> title, std::string_view markdown) {
    // Built before the return moves title away, because the HTML is made from a view of its
    // characters.
    auto html = zorv_ui::markdown::paper::paper_html(title ? std::optional<std::string_view>(*title) : std::nullopt, markdown);
    return {std::move(title), std::move(html)};
}

PageSetup page_setup(double paper_width, double paper_height) {
    PageSetup setup;
    setup.width = paper_width;
    setup.height = paper_height;
    // A paper 595 wide gives 487 of text with margins of 54. One 200 wide would leave 92, so the
    // text takes 144 and the margins shrink to 28.
    setup.text_width = std::max(paper_width - 2 * setup.side_margin, least_text_width);
    // On a paper too narrow for both margins the text keeps its least width and the
    // margins give way.
    setup.side_margin = std::max(0.0, std::min(setup.side_margin, (paper_width - setup.text_width) / 2));
    return setup;
}

std::string page_style(PageSetup const& setup) {
    return "@page { size: " + points(setup.width) + " " + points(setup.height) + "; margin: " + points(setup.margin) +
           " " + points(setup.side_margin) + "; }\n"
           "img, svg, video { max-width: 100%; }\n"
           "pre { white-space: pre-wrap; }\n";
}

}
