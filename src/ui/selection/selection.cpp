/*
 * Turns pointer events into a selection over a list of blocks and decides which links may be
 * followed. Positions go through spot_at, which picks a block from the recorded layouts, and
 * index_at, which finds the byte offset inside it. press_at fixes the pressed unit in origin,
 * drag_to rebuilds the range around that origin, and release ends the press and may return a
 * link's target for Follow::run to carry out. The range keeps anchor and head as the pointer made
 * them; ordered sorts them.
 */
#include "ui/selection/selection.h"

#include "ui/field/edit.h"

#include "core/ascii.h"
#include "core/log.h"
#include "core/overloaded.h"
#include "gui/url_opener.h"
#include "gui/window.h"

#include <algorithm>
#include <cctype>

namespace zorv_ui::selection {

namespace {

std::size_t text_length(std::vector<Block> const& blocks, std::size_t i) {
    return i < blocks.size() ? blocks[i].selectable.text->size() : 0;
}

// Ranges are half-open and the first matching link wins: with a range of 4 to 9, offsets 4 to 8
// hit and 9 does not. A press that resolves to the end of the text therefore misses a link ending
// there.
std::optional<std::size_t> link_at(Selectable const& block, std::size_t offset) {
    for (std::size_t i = 0; i < block.links.size(); ++i)
        if (block.links[i].range.first <= offset && offset < block.links[i].range.second)
            return i;
    return std::nullopt;
}

// The segment of the block's text holding the offset, else the last, else (0, 0).
ByteRange word_segment(std::string_view text, std::size_t offset) { return field::word_at(text, offset); }

std::pair<Spot, Spot> dragged_unit(Selection const& s, Spot spot, float x, float y) {
    switch (s.unit) {
    case SelectUnit::Character:
        return {spot, spot};
    case SelectUnit::Word: {
        // The word comes from an exact hit, not from the closest boundary in spot: over the right
        // half of a word's last character the closest boundary is the word's end, which may belong
        // to the next segment.
        auto e = Selection::spot_at(s.blocks, true, x, y);
        if (!e)
            return {spot, spot};
        if (e->block >= s.blocks.size())
            return {*e, *e};
        auto [a, b] = field::word_at(*s.blocks[e->block].selectable.text, e->offset);
        return {{e->block, a}, {e->block, b}};
    }
    case SelectUnit::Block:
        return {{spot.block, 0}, {spot.block, text_length(s.blocks, spot.block)}};
    }
    return {spot, spot};
}

bool scheme_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

}

Selection Selection::make(gui::Window& window) {
    Selection s;
    s.focus = window.focus_handle(false);
    return s;
}

// Clearing drops the layouts too, so spot_at finds nothing until they are recorded again. Block
// indexes held in range, press or origin may point past the new list, which is why readers check
// them against its size.
void Selection::set_blocks(Selection& s, std::vector<Selectable> selectables) {
    s.blocks.clear();
    for (auto& selectable : selectables)
        s.blocks.push_back(Block{std::move(selectable), std::nullopt});
}

std::size_t index_at(BlockLayout const& layout, bool exact, float x, float y) {
    std::size_t start = 0;
    float top = layout.bounds.origin.y;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        auto const& line = layout.lines[i];
        float height = line.size().height;
        // The last line also takes any y below it, so a point under the text still gets an offset.
        if (y >= top + height && i + 1 < layout.lines.size()) {
            // The extra 1 is the line break, which the line's length leaves out: after lines of 5
            // and 3 bytes the third starts at 10.
            start += line.layout().length + 1;
            top += height;
            continue;
        }
        gui::Point local{x - layout.bounds.origin.x, std::clamp(y - top, 0.f, std::max(height - 1, 0.f))};
        std::optional<std::size_t> hit;
        if (exact)
            hit = line.index_for_position(local);
        return start + hit.value_or(line.closest_index_for_position(local));
    }
    return 0;
}

