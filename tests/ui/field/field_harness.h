// A text field in a headless window, with the field's key bindings installed and every
// FieldEvent it emits collected. The monospace shaper at the body size 13 makes each
// character 7.8 px wide and each line 18.85 px high.
#pragma once

#include "ui/field/actions.h"
#include "ui/field/suggest.h"
#include "ui/field/text_field.h"

#include "gui/headless/host.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace field_test {

using zorv_ui::field::FieldEvent;
using zorv_ui::field::TextField;

inline constexpr float char_width = 13 * 0.6f;
inline constexpr float line_height = 13 * 1.45f;

struct Harness {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    std::optional<gui::Entity<TextField>> field;
    std::vector<FieldEvent> events;
    gui::Subscription subscription;

    // A field `width` px wide at (10, top) in a 640 x 400 window; `rows` makes it multi-line.
    explicit Harness(float width = 300, std::optional<std::pair<std::size_t, std::size_t>> rows = std::nullopt,
                     gui::WindowOptions options = {}, float top = 10);

    gui::App& app() { return host.app(); }
    gui::Window& win() { return window->window(); }
    TextField const& f() const { return field->read(); }
    template<class F>
    void update(F&& fn) {
        field->update(host.app(), [&](TextField& tf, zorv_ui::field::Cx& cx) { fn(tf, cx); });
        window->run_until_idle();
    }
    template<class F>
    auto update_result(F&& fn) {
        auto out = field->update(host.app(), [&](TextField& tf, zorv_ui::field::Cx& cx) { return fn(tf, cx); });
        window->run_until_idle();
        return out;
    }
    void focus();
    void set_text(std::string const& text);
    void select(std::size_t start, std::size_t end, bool reversed = false);
    void suggest(std::vector<zorv_ui::field::SuggestionList> lists);
    bool key(std::string const& keystroke) { return window->key(keystroke); }
    void type(std::string const& text) { window->type(text); }
    // The events since the last call.
    std::vector<FieldEvent> take_events() { return std::exchange(events, {}); }
    gui::Point point_at(std::size_t column, std::size_t row = 0) const {
        return {10 + column * char_width + 1, 10 + row * line_height + line_height / 2};
    }
};

// A suggestion list under `trigger` whose entries are these labels, each its own value.
zorv_ui::field::SuggestionList list_of(std::string trigger, std::vector<std::string> labels);

}
