// The editor's construction, its settings, the one edit pipeline, snapping and the block
// drag by a row's handle.
#include "ui/editor/editor.h"

#include "ui/editor/code/code.h"
#include "ui/editor/element/near_rows.h"
#include "ui/editor/element/shapes.h"
#include "ui/editor/markdown/present.h"
#include "ui/editor/picture/file_links.h"
#include "ui/editor/table/grid.h"

#include "ui/field/edit.h"

#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::editor {
namespace {

// Where an offset goes when `before` becomes `after`: behind the change it moves with the
// text, inside what was replaced it goes to the change's start.
std::size_t carried(std::size_t offset, std::string_view before, std::string_view after) {
    // Say 3 bytes at 2 give way to 1: offset 2 stays, 4 falls inside and becomes 2, and 6 becomes
    // 6 - 3 + 1 = 4. An offset right where text is inserted stays before the new text.
    auto r = field::replacement_between(before, after);
    if (offset <= r.at)
        return offset;
    if (offset >= r.at + r.removed.size())
        return offset - r.removed.size() + r.inserted.size();
    return r.at;
}

}

Editor Editor::make(gui::Window& window) {
    Editor e;
    e.focus = window.focus_handle(true);
    e.shapes = std::make_shared<element::Shapes>();
    e.near = std::make_shared<element::NearRows>();
    // Even an empty source is presented once, so the blocks and the per-block layout lists agree
    // in size before the first paint.
    e.reshape();
    return e;
}

bool Editor::caret_block_at(std::size_t index) const {
    return index < blocks.size() && edits::can_hold_caret(blocks[index]);
}

std::optional<std::size_t> Editor::caret_block_of(std::size_t offset) const {
    return edits::caret_block(doc(), offset);
}

std::size_t Editor::display_of(std::size_t block, std::size_t offset) const {
    // An index past the blocks gives 0 rather than reading out of range.
    return block < blocks.size() ? blocks[block].to_display(offset) : 0;
}

inlines::Labels Editor::chip_labels() const {
    // The function holds this editor's pointer and reads pages and suggestions when it is called,
    // so it must not outlive or be kept apart from the editor it came from.
    return [this](view::Link const& link, std::string_view written) -> std::optional<std::string> {
        if (auto const* page = std::get_if<view::PageLink>(&link)) {
            for (auto const& p : pages)
                if (view::PageLink{p.page, p.params} == *page)
                    return p.label;
            return std::nullopt;
        }
        if (auto const* mention = std::get_if<view::MentionLink>(&link)) {
            for (auto const& list : suggestions) {
                // A mention counts for a list only if its written text begins with that list's
                // trigger; an empty trigger would match everything and is passed over. With
                // trigger "@" and an entry labelled "Team" the chip reads "@Team". If no entry has
                // the value, the next list is tried.
                if (list.trigger.empty() || written.substr(0, list.trigger.size()) != list.trigger)
                    continue;
                for (auto const& item : list.entries)
                    if (item.value == mention->value)
                        return list.trigger + item.label;
            }
        }
        return std::nullopt;
    };
}

// Rebuilds the blocks from source, the mode, the chip labels and reveal_at, so it must run after a
// change to one of these and before snap() or doc() is used. It leaves the selection alone;
// callers snap it themselves.
void Editor::reshape() {
    if (code_mode()) {
        blocks = code::present(source, *language);
        revealed.reset();
    } else {
        auto shown = markdown::present_writing(source, chip_labels(), reveal_at, &footnotes);
        blocks = std::move(shown.blocks);
        revealed = shown.raw;
    }
    // Resizing keeps the entries of the last paint at their old indexes until the next one, so
    // after an edit they may describe a different block. New entries start empty.
    painted.resize(blocks.size());
    row_bounds.resize(blocks.size());
    text_bounds.resize(blocks.size());
}

