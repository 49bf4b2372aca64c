/*
 * Replaces shortcodes in a text by stepping from colon to colon and looking up the bytes between
 * them with a binary search, which relies on the table's byte order. Storage is written only from
 * the first match on, so a text without shortcodes costs no copy. The view returned points into
 * either the text or the storage, so both must outlive it.
 */
#include "ui/markdown/emoji.h"

#include <algorithm>
#include <cstddef>

namespace zorv_ui::markdown::emoji {

// Defined by the generated source (scripts/emoji_table.mjs), already sorted by name.
namespace generated {
extern Shortcode const table[];
extern std::size_t const count;
}

namespace {

bool is_name_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
}

}

std::span<Shortcode const> shortcodes() {
    return {generated::table, generated::count};
}

std::string_view lookup(std::string_view name) {
    auto const table = shortcodes();
    auto const it = std::lower_bound(table.begin(), table.end(), name,
                                     [](Shortcode const& s, std::string_view n) { return s.name < n; });
    if (it == table.end() || it->name != name)
        return {};
    return it->emoji;
}

std::string_view with_emoji(std::string_view text, std::string& storage) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return text;
    std::size_t copied = 0;  // text before this offset is already in storage
    bool replaced = false;
    while (colon != std::string_view::npos) {
        std::size_t end = colon + 1;
        while (end < text.size() && is_name_byte(text[end]))
            ++end;
        // In "::tada:" the first colon has no name after it, so the search moves on to the second.
        if (end == colon + 1 || end >= text.size() || text[end] != ':') {
            colon = text.find(':', colon + 1);
            continue;
        }
        auto const found = lookup(text.substr(colon + 1, end - colon - 1));
        if (found.empty()) {
            colon = end;  // the closing ":" may open the next shortcode
            continue;
        }
        if (!replaced) {
            // `text` must not be a view of `storage`, which is emptied here while `text` is still
            // being read.
            storage.clear();
            replaced = true;
        }
        // For "a:tada:b", `colon` is 1 and `end` is 6: "a" is copied, the emoji follows, and
        // `copied` becomes 7, the offset of "b".
        storage.append(text.substr(copied, colon - copied));
        storage.append(found);
        copied = end + 1;
        colon = text.find(':', copied);
    }
    if (!replaced)
        return text;
    storage.append(text.substr(copied));
    return storage;
}

std::string with_emoji(std::string_view text) {
    std::string storage;
    return std::string(with_emoji(text, storage));
}

}
