// paper: a Markdown text as one standalone HTML page for printing, with its own style
// sheet in the colours of the built-in light theme whatever the window shows. Pictures
// appear only from local files ("file://"); the page fetches nothing. Only web, mail and
// in-page targets are written as links; any other link prints as its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv_ui::markdown::paper {

// The whole page. A title is written as a top heading unless the text begins with its own
// ("# " after leading white space). Never fails.
std::string paper_html(std::optional<std::string_view> title, std::string_view markdown);

}
