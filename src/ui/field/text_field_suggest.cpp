// The field's suggestion menu: following every change, picking, closing and its rows.
#include "ui/field/text_field.h"

#include "ui/field/edit.h"
#include "ui/text/properties.h"
#include "ui/text/scalars.h"

#include "gui/app.h"

#include <algorithm>

namespace zorv_ui::field {

namespace {

bool has_white_space(std::string_view typed) {
    auto const chars = text::scalars_of(typed);
    return std::any_of(chars.begin(), chars.end(), [](auto const& c) { return text::is_white_space(c.value); });
}

}

bool TextField::menu_shown() const { return focused && !marked && suggesting && !suggesting->matches.empty(); }

void TextField::close_suggestions(Cx& cx) {
    if (!suggesting && !suggestion_presence.entering)
        return;
    suggesting.reset();
    suggestion_presence.leave(cx.app().now());
    cx.notify();
}

// Reads the query again from the text between the trigger and the caret, then matches the menu's
// presence to the result. It has to run after the text, selection or lists change, since the
// stored anchors and matches may no longer fit them.
void TextField::follow_suggestions(Cx& cx) {
    auto now = cx.app().now();
    if (suggesting) {
        bool usable = !suggestions.empty() && !password && !numeric && !disabled && start == end &&
                      suggesting->list < suggestions.size();
        std::optional<std::string> typed;
        // Only the trigger and what follows it are read.
        std::size_t const a = suggesting->anchor_start, b = suggesting->anchor_end;
        if (usable && a <= b && b <= end && end <= text.size() && text.clamped(a) == a && text.clamped(b) == b)
            typed = typed_after(text.substr(a, end - a), suggestions[suggesting->list], 0, b - a, end - a);
        auto matches = typed ? matching(suggestions[suggesting->list], *typed) : std::vector<std::size_t>{};
        // A query without matches stays open until it holds white space. The menu is hidden
        // meanwhile and comes back if deleting a character makes something match again.
        if (!typed || (matches.empty() && has_white_space(*typed)))
            suggesting.reset();
        else {
            auto& s = *suggesting;
            // An unchanged query keeps its highlight, cut to the last match (4 becomes 2 with
            // three matches); a new query starts at the first row. The comparison needs the old
            // query, which is overwritten below.
            s.highlight = *typed == s.query ? std::min(s.highlight, matches.empty() ? 0 : matches.size() - 1) : 0;
            s.matches = std::move(matches);
            s.query = std::move(*typed);
        }
    }
    if (suggesting && focused && !marked) {
        bool show = !suggesting->matches.empty();
        // Presence is told of changes only, so typing on in an open menu does not start its
        // entrance again.
        if (show != suggestion_presence.entering) {
            if (show)
                suggestion_presence.enter(now);
            else
                suggestion_presence.leave(now);
        }
    } else if (suggestion_presence.entering) {
        suggestion_presence.leave(now);
    }
}

void TextField::pick_suggestion(std::size_t row, Cx& cx) {
    if (!suggesting)
        return;
    // Taken out before edit(), whose after_change() would otherwise follow the query against the
    // inserted text.
    auto menu = std::move(*suggesting);
    suggesting.reset();
    suggestion_presence.leave(cx.app().now());
    if (menu.list >= suggestions.size() || row >= menu.matches.size() ||
        menu.matches[row] >= suggestions[menu.list].entries.size()) {
        cx.notify();
        return;
    }
    auto const& list = suggestions[menu.list];
    auto const& entry = list.entries[menu.matches[row]];
    Picked picked{list.trigger, entry.value, entry.label};
    std::string insertion = entry.text.value_or(list.trigger + entry.label);
    bool space_follows = end < text.size() && text[end] == ' ';
    if (!space_follows)
        insertion += ' ';
    edit(menu.anchor_start, end, insertion, StepKind::Other, cx);
    // The caret sits right before the space that was already there and steps over it. Picking
    // "@anna" for "@an x" puts it at 5, then at 6, and no second space is added.
    if (space_follows)
        set_selection(end + 1, end + 1, false, true, cx);
    cx.emit(FieldEvent{field_event::Picked{std::move(picked)}});
}

std::vector<MenuRow> TextField::shown_rows() const {
    std::vector<MenuRow> out;
    if (!suggesting || suggesting->list >= suggestions.size())
        return out;
    auto const& entries = suggestions[suggesting->list].entries;
    for (auto i : suggesting->matches)
        if (i < entries.size())
            out.push_back({entries[i].value, entries[i].label, entries[i].detail, entries[i].icon});
    return out;
}

void TextField::point_at_row(std::size_t row, Cx& cx) {
    if (!suggesting || row >= suggesting->matches.size() || row == suggesting->highlight)
        return;
    suggesting->highlight = row;
    cx.notify();
}

void TextField::move_highlight(int delta, Cx& cx) {
    // Needs an open query with at least one match, since n is the divisor. Adding n keeps the
    // unsigned step up from going below zero: from row 0 of 3 it gives (0 + 3 - 1) % 3 = 2.
    auto n = suggesting->matches.size();
    auto h = suggesting->highlight;
    suggesting->highlight = delta < 0 ? (h + n - 1) % n : (h + 1) % n;
    cx.notify();
}

}
