/*
 * Builds the key binding list anew at each call, first from a table of fixed rows, then from a
 * loop for the numbered spaces. Both pass their keystroke text through one parsing helper, so a
 * text that doesn't parse ends the program before a list is returned. Nothing is kept between
 * calls.
 */
#include "app/keys.h"

#include "app/actions.h"
#include "app/window_actions.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace zorv_mac::keys {

namespace {

gui::Keystroke keystroke(std::string const& text) {
    auto parsed = gui::parse_keystroke(text);
    if (!parsed)
        std::abort();  // a fixed keystroke of this file that does not parse is a defect found at the first start
    return std::move(parsed).value();
}

}

std::vector<gui::KeyBinding> key_bindings() {
    namespace w = window_actions;
    // Most rows are filled by position as keys, action, context, so the field order matters; a row
    // naming no context gets none.
    struct Row {
        char const* keys;
        gui::AnyAction action;
        std::optional<std::string> context = std::nullopt;
        bool reserved = false;
    };
    std::vector<Row> const rows{
        {.keys = "cmd-q", .action = actions::Quit{}, .reserved = true},
        {"cmd-h", actions::Hide{}},
        {"alt-cmd-h", actions::HideOthers{}},
        {"cmd-,", w::OpenSettings{}},
        {"escape", w::Dismiss{}, "Shell"},
        {.keys = "cmd-k", .action = w::FocusAsk{}, .reserved = true},
        {"shift-cmd-n", w::NewSpace{}},
        {"cmd-m", w::MinimizeWindow{}},
        {"cmd-z", actions::Undo{}},
        {"shift-cmd-z", actions::Redo{}},
        {"cmd-x", actions::Cut{}},
        {"cmd-c", actions::Copy{}},
        {"cmd-v", actions::Paste{}},
        {"cmd-a", actions::SelectAll{}},
        {"shift-cmd-h", w::OpenHome{}},
        {"shift-cmd-c", w::OpenChat{}},
        {"f9", w::ToggleSidebar{}},
        {"cmd-\\", w::ToggleSidebar{}},
        {"cmd-=", w::ZoomIn{}},
        {"cmd-+", w::ZoomIn{}},
        {"cmd--", w::ZoomOut{}},
        {"cmd-0", w::ActualSize{}},
        {"cmd-[", w::GoBack{}},
        {"cmd-]", w::GoForward{}},
    };
    std::vector<gui::KeyBinding> bindings;
    for (auto const& row : rows)
        bindings.push_back({keystroke(row.keys), row.action, row.context, row.reserved});
    // Keys count from 1 and indexes from 0: cmd-1 opens index 0 and cmd-9 index 8. cmd-0 stays
    // with ActualSize above.
    for (std::size_t index = 0; index < 9; ++index)
        bindings.push_back(
            {.keystroke = keystroke("cmd-" + std::to_string(index + 1)), .action = w::OpenSpaceAt{index}});
    return bindings;
}

}