// Blocks are taken in list order, which has to run from top to bottom, and those without a layout
// are skipped. A point above a block, or in the gap before it, gives that block's start; a point
// below them all gives the end of the last one laid out. With no layouts there is no spot.
std::optional<Spot> Selection::spot_at(std::vector<Block> const& blocks, bool exact, float x, float y) {
    std::optional<Spot> remembered;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < blocks.size() && !found; ++i) {
        auto const& layout = blocks[i].layout;
        if (!layout)
            continue;
        if (y < layout->bounds.top())
            return Spot{i, 0};
        if (y < layout->bounds.bottom())
            found = i;
        else
            remembered = Spot{i, text_length(blocks, i)};
    }
    if (!found)
        return remembered;
    // Blocks joined by Beside form one row, so the walk goes back to the row's first block and
    // then takes the last whose left edge is not past x. With left edges at 0, 100 and 200, x =
    // 150 gives the second; an x left of the row gives the first.
    std::size_t first = *found;
    while (first > 0 && blocks[first].selectable.joint == Joint::Beside)
        --first;
    std::size_t chosen = first;
    for (std::size_t j = first + 1; j < blocks.size() && blocks[j].selectable.joint == Joint::Beside; ++j)
        if (blocks[j].layout && x >= blocks[j].layout->bounds.left())
            chosen = j;
    if (!blocks[chosen].layout)
        return std::nullopt;
    return Spot{chosen, index_at(*blocks[chosen].layout, exact, x, y)};
}

bool Selection::press_at(Selection& s, gui::MouseDownEvent const& e) {
    auto closest = spot_at(s.blocks, false, e.position.x, e.position.y);
    auto exact = spot_at(s.blocks, true, e.position.x, e.position.y);
    if (!closest || !exact)
        return false;
    // The press counts as on text unless the plain single click at the end finds a link, so word,
    // block and shift presses do not follow links.
    s.press = OnText{};
    if (e.click_count == 2) {
        s.unit = SelectUnit::Word;
        if (exact->block < s.blocks.size()) {
            auto [a, b] = word_segment(*s.blocks[exact->block].selectable.text, exact->offset);
            s.origin = {{exact->block, a}, {exact->block, b}};
        } else {
            s.origin = {*exact, *exact};
        }
        s.range = s.origin;
        return true;
    }
    if (e.click_count >= 3) {
        s.unit = SelectUnit::Block;
        s.origin = {{closest->block, 0}, {closest->block, text_length(s.blocks, closest->block)}};
        s.range = s.origin;
        return true;
    }
    s.unit = SelectUnit::Character;
    // Shift keeps the old anchor and moves only the head. The origin collapses onto the anchor, so
    // a drag that follows extends from there and not from the new press.
    if (e.modifiers.shift && s.range) {
        s.range->second = *closest;
        s.origin = {s.range->first, s.range->first};
        return true;
    }
    s.range = s.origin = {*closest, *closest};
    if (!e.modifiers.shift && exact->block < s.blocks.size())
        if (auto link = link_at(s.blocks[exact->block].selectable, exact->offset))
            s.press = OnLink{exact->block, *link};
    return true;
}

bool Selection::drag_to(Selection& s, gui::MouseMoveEvent const& e) {
    if (std::holds_alternative<std::monostate>(s.press))
        return false;
    // A move without the left button means the press is over even if release was not called. The
    // range stays as it was.
    if (e.pressed_button != gui::MouseButton::Left) {
        s.press = std::monostate{};
        return false;
    }
    auto spot = spot_at(s.blocks, false, e.position.x, e.position.y);
    if (!spot)
        return false;
    auto [from, to] = dragged_unit(s, *spot, e.position.x, e.position.y);
    // The anchor goes to the far end of the origin, so the pressed unit stays selected. With a
    // word at 4 to 9, dragging to a word at 0 to 3 gives anchor 9 and head 0, and dragging to one
    // at 10 to 15 gives 4 and 15. Back inside the origin, the range is the origin again.
    std::pair<Spot, Spot> range = s.origin;
    if (from < s.origin.first)
        range = {s.origin.second, from};
    else if (to > s.origin.second)
        range = {s.origin.first, to};
    if (s.range == range)
        return false;
    s.range = range;
    return true;
}

