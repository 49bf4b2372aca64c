/*
 * Carries the insert menu from a typed trigger to new source text. opened_by recognises the
 * trigger and records its offsets in a Menu; query then reads what stands between the trigger and
 * the caret, and returns nothing once the menu no longer fits. choices filters the block kinds or
 * pages by that query. A chosen block kind goes to turn_into, which rewrites the caret's block,
 * while pages and mentions become link text. Nothing is remembered between calls, so the Menu
 * passed in must belong to the source passed with it.
 */
#include "ui/editor/picker/picker.h"

#include "ui/editor/inlines/chips.h"
#include "ui/editor/markdown/lines.h"
#include "ui/editor/table/actions.h"

#include "ui/text/properties.h"

#include "core/utf8.h"
#include "core/white_space.h"
#include "core/overloaded.h"

#include <algorithm>
#include <array>

namespace zorv_ui::editor::picker {
namespace {

// The words are searched as they stand while the query is lower-cased, so they must be in lower
// case and separated by single spaces.
struct Entry {
    Turn turn;
    std::string_view label;
    std::string_view hint;
    std::string_view words;
};

// The order here is the order in the menu. The first entry is also what entry_of falls back to.
std::array<Entry, 12> const entries = {{
    {{TurnKind::Text, 0}, "Text", "", "text paragraph plain"},
    {{TurnKind::Heading, 1}, "Heading 1", "#", "heading 1 h1 title"},
    {{TurnKind::Heading, 2}, "Heading 2", "##", "heading 2 h2 subtitle"},
    {{TurnKind::Heading, 3}, "Heading 3", "###", "heading 3 h3"},
    {{TurnKind::Bullets, 0}, "Bulleted list", "-", "bulleted list bullet unordered"},
    {{TurnKind::Numbers, 0}, "Numbered list", "1.", "numbered list number ordered"},
    {{TurnKind::Checks, 0}, "Check list", "[]", "check list todo task checkbox"},
    {{TurnKind::Quote, 0}, "Quote", ">", "quote blockquote"},
    {{TurnKind::Code, 0}, "Code", "```", "code block snippet"},
    {{TurnKind::Divider, 0}, "Divider", "---", "divider line rule separator"},
    {{TurnKind::Table, 0}, "Table", "| |", "table grid rows columns spreadsheet"},
    {{TurnKind::PageLink, 0}, "Link to a page", "", "link to a page mention"},
}};

// Kind and level must both match, so a heading of level 4 is found nowhere and reads as the first
// entry, "Text".
Entry const& entry_of(Turn const& t) {
    for (auto const& e : entries)
        if (e.turn == t)
            return e;
    return entries[0];
}

// Walks back over UTF-8 continuation bytes (10xxxxxx) to the byte that begins the character. In
// "é/" with at = 2 it passes byte 1 and decodes from byte 0. Gives 0 when nothing can be decoded
// there.
char32_t scalar_before(std::string_view s, std::size_t at) {
    std::size_t start = at;
    while (start > 0) {
        --start;
        if ((static_cast<unsigned char>(s[start]) & 0xC0) != 0x80)
            break;
    }
    auto d = zorv_core::utf8::decode(s, start);
    return d ? d->scalar : 0;
}

// The trigger at `at` begins the source or follows white space.
bool stands_alone(std::string_view source, std::size_t at) { return at == 0 || text::is_white_space(scalar_before(source, at)); }

bool has(std::span<std::string const> list, std::string_view s) { return std::find(list.begin(), list.end(), s) != list.end(); }

// Counts characters rather than bytes, so the length limit on a query is the same in every script.
std::size_t scalar_count(std::string_view t) {
    std::size_t n = 0;
    zorv_core::utf8::for_each_lossy(t, [&](char32_t, std::string_view) { ++n; });
    return n;
}

// A turn matches when one of its search words begins with the query: "x" lists nothing
// although "text" holds an "x".
bool any_word_begins(std::string_view words, std::string_view query) {
    // Each word is tested alone: "sub" finds "heading 2 h2 subtitle", but a query holding a space
    // can match nothing. An empty query matches at the first word.
    while (!words.empty()) {
        auto const space = words.find(' ');
        if (words.substr(0, space).starts_with(query))
            return true;
        words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    }
    return query.empty();
}

}

// Expects the typed text to be in the source already, with the caret right after it. Input of more
// than one byte, such as a paste, opens nothing.
std::optional<Menu> opened_by(std::string_view source, std::size_t caret, std::string_view typed,
                              std::span<std::string const> page_triggers) {
    if (!view::is_boundary(source, caret) || typed.size() != 1 || caret < 1)
        return std::nullopt;
    switch (typed[0]) {
    case '/':
        if (source[caret - 1] == '/' && stands_alone(source, caret - 1))
            return Menu{MenuKind::Blocks, 0, caret - 1, caret};
        return std::nullopt;
    case '@':
        if (has(page_triggers, "@") && source[caret - 1] == '@' && stands_alone(source, caret - 1))
            return Menu{MenuKind::Pages, 0, caret - 1, caret};
        return std::nullopt;
    case '[':
        // Only the second bracket was just typed, so the first is looked for in the source. White
        // space must come before the pair: in "[[[" the last two brackets follow a bracket and
        // open nothing.
        if (has(page_triggers, "[[") && caret >= 2 && source.substr(caret - 2, 2) == "[[" && stands_alone(source, caret - 2))
            return Menu{MenuKind::Pages, 0, caret - 2, caret};
        return std::nullopt;
    default: return std::nullopt;
    }
}

// An empty result means the menu should not go on: the caret moved before the trigger's end, the
// trigger is no longer at its offsets, or the text after it cannot be a query.
std::optional<std::string> query(std::string_view source, Menu const& menu, std::size_t caret) {
    if (menu.end > caret || !view::is_boundary(source, menu.start) || !view::is_boundary(source, menu.end) || caret > source.size())
        return std::nullopt;
    auto const trigger = view::slice(source, menu.start, menu.end);
    if (trigger != "/" && trigger != "@" && trigger != "[[")
        return std::nullopt;
    auto const q = view::slice(source, menu.end, caret);
    // A slice shorter than asked for is refused, as is one that crosses a line. Forty characters
    // still pass, forty-one do not.
    if (q.size() != caret - menu.end || q.find('\n') != std::string_view::npos || scalar_count(q) > 40)
        return std::nullopt;
    // White space ends a block query, while a page query may hold it, since page labels can be
    // several words.
    if (menu.kind == MenuKind::Blocks) {
        bool white = false;
        zorv_core::utf8::for_each_lossy(q, [&](char32_t c, std::string_view) { white = white || text::is_white_space(c); });
        if (white)
            return std::nullopt;
    }
    return std::string(q);
}

// A suggestion menu gets an empty list here, as only block kinds and pages are filtered.
std::vector<Choice> choices(Menu const& menu, std::string_view query, std::span<PageChoice const> pages) {
    auto const q = text::lower_case(query);
    std::vector<Choice> out;
    if (menu.kind == MenuKind::Blocks) {
        for (auto const& e : entries) {
            // Linking to a page is offered only when there is a page to link to.
            if (e.turn.kind == TurnKind::PageLink && pages.empty())
                continue;
            if (any_word_begins(e.words, q))
                out.emplace_back(std::in_place_type<Turn>, e.turn);
        }
    } else if (menu.kind == MenuKind::Pages) {
        for (auto const& p : pages) {
            // Stops at the first 12 matches in the order given. Unlike block words, a label
            // matches anywhere: "note" finds "Release notes".
            if (out.size() == 12)
                break;
            if (text::lower_case(p.label).find(q) != std::string::npos)
                out.emplace_back(std::in_place_type<PageChoice>, p);
        }
    }
    return out;
}

std::string label(Choice const& choice) {
    return std::visit(zorv_core::Overloaded{[](Turn const& t) { return std::string(entry_of(t).label); },
                                            [](PageChoice const& p) { return p.label; },
                                            [](field::Suggestion const& s) { return s.label; }},
                      choice);
}

std::optional<std::string> hint(Choice const& choice, std::string_view page_trigger) {
    if (auto const* t = std::get_if<Turn>(&choice)) {
        // This entry's own hint is empty because the trigger for pages is passed in by the caller.
        if (t->kind == TurnKind::PageLink)
            return std::string(page_trigger);
        return std::string(entry_of(*t).hint);
    }
    if (auto const* s = std::get_if<field::Suggestion>(&choice))
        return s->detail;
    return std::nullopt;
}

// Replaces the block's own marker, from m to body_start, and keeps the quote marks before it.
// Without a caret block the text comes back unchanged.
edits::Edited turn_into(edits::Doc const& doc, std::size_t caret, Turn turn) {
    auto const index = edits::caret_block(doc, caret);
    if (!index)
        return edits::unchanged(doc.text, caret);
    auto const& b = doc.blocks[*index];
    auto const& src = doc.text;
    auto const line = markdown::line_at(src, b.whole.start);
    auto const prefix = markdown::line_prefix(src, b.whole.start);
    // m is where the block's own marker begins, after quote marks and indentation. In "> ## Hi" it
    // is 2 and the content starts at 5, so turning it into bullets gives "> - Hi".
    std::size_t m = b.content.start;
    if (prefix.item) {
        m = prefix.item->indent_end;
    } else {
        auto p = prefix.after_quotes;
        while (p < b.content.start && (src[p] == ' ' || src[p] == '\t'))
            ++p;
        m = std::min(p, b.content.start);
    }
    auto const body_start = std::max(m, b.content.start);
    auto const body = std::string(view::slice(src, body_start, b.content.end));
    std::string q;
    // Lines added below the first must repeat the quote marks to stay in the quote. The trimmed
    // form is for blank lines, which then carry no trailing space.
    for (std::size_t i = 0; i < prefix.quotes; ++i)
        q += "> ";
    auto q_trimmed = q;
    while (!q_trimmed.empty() && q_trimmed.back() == ' ')
        q_trimmed.pop_back();
    bool const code_block = view::is<view::Code>(b.kind);
    auto replace_with = [&](std::size_t from, std::size_t to, std::string const& with, std::size_t at) {
        auto e = edits::replace(src, {{{from, to}, with}}, 0);
        e.start = e.end = std::min(at, e.text.size());
        return e;
    };
    // Set for the kinds that only change how the line begins. Text sets an empty marker, which
    // still counts as set; the kinds left unset need lines of their own.
    std::optional<std::string> marker;
    switch (turn.kind) {
    case TurnKind::Text: marker = ""; break;
    case TurnKind::Heading: marker = std::string(turn.level, '#') + " "; break;
    case TurnKind::Bullets: marker = "- "; break;
    case TurnKind::Numbers: marker = "1. "; break;
    case TurnKind::Checks: marker = "- [ ] "; break;
    case TurnKind::Quote: marker = "> "; break;
    default: break;
    }
    if (marker) {
        if (code_block) {
            // Both fences go: the marker takes the place of everything before the code, and what
            // follows the code is removed.
            auto e = edits::replace(src, {{{b.whole.start, b.content.start}, *marker}, {{b.content.end, b.whole.end}, ""}}, 0);
            e.start = e.end = std::min(b.whole.start + marker->size(), e.text.size());
            return e;
        }
        // Keeps the caret at the same place in the body. In "## Hello" with the caret at 5 it is 2
        // into the body, so "- Hello" gets it at 4.
        auto const into = caret > body_start ? std::min(caret - body_start, body.size()) : 0;
        return replace_with(m, body_start, *marker, m + marker->size() + into);
    }
    switch (turn.kind) {
    case TurnKind::Code: {
        if (code_block)
            return edits::unchanged(src, caret);
        // The opening fence follows the quote marks already before m, so only the later lines need
        // q. The caret goes to the end of the body, the 4 being the fence and its line break.
        auto const with = "```\n" + q + body + "\n" + q + "```";
        return replace_with(m, std::max(b.content.end, b.whole.end), with, m + 4 + q.size() + body.size());
    }
    case TurnKind::Divider: {
        // "Hi" becomes "---", a blank line and "Hi", with the caret at 7, after the body.
        auto const with = "---\n" + q_trimmed + "\n" + q + body;
        return replace_with(m, b.content.end, with, m + with.size());
    }
    case TurnKind::Table: {
        auto const grid = table::Grid::blank(3, 3);
        auto const e = std::max(b.content.end, b.whole.end);
        bool const blank_body = zorv_core::white_space::trimmed(body).empty();
        // An empty block outside any container is overwritten by the table; otherwise the block
        // stays and the table goes below it.
        if (blank_body && b.containers.empty())
            return table::write_over(src, line.start, e, grid, {0, 0, 0});
        std::string gap = "\n\n";
        bool const two_follow = src.substr(std::min(e, src.size())).starts_with("\n\n");
        // The table is written after the first two line breaks and needs two more before any text
        // that follows. With e at 2, both "Hi\nYo" and "Hi\n\nYo" become "Hi", four line breaks
        // and "Yo", and the table goes in at 4.
        if (e < src.size() && !two_follow)
            gap += "\n";
        auto spaced = edits::insert_at(src, e, gap);
        return table::write_over(spaced.text, e + 2, e + 2, grid, {0, 0, 0});
    }
    default: return edits::unchanged(src, caret);
    }
}

// Only what would end or escape the brackets is escaped: the label's other characters read
// as themselves in a chip's label, so "@" and "_" stay as the person wrote them.
std::string label_markdown(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '[' || c == ']' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string link_markdown(std::string_view label, view::PageLink const& link) {
    return "[" + label_markdown(label) + "](" + inlines::page_href(link) + ")";
}

// The trigger goes inside the brackets as part of the visible label; the target holds only the
// escaped value.
std::string mention_markdown(std::string_view trigger, field::Suggestion const& suggestion) {
    return "[" + label_markdown(std::string(trigger) + suggestion.label) + "](mention:" + inlines::escape(suggestion.value) + ")";
}

}