// Finds the nearest offset where the caret can stand, using the blocks as last presented. It
// relies on blocks and segments being in source order. With no block that can hold a caret, the
// result is 0.
std::size_t Editor::snap(std::size_t offset) const {
    offset = view::floor_boundary(source, std::min(offset, source.size()));
    std::optional<std::size_t> before;  // the end of the last caret block ending before the offset
    for (auto const& b : blocks) {
        if (!edits::can_hold_caret(b))
            continue;
        auto const r = b.content;
        // The offset lies between two caret blocks and goes to the nearer one, a tie going
        // forward. With the last end at 10 and the next start at 14, 11 gives 10 and 12 gives 14.
        if (r.start > offset)
            return before && offset - *before < r.start - offset ? *before : r.start;
        if (r.holds(offset)) {
            // edge is the end of the segment before, or the block's start. Source between edge and
            // the next segment isn't displayed, so an offset there moves to one of its two sides.
            std::size_t edge = r.start;
            for (auto const& s : b.segments) {
                if (offset < s.source.start)
                    return offset - edge < s.source.start - offset ? edge : s.source.start;
                if (offset <= s.source.end) {
                    if (offset == s.source.start || offset == s.source.end || !s.atomic)
                        return offset;
                    // The caret can't stand inside an atomic segment. For one covering 4 to 9,
                    // offset 6 goes to 4 and offset 7 to 9.
                    return offset - s.source.start < s.source.end - offset ? s.source.start : s.source.end;
                }
                edge = s.source.end;
            }
            // The offset is past the last segment, in hidden source at the block's end such as a
            // closing mark. With edge 4 and the block's end 6, offset 5 is a tie and goes to 6.
            return offset - edge < r.end - offset ? edge : r.end;
        }
        before = r.end;
    }
    return before.value_or(0);
}

void Editor::apply(edits::Edited edit, StepKind kind, Cx& cx) {
    if (disabled)
        return;
    // During a composition the earlier state is the one from its first marked text, so the whole
    // composition makes one undo step. It is moved from here and must be reset below.
    field::TextState before = composing_from ? std::move(*composing_from) : state();
    composing_from.reset();
    marked.reset();
    if (!code_mode())
        edit = table::settle(before.text.view(), std::move(edit));
    // Both comparisons are needed. A committed composition equals source but differs from the
    // earlier text; one taken back to its beginning equals the earlier text but differs from
    // source. The second case sets changed, but adds no undo step, as the check below finds no
    // difference.
    bool const is_change = edit.text != source || edit.text != before.text.view();
    // Carried before source is overwritten, because the mapping needs the old text and the new
    // one.
    if (drop_at)
        drop_at = carried(*drop_at, source, edit.text);
    source = std::move(edit.text);
    // reshape() reads reveal_at, and snap() reads the blocks reshape() makes, so these steps must
    // keep their order. The edit's two ends may arrive in either order; the head is then put at
    // the later one.
    reveal_at = edit.end;
    reshape();
    std::size_t const a = snap(edit.start), h = snap(edit.end);
    start = std::min(a, h);
    end = std::max(a, h);
    reversed = false;
    goal_x.reset();
    if (is_change) {
        if (before.text.view() != source)
            history.record(field::replacement_between(before.text.view(), source),
                           {before.start, before.end, before.reversed}, {start, end, false}, kind);
        changed = true;
    }
    reveal_caret = true;
    tell_input_method = true;
    refresh_picker();
    restart_blink(cx);
    cx.notify();
}

void Editor::end_composition(Cx& cx) {
    // With neither a composition nor a mark this does nothing, so commands can call it without
    // checking. apply() clears both composing_from and marked.
    if (composing_from) {
        apply({source, anchor(), head()}, StepKind::Other, cx);
        tell_input_method = true;
        return;
    }
    if (marked) {
        marked.reset();
        tell_input_method = true;
    }
}

