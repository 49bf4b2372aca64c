// input_method_driver: drives the focused control's input handler in the order a platform
// input method calls it, for the harnesses of the editor's and the field's tests (each has
// `win()` and a headless `window`).
#pragma once

#include "gui/window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorv_test {

template<class Harness>
struct InputMethod {
    Harness& h;
    gui::InputHandler& handler() {
        auto* handler = h.win().input_handler();
        EXPECT_NE(handler, nullptr);
        return *handler;
    }
    void mark(std::string const& text, std::optional<gui::Utf16Range> selected = {}) {
        handler().replace_and_mark_text_in_range(std::nullopt, text, selected);
        h.window->run_until_idle();
    }
    void commit(std::string const& text) {
        handler().replace_text_in_range(std::nullopt, text);
        h.window->run_until_idle();
    }
};

template<class Harness>
InputMethod(Harness&) -> InputMethod<Harness>;

}
