// The insert menu behind "/", the page triggers and the suggestion lists: what it offers
// now, when it closes, and what a choice writes into the source.
#include "ui/editor/editor.h"

#include "ui/editor/markdown/present.h"

#include "ui/text/properties.h"

#include "core/utf8.h"
#include "gui/app.h"

namespace zorv_ui::editor {
namespace {

bool has_white_space(std::string_view text) {
    bool white = false;
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view) { white = white || text::is_white_space(c); });
    return white;
}

picker::Menu menu_of(Picker const& p) { return {p.kind, p.list, p.trigger_start, p.query_start}; }

// Tells whether a suggestion list already claims "@". The page functions below then leave it to
// that list and use "[[" alone, so one character does not open two lists.
bool at_sign_list(std::vector<field::SuggestionList> const& lists) {
    for (auto const& l : lists)
        if (field::folded(l.trigger) == "@")
            return true;
    return false;
}

}

std::string Editor::page_trigger() const { return at_sign_list(suggestions) ? "[[" : "@"; }

// Without pages there are no triggers, so typing "@" or "[[" opens no page list.
std::vector<std::string> Editor::page_triggers() const {
    if (pages.empty())
        return {};
    if (at_sign_list(suggestions))
        return {"[["};
    return {"@", "[["};
}

// Worked out afresh from the source and the caret on each call. An index into the result is
// therefore good only while the text, the caret and the lists stay the same.
std::vector<picker::Choice> Editor::picker_choices() const {
    if (!picker || start != end)
        return {};
    if (picker->kind == picker::MenuKind::Suggestions) {
        if (picker->list >= suggestions.size())
            return {};
        auto const& list = suggestions[picker->list];
        auto typed = field::typed_after(source, list, picker->trigger_start, picker->query_start, end);
        if (!typed)
            return {};
        std::vector<picker::Choice> out;
        // `matching` gives indexes into the list's entries, and the entries are copied out in that
        // order.
        for (auto i : field::matching(list, *typed))
            out.push_back(list.entries[i]);
        return out;
    }
    auto q = picker::query(source, menu_of(*picker), end);
    if (!q)
        return {};
    return picker::choices(menu_of(*picker), *q, pages);
}

// Brings the open picker in line with the current text and caret, or closes it. It has to run
// after `picker` is set, since a new picker may have nothing to offer.
void Editor::refresh_picker() {
    if (!picker)
        return;
    if (start != end) {
        picker.reset();
        return;
    }
    auto entries = picker_choices();
    if (picker->kind == picker::MenuKind::Suggestions) {
        if (picker->list >= suggestions.size()) {
            picker.reset();
            return;
        }
        auto typed = field::typed_after(source, suggestions[picker->list], picker->trigger_start, picker->query_start, end);
        // A suggestion list without matches stays open until the typed text contains white space,
        // so deleting a wrong letter brings its entries back. The other menus close as soon as
        // they are empty.
        if (!typed || (entries.empty() && has_white_space(*typed))) {
            picker.reset();
            return;
        }
    } else if (entries.empty()) {
        picker.reset();
        return;
    }
    // Keeps the highlight inside a list that has shrunk: 4 with three entries left becomes 2.
    picker->highlighted = entries.empty() ? 0 : std::min(picker->highlighted, entries.size() - 1);
}

bool Editor::pick_step(bool forward, Cx& cx) {
    auto entries = picker_choices();
    if (!picker || entries.empty())
        return false;
    std::size_t const n = entries.size();
    // Wraps at both ends. Adding `n - 1` steps back without going below zero: from 0 of 3 entries,
    // (0 + 2) % 3 is 2.
    picker->highlighted = forward ? (picker->highlighted + 1) % n : (picker->highlighted + n - 1) % n;
    cx.notify();
    return true;
}

void Editor::pick(std::size_t index, Cx& cx) {
    // The choices are read before the picker is emptied, because picker_choices returns nothing
    // without one. The picker closes even when `index` is out of range.
    auto entries = picker_choices();
    auto const menu = std::exchange(picker, std::nullopt);
    cx.notify();
    if (!menu || index >= entries.size())
        return;
    std::size_t const caret = end;
    // Replaces from the trigger to the caret, but at least the whole trigger if the caret stands
    // before the query's start.
    Range const replaced{menu->trigger_start, caret < menu->query_start ? menu->query_start : caret};
    auto const& choice = entries[index];
    if (auto const* s = std::get_if<field::Suggestion>(&choice)) {
        std::string const trigger = menu->list < suggestions.size() ? suggestions[menu->list].trigger : std::string();
        std::string put = s->text ? *s->text : picker::mention_markdown(trigger, *s);
        std::size_t after = replaced.start + put.size();
        // The caret ends up after one space, whether it is added here or already follows. With
        // "Ann" written at 3, `after` goes from 6 to 7 in both cases.
        if (replaced.end >= source.size() || source[replaced.end] != ' ')
            put += ' ';
        ++after;
        auto text = source;
        text.replace(replaced.start, replaced.size(), put);
        apply({std::move(text), after, after}, StepKind::Other, cx);
        report_now(cx);
        // Sent after the edit is applied and reported. `trigger` and `entries` are local copies,
        // so the event does not depend on `suggestions` staying unchanged.
        cx.emit(EditorEvent{editor_event::Picked{{trigger, s->value, s->label}}});
        return;
    }
    if (auto const* page = std::get_if<picker::PageChoice>(&choice)) {
        auto put = picker::link_markdown(page->label, view::PageLink{page->page, page->params});
        auto text = source;
        text.replace(replaced.start, replaced.size(), put);
        std::size_t const after = replaced.start + put.size();
        apply({std::move(text), after, after}, StepKind::Other, cx);
        return;
    }
    auto const turn = std::get<picker::Turn>(choice);
    // This choice writes a page trigger in place of the menu's text and opens the page list on it.
    // With "@" written at 10, the query starts at 11.
    if (turn.kind == picker::TurnKind::PageLink) {
        auto const trigger = page_trigger();
        auto text = source;
        text.replace(replaced.start, replaced.size(), trigger);
        std::size_t const after = replaced.start + trigger.size();
        apply({std::move(text), after, after}, StepKind::Other, cx);
        // Set only after apply, as its offsets are those of the new text. The refresh closes it
        // again if there is no page to offer.
        picker = Picker{picker::MenuKind::Pages, 0, replaced.start, after, 0};
        refresh_picker();
        return;
    }
    auto text = source;
    // The trigger and query are removed before the blocks are worked out, so the blocks' offsets
    // match the text that turn_into receives with them.
    text.erase(replaced.start, replaced.size());
    auto shown = markdown::present_writing(text, chip_labels());
    apply(picker::turn_into({text, shown.blocks}, replaced.start, turn), StepKind::Other, cx);
}

}