void Editor::set_text(std::string_view value, Cx& cx) {
    auto text = field::unix_newlines(value);
    // An equal value is still taken during a composition, which is dropped here without being
    // committed or recorded.
    if (text == source && !composing_from)
        return;
    if (marked || composing_from)
        tell_input_method = true;  // the input method drops its composition too
    marked.reset();
    composing_from.reset();
    press_anchor.reset();
    // Must be read before source is replaced. A caret at the end stays there: at 5 in "hello", it
    // goes to 11 when "hello world" arrives. An empty editor counts as at its end too.
    bool const at_end = start == end && end == source.size();
    source = std::move(text);
    reveal_at.reset();
    drop_at.reset();
    history.clear();
    reshape();
    // Otherwise the old offsets are kept as numbers, not carried along with the text; snap()
    // brings them back within a shorter one.
    std::size_t a = at_end ? source.size() : anchor(), h = at_end ? source.size() : head();
    a = snap(a);
    h = snap(h);
    bool const was_reversed = reversed;
    start = std::min(a, h);
    end = std::max(a, h);
    reversed = was_reversed && start < end;
    goal_x.reset();
    reveal_caret = true;
    refresh_picker();
    restart_blink(cx);
    cx.notify();
}

void Editor::merge_in(std::string_view newer, Cx& cx) {
    // A newer text that arrives during a composition is turned away and not kept for later.
    if (newer == source || marked || composing_from)
        return;
    // Unlike set_text(), this keeps the undo history and moves the positions along with the text.
    // The change, the carried offsets and the history's adjustment all need the old source, so
    // they come before it is replaced.
    auto const c = field::follow_change(source, newer);
    std::size_t const a = field::carried(c, anchor()), h = field::carried(c, head());
    if (reveal_at)
        reveal_at = field::carried(c, *reveal_at);
    if (drop_at)
        drop_at = field::carried(c, *drop_at);
    history.changed_outside(field::replacement_between(source, newer));
    source = std::string(newer);
    reshape();
    std::size_t const sa = snap(a), sh = snap(h);
    start = std::min(sa, sh);
    end = std::max(sa, sh);
    // Taken from the snapped ends, so a selection that snapping collapses is no longer reversed.
    // changed isn't set, as the text didn't come from the person.
    reversed = sh < sa;
    history.close_last();
    goal_x.reset();
    tell_input_method = true;
    refresh_picker();
    cx.notify();
}

void Editor::set_mode(std::optional<std::string> mode, Cx& cx) {
    if (mode == language)
        return;
    // True only on the way from code to rich text, where syntax becomes hidden and the selection
    // may need to move out of it. A change from one language to another keeps the find bar and the
    // selection.
    bool const leaves_code = language && !mode;
    language = std::move(mode);
    picker.reset();
    // The find bar belongs to code: its last match may lie inside syntax rich text hides.
    if (leaves_code)
        find.reset();
    reshape();
    if (leaves_code) {
        start = snap(start);
        end = std::max(start, snap(end));
    }
    cx.notify();
}

void Editor::set_disabled(bool value, Cx& cx) {
    if (value == disabled)
        return;
    // Must come before the flag is set: apply() returns at once when disabled, and the composition
    // would stay open.
    end_composition(cx);
    disabled = value;
    press_anchor.reset();
    // Blurred goes out only if the editor had the focus. Enabling it again doesn't set focused
    // here.
    if (disabled && focused) {
        focused = false;
        cx.emit(EditorEvent{editor_event::Blurred{}});
    }
    restart_blink(cx);
    cx.notify();
}

void Editor::set_placeholder(std::string text, Cx& cx) {
    if (text == placeholder)
        return;
    placeholder = std::move(text);
    cx.notify();
}

