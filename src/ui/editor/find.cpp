// Find in a code or Markdown editor: a one-line field above the text, every match
// highlighted, one current match selected, stepping with wrap-around.
#include "ui/editor/editor.h"

#include "ui/editor/code/code.h"

#include "ui/field/text_field.h"

#include "gui/app.h"
#include "gui/window.h"

#include <string>

namespace zorv_ui::editor {

// Searches the source anew on each call, so the ranges fit the text as it is now.
std::vector<Range> Editor::matches() const {
    if (!find || !find->field)
        return {};
    return code::matches(source, find->field->read().text.view());
}

bool Editor::open_find(gui::Window& window, Cx& cx) {
    if (!code_mode())
        return false;
    if (!find) {
        auto made = field::TextField::make(window);
        made.placeholder = "Find";
        auto entity = cx.app().create(std::move(made));
        auto weak = cx.weak_entity();
        auto subscription = cx.app().subscribe<field::FieldEvent>(
            entity.id(), [weak](field::FieldEvent const& event, gui::App& app) {
                weak.update(app, [&](Editor& e, Cx& ecx) {
                    // Searching from the selection's start, not its end, lets the current match
                    // stay chosen while the query grows and still fits there.
                    if (std::holds_alternative<field::field_event::Changed>(event))
                        e.found_from(e.start, ecx);
                    else if (std::holds_alternative<field::field_event::Submitted>(event))
                        e.find_step(true, ecx);
                });
            });
        find = Find{std::nullopt, entity, std::move(subscription)};
    }
    // Also runs when the bar is already open: the old query is selected, so typing replaces it.
    auto entity = *find->field;
    entity.update(cx.app(), [](field::TextField& f, field::Cx& fcx) {
        f.commit_composition(fcx);
        f.select_all(fcx);
        f.follow_suggestions(fcx);
        f.restart_blink(fcx);
        fcx.notify();
    });
    if (!window.is_focused(entity.read().focus_handle))
        window.focus(entity.read().focus_handle, gui::InputSource::Keyboard);
    cx.notify();
    return true;
}

void Editor::found_from(std::size_t offset, Cx& cx) {
    auto all = matches();
    // Stays 0 when no match starts at or after the offset, which wraps to the first. With matches
    // at 3, 10 and 20, offset 12 chooses 20 and offset 25 chooses 3.
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].start >= offset) {
            chosen = i;
            break;
        }
    if (find)
        find->current = all.empty() ? std::nullopt : std::optional(chosen);
    if (!all.empty()) {
        start = all[chosen].start;
        end = all[chosen].end;
        reversed = false;
        reveal_caret = true;
    }
    cx.notify();
}

void Editor::find_step(bool forward, Cx& cx) {
    auto all = matches();
    std::size_t const n = all.size();
    if (n == 0) {
        if (find)
            find->current.reset();
        cx.notify();
        return;
    }
    std::size_t chosen = 0;
    // Adding n before subtracting keeps the unsigned value from going below zero: with n = 3,
    // stepping back from 0 gives (0 + 3 - 1) % 3 = 2. The modulo also brings an index left over
    // from a longer list back into range. Without a current match, either direction starts at the
    // first.
    if (find && find->current)
        chosen = forward ? (*find->current + 1) % n : (*find->current + n - 1) % n;
    if (find)
        find->current = chosen;
    start = all[chosen].start;
    end = all[chosen].end;
    reversed = false;
    reveal_caret = true;
    cx.notify();
}

std::string Editor::find_status() const {
    // Reads the stored list instead of searching again; the index is shown counted from 1.
    if (found.empty())
        return "No matches";
    // After an edit removed matches the kept index can lie past them.
    if (find && find->current && *find->current < found.size())
        return std::to_string(*find->current + 1) + " of " + std::to_string(found.size());
    return std::to_string(found.size()) + " found";
}

}
