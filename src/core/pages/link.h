// link: a link to a page of an app, in a text form that can stand in Markdown as a
// link target: zorv:<app>/<page>?<param>=<value>&... Coding agents write such links in
// their replies; the chat loop finds them, checks them against the app's pages and shows
// them; the window opens them in the running app.
//
// JSON form: {"app", "page", "params"}; "page" is left out when absent and "params" when
// empty, and both read as absent or empty when missing (page_link_json.h).
#pragma once

#include "core/json.h"
#include "core/pages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_core::pages {

struct PageLink {
    std::string app;
    std::optional<std::string> page;  // none: the app itself, at its first page
    Params params;

    // "zorv:" and the app; then, with a page, "/" and the page and each parameter after
    // "?" or "&" as name=value. String values are percent-encoded byte by byte (all but
    // A-Z a-z 0-9 - . _ ~, in upper-case hex); other values are compact JSON. Without a
    // page no parameters are written.
    std::string text() const;
    bool operator==(PageLink const&) const = default;
};

// A page link found in a Markdown text: [title](target).
struct FoundLink {
    std::string target;  // between the parentheses, beginning "zorv:"
    std::string title;   // between the brackets, white space trimmed at both ends
    bool operator==(FoundLink const&) const = default;
};

std::vector<FoundLink> page_links_in(std::string_view text);
// The text with each page link replaced by its title as written (untrimmed).
std::string without_page_links(std::string_view text);
// "%" and two hex digits stand for that byte, "+" for a space; the bytes are then read
// as UTF-8, invalid sequences becoming U+FFFD.
std::string decoded(std::string_view text);

}