void Editor::set_suggestions(std::vector<field::SuggestionList> lists, Cx& cx) {
    // "/" belongs to the insert menu.
    std::erase_if(lists, [](field::SuggestionList const& l) { return field::folded(l.trigger) == "/"; });
    // Compared after the "/" lists are removed, so an owner that keeps sending one doesn't cause a
    // new presentation each time.
    if (lists == suggestions)
        return;
    suggestions = std::move(lists);
    // Mention chips take their labels from these lists, so the blocks have to be presented again
    // although source is the same.
    reshape();
    refresh_picker();
    cx.notify();
}

void Editor::set_pages(std::vector<picker::PageChoice> list, Cx& cx) {
    if (list == pages)
        return;
    pages = std::move(list);
    reshape();
    cx.notify();
}

void Editor::insert_pictures(std::vector<zorv_core::files::FileRef> const& files, Cx& cx) {
    if (files.empty() || disabled)
        return;
    // The pictures go where the drop was marked, or else at the selection's end; selected text
    // isn't replaced. The marked place is used once and cleared.
    std::size_t const at = drop_at ? std::min(*drop_at, source.size()) : end;
    drop_at.reset();
    std::vector<std::string> pieces;
    pieces.reserve(files.size());
    for (auto const& f : files)
        pieces.push_back(picture::file_markdown(f));
    apply(edits::insert_blocks(doc(), at, pieces), StepKind::Other, cx);
}

void Editor::after_selection(Cx& cx) {
    reveal_caret = true;
    refresh_picker();
    restart_blink(cx);
    cx.notify();
}

void Editor::set_selection(std::size_t a, std::size_t h, bool flip, Cx& cx) {
    // With nothing shown raw, forgetting reveal_at is enough. If the new selection leaves the raw
    // range, its syntax is hidden again, and that must happen before snap() reads the blocks. A
    // selection inside the range keeps it shown.
    if (!revealed) {
        reveal_at.reset();
    } else if (!(revealed->start <= std::min(a, h) && std::max(a, h) <= revealed->end)) {
        reveal_at.reset();
        reshape();
    }
    a = snap(a);
    h = snap(h);
    start = std::min(a, h);
    end = std::max(a, h);
    // flip swaps which end is the head: a 3 and h 8 give a head at 8, or at 3 with flip. An empty
    // selection is never reversed.
    reversed = start < end && ((h < a) != flip);
    goal_x.reset();
    history.close_last();
    after_selection(cx);
}

void Editor::select_raw(std::size_t s, std::size_t e, Cx& cx) {
    // Nothing is clamped or snapped, so the caller must pass character boundaries within source.
    // The ends may lie in hidden syntax.
    start = std::min(s, e);
    end = std::max(s, e);
    reversed = false;
    goal_x.reset();
    history.close_last();
    after_selection(cx);
}

void Editor::restore(field::Undoing const& undoing, Cx& cx) {
    auto text = source;
    // Both numbers are held within the text: in 10 bytes, a step at 8 with length 5 replaces the
    // last 2. A start past the end would make replace() throw.
    std::size_t const at = std::min(undoing.at, text.size());
    text.replace(at, std::min(undoing.length, text.size() - at), undoing.text);
    bool const differs = text != source;
    if (drop_at)
        drop_at = carried(*drop_at, source, text);
    source = std::move(text);
    reveal_at = undoing.selection.end;
    reshape();
    start = snap(undoing.selection.start);
    end = std::max(start, snap(undoing.selection.end));
    reversed = start < end && undoing.selection.reversed;
    if (marked || composing_from)
        tell_input_method = true;
    marked.reset();
    composing_from.reset();
    press_anchor.reset();
    goal_x.reset();
    // Keeps a change that is still waiting to be reported, even if this step itself alters
    // nothing. Nothing is recorded in the history here, since the step came out of it.
    changed = changed || differs;
    reveal_caret = true;
    refresh_picker();
    restart_blink(cx);
    cx.notify();
}

