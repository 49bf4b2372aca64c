/*
 * Keeps one TypingState that the drawing, the key listener, the input handler and the URL callback
 * share. A change from any of them goes into that state and then calls changed(), which asks the
 * window for a new frame drawn from it. Ranges coming from the input method count UTF-16 units
 * while the text is UTF-8, so they are turned into byte offsets before the text is cut or
 * replaced.
 */
#include "app/views/typing_view.h"

#include "core/utf8.h"
#include "gui/element.h"
#include "gui/window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_mac::test_views {

namespace {

struct TypingState {
    std::string text;
    // Counted in UTF-16 units of text, like the ranges the handler is given; empty when no
    // composition is open.
    std::optional<gui::Utf16Range> marked;
    bool url_seen = false;
    gui::FocusHandle focus;
    // Set at each draw and null before the first, so a URL that arrives earlier is recorded
    // without a refresh.
    gui::Window* window = nullptr;
    void changed() {
        if (window)
            window->refresh();
    }
};

// Gives the byte offset for a UTF-16 offset. In "a😀b", 3 units give 5 bytes: one for "a" and four
// for the emoji, which counts as two units. An offset of 2 falls inside the emoji's pair and also
// gives 5, so a character is never split. An offset past the end gives the whole size.
std::size_t bytes_at(std::string const& text, std::size_t units) {
    std::size_t seen = 0, bytes = 0;
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view s) {
        // The walk visits the whole text, so characters after the wanted offset are skipped here.
        if (seen >= units)
            return;
        seen += c >= 0x10000 ? 2 : 1;
        bytes += s.size();
    });
    return bytes;
}

// Text input at the end of the text; a composition is kept as marked text until the
// input method commits it.
class Field final : public gui::InputHandler {
public:
    explicit Field(std::shared_ptr<TypingState> state) : m_state(std::move(state)) {}
    std::optional<std::pair<std::string, gui::Utf16Range>> text_for_range(gui::Utf16Range range) override {
        auto length = text_length();
        // Clamped to the text, and the clamped range is returned with the substring so the caller
        // learns what was really covered.
        gui::Utf16Range r{std::min(range.start, length), std::min(range.end, length)};
        auto from = bytes_at(m_state->text, r.start), to = bytes_at(m_state->text, r.end);
        return std::pair{m_state->text.substr(from, to - from), r};
    }
    // The caret is always an empty range at the end; select_range does nothing, so it can't be
    // moved.
    std::optional<gui::SelectedRange> selected_range(bool) override {
        auto end = text_length();
        return gui::SelectedRange{{end, end}, false};
    }
    std::optional<gui::Utf16Range> marked_range() override { return m_state->marked; }
    void unmark_text() override { m_state->marked.reset(); }
    void replace_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text) override {
        // The replacement comes before the reset because, without a given range, it reads the
        // marked range to know what to overwrite.
        replace(range, text);
        m_state->marked.reset();
        m_state->changed();
    }
    void replace_and_mark_text_in_range(std::optional<gui::Utf16Range> range, std::string const& text,
                                        std::optional<gui::Utf16Range>) override {
        auto start = replace(range, text);
        // The mark covers just the new text. After "ab", composing "k" marks 2 to 3; composing
        // "ka" with no range replaces that and marks 2 to 4.
        m_state->marked = gui::Utf16Range{start, start + zorv_core::utf8::utf16_length(text)};
        m_state->changed();
    }
    void select_range(gui::Utf16Range) override {}
    std::optional<gui::Bounds> bounds_for_range(gui::Utf16Range range) override {
        // The numbers follow the layout in render: 60 is the page's padding of 40 plus the field's
        // 20, and 30 is a cell's width of 20 plus the gap of 10. A range starting at 2 gives x =
        // 120. Change them together.
        return gui::Bounds{{60 + 30.f * range.start, 60}, {20, 40}};
    }
    std::vector<gui::Bounds> selection_bounds(gui::Utf16Range) override { return {}; }
    std::optional<std::size_t> character_index_for_point(gui::Point) override { return std::nullopt; }
    std::size_t text_length() override { return zorv_core::utf8::utf16_length(m_state->text); }
    bool accepts_text_input() override { return true; }
    void paste() override {}
    void reset() override { m_state->marked.reset(); }