std::optional<Follow> Selection::release(Selection& s, gui::MouseUpEvent const& e) {
    // The press is cleared before any check, so it ends whichever way this returns.
    auto pressed = std::exchange(s.press, std::monostate{});
    auto const* on_link = std::get_if<OnLink>(&pressed);
    if (!on_link || (s.range && s.range->first != s.range->second))
        return std::nullopt;
    auto exact = spot_at(s.blocks, true, e.position.x, e.position.y);
    if (!exact || exact->block >= s.blocks.size())
        return std::nullopt;
    auto link = link_at(s.blocks[exact->block].selectable, exact->offset);
    // Positions are compared, not targets: if the blocks were replaced during the press, the link
    // still matches when it kept its block and link index.
    if (!link || exact->block != on_link->block || *link != on_link->link)
        return std::nullopt;
    return s.blocks[exact->block].selectable.links[*link].follow;
}

std::optional<std::pair<Spot, Spot>> Selection::ordered(Selection const& s) {
    if (!s.range || s.range->first == s.range->second)
        return std::nullopt;
    return std::pair(std::min(s.range->first, s.range->second), std::max(s.range->first, s.range->second));
}

std::string Selection::plain_text(Selection const& s, Spot start, Spot end) {
    std::vector<plain::Piece> pieces;
    // One piece per block in the same order, so the block indexes in start and end fit the pieces
    // as well.
    for (auto const& b : s.blocks)
        pieces.push_back({b.selectable.text, b.selectable.replacements, b.selectable.joint});
    return plain::plain_text(pieces, start, end);
}

bool is_openable(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    if (!std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), scheme_char))
        return false;
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }))
        return false;
    auto const scheme = zorv_core::ascii::lowered(url.substr(0, colon));
    auto rest = url.substr(colon + 1);
    if (scheme == "mailto")
        return !rest.empty();
    if (scheme != "http" && scheme != "https")
        return false;
    if (rest.substr(0, 2) != "//")
        return false;
    // Without a '/', '?' or '#' the search gives npos, and the count stays large enough for substr
    // to take the rest: "//example.com/a" and "//example.com" both give "example.com".
    auto authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    // The part before '@' is not the host: "me@:80" leaves ":80", a port without a host, which is
    // refused.
    auto host = authority.substr(authority.find('@') == std::string_view::npos ? 0 : authority.find('@') + 1);
    return !host.empty() && host[0] != ':';
}

namespace {

// Only the scheme is logged, and only when it is one: an address may carry a token, and
// a text with no scheme may be a token itself.
std::string described_scheme(std::string_view url) {
    auto colon = url.find(':');
    // A run of more than 32 characters before the colon is reported as no scheme, which keeps it
    // out of the log.
    bool is_scheme = colon != std::string_view::npos && colon > 0 && colon <= 32 &&
                     std::isalpha(static_cast<unsigned char>(url[0])) &&
                     std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), scheme_char);
    if (!is_scheme)
        return "a link without a scheme";
    return "a link with the scheme \"" + std::string(url.substr(0, colon)) + "\"";
}

}

void Follow::run(Follow const& follow, gui::Window& window, gui::App& app) {
    std::visit(zorv_core::Overloaded{
                   [&](FollowHandler const& handler) { (*handler)(window, app); },
                   [&](WebAddress const& address) {
                       if (!is_openable(address.url)) {
                           zorv_core::log::warn("selection: " + described_scheme(address.url) +
                                                " was not opened: only http, https and mailto addresses are");
                           return;
                       }
                       gui::open_url(app, address.url);
                   },
               },
               follow.target);
}

}