void Editor::lift(std::size_t block, gui::Point pointer, gui::Window& window, Cx& cx) {
    // A row that hasn't been laid out has no bounds, so there is no origin to measure the grab
    // from.
    if (disabled || block >= row_bounds.size() || !row_bounds[block])
        return;
    auto unit = edits::unit_of(doc(), block);
    if (!unit)
        return;
    picker.reset();
    press_anchor.reset();
    if (!window.is_focused(focus))
        window.focus(focus, gui::InputSource::Pointer);
    auto const origin = row_bounds[block]->origin;
    // The drag begins as Held. If drag_to() doesn't turn it into Moving, put_down() treats the
    // gesture as a press on the handle.
    drag = {BlockDrag::State::Held, std::nullopt, *unit, {pointer.x - origin.x, pointer.y - origin.y}, pointer};
    cx.notify();
}

void Editor::drag_to(gui::Point pointer, Cx& cx) {
    if (!drag.active())
        return;
    drag.pointer = pointer;
    std::optional<std::size_t> target;
    bool seen = false;
    for (std::size_t i = 0; i < row_bounds.size(); ++i) {
        auto const& b = row_bounds[i];
        if (!b)
            continue;
        seen = true;
        // The upper half of a row means before it, the lower half after it. For rows 20 high with
        // tops at 0, 20 and 40, a pointer at 35 is past the middles 10 and 30 but not 50, so the
        // target is 2. Rows without bounds are passed over.
        if (pointer.y < b->top() + b->size.height / 2) {
            target = i;
            break;
        }
        target = i + 1;
    }
    drag.target = target;
    // A target from the unit's first block to its end would leave it where it is. For a unit from
    // 2 to 4, targets 2, 3 and 4 keep it Held, while 1 or 5 make it Moving.
    bool const moves = seen && target && (*target < drag.unit.first || *target > drag.unit.end);
    drag.state = moves ? BlockDrag::State::Moving : BlockDrag::State::Held;
    cx.notify();
}

void Editor::put_down(Cx& cx) {
    if (!drag.active())
        return;
    // The drag is cleared before anything else, so the edit below runs with no drag active.
    auto const was = std::exchange(drag, BlockDrag{});
    cx.notify();
    if (was.state == BlockDrag::State::Moving && was.target) {
        if (auto moved = edits::move_block(doc(), was.unit.first, *was.target))
            apply(std::move(*moved), StepKind::Other, cx);
        return;
    }
    // The handle was pressed without a move. This opens a menu for a table only; other blocks do
    // nothing.
    std::size_t const first = was.unit.first;
    if (first >= blocks.size() || !view::is<view::Cell>(blocks[first].kind))
        return;
    auto cells = table_cells(first);
    if (!cells)
        return;
    // The menu acts on the caret's cell when the caret is in this table, and on the table's first
    // cell otherwise.
    std::size_t cell = cells->start;
    if (auto holder = caret_block_of(head()); holder && *holder >= cells->start && *holder < cells->end)
        cell = *holder;
    table_menu = TableMenu{cell, was.pointer, TableMenuKind::Table};
    picker.reset();
}

zorv_core::json::Value page_value(view::PageLink const& link) {
    zorv_core::json::Object out;
    out.add("page", link.page);
    out.add("params", link.params);
    return out;
}

std::optional<picker::PageChoice> read_page_choice(zorv_core::json::Value const& value) {
    auto const* o = value.object();
    if (!o)
        return std::nullopt;
    auto const* label = o->find("label");
    auto const* page = o->find("page");
    if (!label || !page || !label->string() || !page->string())
        return std::nullopt;
    // Only the label and the page are required. Params that aren't an object stay empty, and an
    // icon that isn't a text stays absent, without the entry being refused.
    picker::PageChoice choice{*label->string(), *page->string(), {}, std::nullopt};
    if (auto const* params = o->find("params"); params && params->object())
        choice.params = *params->object();
    if (auto const* icon = o->find("icon"); icon && icon->string())
        choice.icon = icons::from_name(*icon->string());
    return choice;
}

}
