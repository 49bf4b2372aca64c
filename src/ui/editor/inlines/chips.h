// chips: the text forms of page and mention links inside an editor's Markdown, and the
// percent-escaping they share with file links.
//
//   page link:    "page:" escaped-page [ "?" escaped-name "=" escaped-value { "&" ... } ]
//   mention link: "mention:" escaped-value
//
// These are the editor's own forms, apart from the page links agents write in replies
// (core/pages/link.h): the two are read by separate readers.
#pragma once

#include "ui/editor/view/block.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv_ui::editor::inlines {

// Every byte but ASCII letters, digits and "-", ".", "_", "~" as "%" and two upper-case hex digits.
std::string escape(std::string_view text);
// "%" and two hex digits (either case) become that byte; the bytes are then read as UTF-8
// with invalid sequences replaced.
std::string unescape(std::string_view text);

// A page or mention link target as its link, or none for any other target.
std::optional<view::Link> chip_link(std::string_view target);
std::string page_href(view::PageLink const& link);

}
