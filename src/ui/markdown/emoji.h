// emoji: GitHub's emoji shortcodes (":tada:") and the emoji they stand for. The table is
// generated at build time from the pinned gemoji package: every alias of every emoji,
// sorted by name in byte order, read-only, safe to use from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zorv_ui::markdown::emoji {

struct Shortcode {
    std::string_view name;   // "a"-"z", "0"-"9", "_", "+", "-"
    std::string_view emoji;  // one or more scalars
};

// Every shortcode, sorted by name.
std::span<Shortcode const> shortcodes();
// The emoji of a name (exact, case-sensitive), or an empty view.
std::string_view lookup(std::string_view name);

// `text` with each ":name:" of the table replaced by its emoji. A name not in the table
// leaves its closing ":" free to open the next shortcode ("c:q:tada:" gives "c:q🎉").
// Returns a view of `text` itself when nothing is replaced; `storage` holds the new text
// otherwise.
std::string_view with_emoji(std::string_view text, std::string& storage);
std::string with_emoji(std::string_view text);

}
