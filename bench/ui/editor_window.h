// An editor in a headless window of 800 x 600, in a 760 px column clipped by the window,
// holding a source with the caret at a given offset and the keyboard focus: what the
// keystroke benchmarks type into.
#pragma once

#include "ui/editor/editor.h"

#include "gui/headless/host.h"

#include <memory>
#include <optional>
#include <string_view>

namespace editor_bench {

struct EditorWindow {
    gui::headless::Host host;
    std::optional<gui::Entity<zorv_ui::editor::Editor>> entity;
    gui::ScrollHandle scroll;
    std::unique_ptr<gui::headless::TestWindow> window;

    EditorWindow(std::string_view source, std::size_t caret);
    // One keystroke: the input method inserts "x", and the next frame is drawn.
    void keystroke();
};

}