private:
    // Replaces the range (the marked text, else the caret at the end); gives its start.
    std::size_t replace(std::optional<gui::Utf16Range> range, std::string const& text) {
        auto r = range ? *range : m_state->marked.value_or(gui::Utf16Range{text_length(), text_length()});
        auto from = bytes_at(m_state->text, r.start), to = bytes_at(m_state->text, r.end);
        m_state->text.replace(from, to - from, text);
        return r.start;
    }
    std::shared_ptr<TypingState> m_state;
};

// Red stands for "not yet", so a swatch can be seen on the screen in either state.
gui::Div swatch(char const* id, bool on, std::uint32_t colour) {
    return gui::div().id(id).w(200).h(100).bg(gui::rgb(on ? colour : 0xff0000));
}

gui::Element render(std::shared_ptr<TypingState> const& state, gui::Window& window) {
    state->window = &window;
    // The handle is made at the first draw and kept; a new one in each frame would not be the one
    // that holds the focus.
    if (state->focus.id.value == 0)
        state->focus = window.focus_handle();
    bool focused = window.is_focused(state->focus);
    std::vector<gui::Element> cells;
    auto count = zorv_core::utf8::scalar_count(state->text);
    for (std::size_t i = 0; i < count; ++i)
        cells.emplace_back(gui::div().id("cell", static_cast<std::int64_t>(i)).w(20).h(40).bg(gui::rgb(0x000000)));
    auto field = gui::div().id("field").flex().flex_row().gap(10).p(20).w(600).h(80)
        .bg(gui::rgb(focused ? 0xffffff : 0x808080)).track_focus(state->focus).cursor(gui::CursorStyle::Text)
        .children(std::move(cells))
        .on_key_down([state](gui::KeyDownEvent const& e, gui::EventControl& c, gui::Window&, gui::App&) {
            // The check for empty text also keeps n - 1 below from wrapping around.
            if (e.keystroke.key != "backspace" || state->text.empty())
                return;
            auto n = zorv_core::utf8::scalar_count(state->text);
            // Cuts at the start of the last character, not one byte back: "aé" is 3 bytes and 2
            // characters, so it is cut to 1 byte, "a".
            state->text.resize(zorv_core::utf8::byte_offset_of_scalar(state->text, n - 1));
            c.stop_propagation();
            state->changed();
        })
        .on_paint([state](gui::Bounds, std::any&, gui::Window& w, gui::App&) {
            // Each paint hands over a new Field. Nothing is lost between frames, as the text and
            // the mark live in the shared state.
            w.handle_input(state->focus, std::make_shared<Field>(state));
        });
    return gui::div().id("typing").flex().flex_col().gap(40).p(40).size_full().bg(gui::rgb(0x202040))
        .child(std::move(field))
        .child(gui::div().flex().flex_row().gap(20)
                   .child(swatch("matched", state->text == "tallowin", 0x00ff00))
                   .child(swatch("opened", state->url_seen, 0x0000ff)))
        .child(gui::div().text_size(24).text_color(gui::rgb(0xd0d0d0)).child(gui::text(state->text)));
}

}

zorv_core::Result<start::RootView> typing_view() {
    auto state = std::make_shared<TypingState>();
    return start::RootView{
        [state](gui::Window& window, gui::App&) { return render(state, window); },
        [state](std::vector<std::string> urls) {
            // rfind from position 0 matches only at the start, so this is a prefix test. Once set,
            // url_seen stays true.
            for (auto const& url : urls)
                if (url.rfind("tallowin:", 0) == 0)
                    state->url_seen = true;
            state->changed();
        }};
}

}
