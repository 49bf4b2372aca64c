// An editor in a headless window, with the text field's and the editor's key bindings
// installed and every EditorEvent it emits collected. The monospace shaper at the body
// size 13 makes each character 7.8 px wide.
#pragma once

#include "ui/editor/editor.h"

#include "gui/headless/host.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace editor_test {

using zorv_ui::editor::Editor;
using zorv_ui::editor::EditorEvent;

struct Harness {
    gui::headless::Host host;
    std::unique_ptr<gui::headless::TestWindow> window;
    std::optional<gui::Entity<Editor>> editor;
    std::vector<EditorEvent> events;
    gui::Subscription subscription;

    // An editor `width` px wide at (40, 10); `language` puts it in code mode; `after` is
    // drawn below it.
    explicit Harness(std::optional<std::string> language = std::nullopt, float width = 400,
                     std::function<gui::Element()> after = {});

    gui::App& app() { return host.app(); }
    gui::Window& win() { return window->window(); }
    Editor const& e() const { return editor->read(); }
    template<class F>
    void update(F&& fn) {
        editor->update(host.app(), [&](Editor& ed, zorv_ui::editor::Cx& cx) { fn(ed, cx); });
        window->run_until_idle();
    }
    void focus();
    void set_text(std::string const& text);
    void select(std::size_t anchor, std::size_t head);
    bool key(std::string const& keystroke) { return window->key(keystroke); }
    void type(std::string const& text);
    std::vector<EditorEvent> take_events() { return std::exchange(events, {}); }
    std::size_t changes() const;
};

}
