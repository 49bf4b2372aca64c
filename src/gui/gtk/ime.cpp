// The input method bridge: GtkIMContext signals as requests to the focused input handler.
// The context has focus only while a handler that takes text is focused and GTK's focus is
// on the canvas. Each key event is offered to it then, with the focus as it is at that
// event (it may have moved since the last frame): keys reach the input method first there
// and go straight to the framework everywhere else.
#include "gui/gtk/application.h"
#include "gui/gtk/text_offsets.h"

#include <algorithm>

namespace gui::gtk {

namespace {

// How much text around the caret the input method sees, in UTF-16 units each way.
constexpr std::size_t surrounding_reach = 1000;

std::size_t caret_of(SelectedRange const& s) { return s.reversed ? s.range.start : s.range.end; }

void on_emoji_picked(GtkEmojiChooser*, char const* text, gpointer data) { static_cast<HostWindow*>(data)->character_picked(text); }

struct Surrounding {
    std::string text;
    Utf16Range range;  // of the text
    SelectedRange selection;
};

// None without a focused handler, a selection, or the text around it.
std::optional<Surrounding> surrounding(InputHandler* handler) {
    if (!handler)
        return std::nullopt;
    auto& h = *handler;
    auto selection = h.selected_range(false);
    if (!selection)
        return std::nullopt;
    auto caret = caret_of(*selection);
    auto length = h.text_length();
    Utf16Range around{caret > surrounding_reach ? caret - surrounding_reach : 0, std::min(length, caret + surrounding_reach)};
    auto found = h.text_for_range(around);
    if (!found)
        return std::nullopt;
    return Surrounding{found->first, found->second, *selection};
}

}

void HostWindow::prime_input_method() {
    if (m_im_attached)
        return;
    gtk_im_context_focus_in(m_im);
    gtk_im_context_focus_out(m_im);
}

void HostWindow::canvas_focus_changed() {
    sync_input_method();
    m_application.pump();
}

void HostWindow::sync_input_method() {
    auto* handler = m_window.input_handler();
    bool takes_text = handler && handler->accepts_text_input() && gtk_widget_has_focus(m_area);
    auto focus = m_window.focused();
    std::optional<FocusId> focus_id = focus ? std::optional(focus->id) : std::nullopt;
    if (takes_text != m_im_attached || (takes_text && focus_id != m_im_focus)) {
        if (m_im_attached) {
            gtk_im_context_focus_out(m_im);
            gtk_im_context_reset(m_im);
        }
        if (takes_text)
            gtk_im_context_focus_in(m_im);
        m_im_attached = takes_text;
        m_im_focus = focus_id;
        m_preedit = false;
    }
    if (!takes_text)
        return;
    // The component dropped its composition (text set, click, disable): the input method
    // must drop it too.
    auto marked = handler->marked_range();
    if (m_preedit && !marked) {
        m_preedit = false;
        gtk_im_context_reset(m_im);
    }
    // The candidate window goes by the composition, else the caret, after each layout.
    std::optional<Utf16Range> at = marked;
    if (!at)
        if (auto s = handler->selected_range(false))
            at = Utf16Range{caret_of(*s), caret_of(*s)};
    if (!at)
        return;
    if (auto b = handler->bounds_for_range(*at)) {
        GdkRectangle r{static_cast<int>(b->left()), static_cast<int>(b->top()), std::max(1, static_cast<int>(b->size.width)),
                       std::max(1, static_cast<int>(b->size.height))};
        gtk_im_context_set_cursor_location(m_im, &r);
    }
}

bool HostWindow::im_filter(GtkEventController* keys) {
    auto* event = gtk_event_controller_get_current_event(keys);
    if (!event)
        return false;
    sync_input_method();
    return m_im_attached && gtk_im_context_filter_keypress(m_im, event);
}

void HostWindow::im_commit(char const* text) {
    m_preedit = false;
    if (auto* h = m_window.input_handler(); h && h->accepts_text_input())
        h->replace_text_in_range(std::nullopt, text);
    after_input();
}

void HostWindow::im_preedit_changed() {
    auto* h = m_window.input_handler();
    if (!h || !h->accepts_text_input())
        return;
    char* text = nullptr;
    int cursor = 0;
    gtk_im_context_get_preedit_string(m_im, &text, nullptr, &cursor);
    std::string preedit = text ? text : "";
    g_free(text);
    if (preedit.empty()) {
        im_preedit_end();
        return;
    }
    // Preedit underlines are the component's to draw; only the text and its caret pass.
    auto caret = utf16_of_chars(preedit, static_cast<std::size_t>(std::max(0, cursor)));
    h->replace_and_mark_text_in_range(std::nullopt, preedit, Utf16Range{caret, caret});
    m_preedit = true;
    after_input();
}

void HostWindow::show_character_palette() {
    auto* handler = m_window.input_handler();
    if (!handler || !handler->accepts_text_input())
        return;
    if (!m_emoji) {
        m_emoji = gtk_emoji_chooser_new();
        gtk_widget_set_parent(m_emoji, m_area);
        connect(m_emoji, "emoji-picked", G_CALLBACK(on_emoji_picked));
    }
    // It points at the caret, or at the selection's end.
    if (auto s = handler->selected_range(false)) {
        Utf16Range const at{caret_of(*s), caret_of(*s)};
        if (auto b = handler->bounds_for_range(at)) {
            GdkRectangle r{static_cast<int>(b->left()), static_cast<int>(b->top()), std::max(1, static_cast<int>(b->size.width)),
                           std::max(1, static_cast<int>(b->size.height))};
            gtk_popover_set_pointing_to(GTK_POPOVER(m_emoji), &r);
        }
    }
    gtk_popover_popup(GTK_POPOVER(m_emoji));
}

void HostWindow::character_picked(char const* text) {
    // Typed into the input that had the focus when the chooser opened.
    gtk_widget_grab_focus(m_area);
    if (text)
        im_commit(text);
}

// The composition ended without a commit: its text goes.
void HostWindow::im_preedit_end() {
    m_preedit = false;
    auto* h = m_window.input_handler();
    if (!h || !h->marked_range())
        return;
    h->replace_text_in_range(std::nullopt, "");
    h->unmark_text();
    after_input();
}

bool HostWindow::im_retrieve_surrounding() {
    auto s = surrounding(m_window.input_handler());
    if (!s)
        return false;
    auto caret = caret_of(s->selection);
    auto anchor = s->selection.reversed ? s->selection.range.end : s->selection.range.start;
    auto byte = [&](std::size_t unit) {
        return static_cast<int>(bytes_of_utf16(s->text, std::clamp(unit, s->range.start, s->range.end) - s->range.start));
    };
    gtk_im_context_set_surrounding_with_selection(m_im, s->text.c_str(), static_cast<int>(s->text.size()), byte(caret), byte(anchor));
    return true;
}

bool HostWindow::im_delete_surrounding(int offset, int n_chars) {
    auto* h = m_window.input_handler();
    auto s = surrounding(h);
    if (!s)
        return false;
    auto range = surrounding_range(s->text, s->range.start, caret_of(s->selection), offset, n_chars);
    if (!range)
        return false;
    h->replace_text_in_range(*range, "");
    after_input();
    return true;
}

}
