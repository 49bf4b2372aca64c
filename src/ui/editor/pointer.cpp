// The pointer in the editor: one hit test over what the last frame painted, presses that
// place the caret or select a word or a block, the selection drag, chips and links, check
// boxes and files dropped from other programs.
#include "ui/editor/editor.h"

#include "ui/field/edit.h"
#include "ui/markdown/view.h"

#include "gui/url_opener.h"
#include "gui/window.h"

#include <algorithm>
#include <limits>

namespace zorv_ui::editor {

// Turns pointer input into caret positions, selections, events and edits, using the bounds and
// text geometry the last render left in painted and text_bounds. offset_at resolves a point to a
// source offset; pointer_down sets the selection from it and leaves press_anchor behind, and
// select_drag stretches the selection from that anchor while it is set. Dropped paths leave as an
// event, check box toggles as an edit.
std::optional<std::size_t> Editor::offset_at(gui::Point point) const {
    std::optional<std::size_t> only;
    for (std::size_t i = 0; i < text_bounds.size(); ++i)
        if (text_bounds[i] && text_bounds[i]->contains(point)) {
            only = i;
            break;
        }
    // Vertical distance decides and horizontal distance breaks ties: a block level with the point
    // but 40 to its side (v 0, h 40) beats one 5 above it with h 0. When a text area contains the
    // point, its block alone competes, so if that block cannot hold a caret there is no offset.
    std::optional<std::size_t> best;
    float best_v = std::numeric_limits<float>::infinity(), best_h = best_v;
    for (std::size_t i = 0; i < blocks.size() && i < painted.size(); ++i) {
        if (!painted[i] || !edits::can_hold_caret(blocks[i]) || (only && *only != i))
            continue;
        auto const& b = painted[i]->bounds;
        float const v = point.y < b.top() ? b.top() - point.y : point.y > b.bottom() ? point.y - b.bottom() : 0.f;
        float const h = point.x < b.left() ? b.left() - point.x : point.x > b.right() ? point.x - b.right() : 0.f;
        if (!best || v < best_v || (v == best_v && h < best_h)) {
            best = i;
            best_v = v;
            best_h = h;
        }
    }
    if (!best)
        return std::nullopt;
    auto const& p = *painted[*best];
    float const x = point.x - p.origin().x;
    float y = point.y - p.origin().y;
    // A point below a block 20 high reads as y 19. Heights under 1 are handled apart because clamp
    // needs an upper bound no less than its lower one.
    y = p.bounds.size.height < 1 ? 0.f : std::clamp(y, 0.f, p.bounds.size.height - 1);
    auto c = p.geometry->caret_at(x, y);
    return blocks[*best].to_source(c.offset, c.offset == 0);
}

void Editor::pointer_down(gui::MouseDownEvent const& press, gui::Window& window, Cx& cx) {
    if (disabled)
        return;
    if (table_menu) {
        table_menu.reset();
        cx.notify();
    }
    for (std::size_t i = 0; i < blocks.size() && i < painted.size(); ++i) {
        if (!painted[i] || !painted[i]->bounds.contains(press.position))
            continue;
        auto const o = painted[i]->origin();
        std::size_t const c = painted[i]->geometry->character_at(press.position.x - o.x, press.position.y - o.y);
        for (auto const& run : blocks[i].styles) {
            if (!(run.display.start <= c && c < run.display.end))
                continue;
            // A page link acts on a plain press and returns before focus or selection change. A
            // web link needs the command modifier; without it the press goes on to place the
            // caret.
            if (auto const* page = run.style.link ? std::get_if<view::PageLink>(&*run.style.link) : nullptr) {
                cx.emit(EditorEvent{editor_event::OpenPage{*page}});
                return;
            }
            if (auto const* web = run.style.link ? std::get_if<view::WebLink>(&*run.style.link) : nullptr)
                if (press.modifiers.command() && zorv_ui::markdown::opens(web->target)) {
                    gui::open_url(cx.app(), web->target);
                    return;
                }
            break;
        }
        break;
    }
    if (!window.is_focused(focus))
        window.focus(focus, gui::InputSource::Pointer);
    end_composition(cx);
    auto o = offset_at(press.position);
    if (!o)
        return;
    if (press.click_count >= 3 || press.click_count == 2) {
        auto i = caret_block_of(*o);
        if (!i) {
            set_selection(*o, *o, false, cx);
            press_anchor = start;
            return;
        }
        auto const& b = blocks[*i];
        if (press.click_count >= 3) {
            set_selection(b.content.start, b.content.end, false, cx);
            press_anchor = b.content.start;
            return;
        }
        auto [ws, we] = field::word_at(b.text, b.to_display(*o));
        // The word is found in display text and mapped back to source. Should its end map before
        // its start, max gives an empty selection instead of a reversed one.
        std::size_t const s = b.to_source(ws, true), e = b.to_source(we, false);
        set_selection(s, std::max(s, e), false, cx);
        press_anchor = start;
        return;
    }
    if (press.modifiers.shift) {
        std::size_t const a = anchor();
        set_selection(a, *o, false, cx);
        press_anchor = a;
        return;
    }
    set_selection(*o, *o, false, cx);
    press_anchor = *o;
}

void Editor::select_drag(gui::Point pointer, Cx& cx) {
    if (!press_anchor)
        return;
    if (auto o = offset_at(pointer)) {
        // Copied first and stored again afterwards, so the fixed end of the drag survives whatever
        // set_selection does to press_anchor.
        std::size_t const a = *press_anchor;
        set_selection(a, *o, false, cx);
        press_anchor = a;
    }
}

void Editor::dropped(std::vector<std::string> paths, gui::Window& window, Cx& cx) {
    if (disabled)
        return;
    // Stored before the event goes out, since the event carries just the paths. It is empty when
    // no block can take the caret.
    drop_at = offset_at(window.mouse_position());
    cx.emit(EditorEvent{editor_event::Dropped{std::move(paths)}});
}

void Editor::toggle_check(std::size_t block, Cx& cx) {
    if (disabled || block >= blocks.size())
        return;
    if (auto edit = edits::toggle_check(source, blocks[block], start, end))
        apply(std::move(*edit), StepKind::Other, cx);
}

}
