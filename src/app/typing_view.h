// typing_view: a view for the window smoke test, shown instead of the placeholder when
// ZORV_TEST_VIEW is "typing" (only tests set it). A field takes focus on a click and
// text from the keyboard through the window's input handler (so through the input
// method); Backspace removes the last character through a key listener. What it holds
// is drawn in plain colours a screenshot can check: one dark cell per character, a
// swatch that turns green when the text reads "tallowin", and one that turns blue when
// a "tallowin:" URL reached the running program.
#pragma once

#include "gui/element.h"
#include "gui/window.h"

#include <memory>
#include <string>
#include <vector>

namespace zorv_mac {

struct TypingState;

class TypingView {
public:
    TypingView();
    gui::Element render(gui::Window& window, gui::App& app);
    void urls_opened(std::vector<std::string> const& urls);

private:
    std::shared_ptr<TypingState> m_state;
};

}
