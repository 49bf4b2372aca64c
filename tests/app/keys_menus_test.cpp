/*
 * Pins the key binding table and the menu bar to exact expected contents, so a changed shortcut,
 * title, order or mark fails here. Bindings are checked twice: as a plain list by position, then
 * through a keymap that picks an action for a keystroke and a list of contexts. Menus are
 * flattened to one line of text each and compared as strings, for the launch state and for states
 * with spaces and a known sidebar.
 */
#include "app/keys.h"
#include "app/menus.h"
#include "app/window_actions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zorv_mac {
namespace {

// The parse result is unwrapped without a check, so pass only text that parse_keystroke accepts.
gui::Keystroke key(std::string_view text) { return gui::parse_keystroke(text).value(); }

TEST(KeyBindings, TheTableInOrder) {
    struct Row {
        char const* keys;
        char const* action;
        // Null stands for a binding with no context, which matches wherever the focus is; "Shell"
        // limits Escape to that context.
        char const* context;
    };
    // Rows are compared by index, so a binding added in the middle of the table needs its row at
    // the same place here.
    std::vector<Row> const expected{
        {"ctrl-q", "zorv_app::Quit", nullptr},           {"ctrl-h", "zorv_app::Hide", nullptr},
        {"ctrl-alt-h", "zorv_app::HideOthers", nullptr}, {"ctrl-,", "zorv::OpenSettings", nullptr},
        {"escape", "zorv::Dismiss", "Shell"},            {"ctrl-k", "zorv::FocusAsk", nullptr},
        {"ctrl-shift-n", "zorv::NewSpace", nullptr},     {"ctrl-m", "zorv::MinimizeWindow", nullptr},
        {"ctrl-z", "zorv_app::Undo", nullptr},           {"ctrl-shift-z", "zorv_app::Redo", nullptr},
        {"ctrl-x", "zorv_app::Cut", nullptr},            {"ctrl-c", "zorv_app::Copy", nullptr},
        {"ctrl-v", "zorv_app::Paste", nullptr},          {"ctrl-a", "zorv_app::SelectAll", nullptr},
        {"ctrl-shift-h", "zorv::OpenHome", nullptr},     {"ctrl-shift-c", "zorv::OpenChat", nullptr},
        {"f9", "zorv::ToggleSidebar", nullptr},          {"ctrl-\\", "zorv::ToggleSidebar", nullptr},
        {"ctrl-=", "zorv::ZoomIn", nullptr},             {"ctrl-+", "zorv::ZoomIn", nullptr},
        {"ctrl--", "zorv::ZoomOut", nullptr},            {"ctrl-0", "zorv::ActualSize", nullptr},
        {"ctrl-[", "zorv::GoBack", nullptr},             {"ctrl-]", "zorv::GoForward", nullptr},
    };
    auto const bindings = keys::key_bindings();
    // 24 rows above plus nine numbered space shortcuts.
    ASSERT_EQ(bindings.size(), 33u);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        auto const& b = bindings[i];
        if (i < expected.size()) {
            EXPECT_EQ(b.keystroke, key(expected[i].keys)) << i;
            EXPECT_EQ(b.action.name(), expected[i].action) << i;
            // Null is turned into nullopt first, because a std::string must not be built from a
            // null pointer.
            EXPECT_EQ(b.context, expected[i].context ? std::optional<std::string>(expected[i].context) : std::nullopt) << i;
        } else {
            // Past the rows, the keys count from one and the space index from zero: i = 24 gives n
            // = 0, ctrl-1 and index 0, while the last, i = 32, gives ctrl-9 and index 8.
            auto const n = i - expected.size();
            EXPECT_EQ(b.keystroke, key("ctrl-" + std::to_string(n + 1)));
            ASSERT_TRUE(b.action.as<window_actions::OpenSpaceAt>()) << i;
            EXPECT_EQ(b.action.as<window_actions::OpenSpaceAt>()->index, n);
            EXPECT_EQ(b.context, std::nullopt);
        }
    }
    // Quit and the ask bar are the program's own; no app area may trap them.
    EXPECT_TRUE(bindings[0].reserved && bindings[5].reserved);
}

TEST(KeyBindings, DispatchThroughTheKeymap) {
    gui::Keymap keymap;
    keymap.bind_all(keys::key_bindings());
    // Gives the name of the front match, the one that wins, or an empty string when nothing
    // matches, since front() must not be called on an empty result.
    auto first = [&](char const* keys, std::vector<std::string> const& contexts) -> std::string {
        auto found = keymap.matches(key(keys), contexts, false);
        return found.empty() ? "" : std::string(found.front().name());
    };
    EXPECT_EQ(first("ctrl-\\", {}), "zorv::ToggleSidebar");
    EXPECT_EQ(first("f9", {}), "zorv::ToggleSidebar");
    EXPECT_EQ(first("ctrl-+", {}), "zorv::ZoomIn");
    EXPECT_EQ(first("ctrl-=", {}), "zorv::ZoomIn");
    EXPECT_EQ(first("escape", {}), "") << "Escape outside the shell does nothing here";
    EXPECT_EQ(first("escape", {"Shell"}), "zorv::Dismiss");
    ASSERT_TRUE(keymap.bind("escape", window_actions::GoBack{}, std::string("TextField")));
    // Both Escape bindings match here; the one for TextField, the context listed first, has to
    // come out in front.
    EXPECT_EQ(first("escape", {"TextField", "Shell"}), "zorv::GoBack") << "a field's own Escape comes first";
    ASSERT_TRUE(keymap.bind("ctrl-c", window_actions::ZoomOut{}, std::string("SelectableText")));
    EXPECT_EQ(first("ctrl-c", {"SelectableText"}), "zorv::ZoomOut");
    // Without SelectableText among the contexts the added binding does not apply, and the general
    // ctrl-c from the table is found again.
    EXPECT_EQ(first("ctrl-c", {"Shell"}), "zorv_app::Copy");
}

// A menu as one line: items joined by " | ", a separator as "—", marks in brackets.
std::string line(gui::Menu const& menu) {
    std::ostringstream out;
    out << menu.title << ":";
    for (auto const& item : menu.items) {
        out << " |";
        if (std::holds_alternative<gui::MenuSeparator>(item)) {
            out << " —";
            continue;
        }
        if (std::holds_alternative<gui::MenuServices>(item)) {
            out << " (services)";
            continue;
        }
        // Separators and services have already been handled by the branches above; std::get throws
        // if the item holds anything but an action.
        auto const& action = std::get<gui::MenuAction>(item);
        out << " " << action.title << " > " << action.action.name();
        // The name alone is the same for every space, so the index is added to tell the items
        // apart, as in "zorv::OpenSpaceAt(1)".
        if (auto const* at = action.action.as<window_actions::OpenSpaceAt>())
            out << "(" << at->index << ")";
        // The role is printed as its enum number, so reordering gui::EditRole changes the expected
        // Edit menu text.
        if (action.role != gui::EditRole::None)
            out << " [role " << int(action.role) << "]";
        if (action.checked)
            out << " [checked]";
        if (action.disabled)
            out << " [disabled]";
    }
    return out.str();
}

TEST(Menus, TheLaunchState) {
    auto const bar = menus::menus({});
    ASSERT_EQ(bar.size(), 6u);
    // One string per menu, in bar order. Neighbouring literals without a comma join into one
    // string, so a lost comma between menus would merge two entries and leave the loop below
    // reading past the end. With no spaces the Go menu still ends in its separator, and the
    // sidebar item is disabled.
    std::vector<std::string> const expected{
        "tallowin: | Settings… > zorv::OpenSettings | — | Hide tallowin > zorv_app::Hide | — | Quit tallowin > zorv_app::Quit",
        "File: | New Space… > zorv::NewSpace | Open Shared Space… > zorv::OpenSharedSpace | Invite to Space… > zorv::InviteToSpace"
        " | Members of Space… > zorv::SpaceMembers | Activity Log of Space… > zorv::SpaceActivityLog"
        " | Export Space Data… > zorv::ExportSpaceData | Import Space Data… > zorv::ImportSpaceData"
        " | Chat and Data… > zorv::ChatAndData | Edit Space… > zorv::EditSpace | Move Space… > zorv::MoveSpace"
        " | Send Space to Support… > zorv::SendSpaceToSupport | Leave Space… > zorv::LeaveSpace"
        " | Remove Space… > zorv::RemoveSpace | — | Ask or Search… > zorv::FocusAsk",
        "Edit: | Undo > zorv_app::Undo [role 1] | Redo > zorv_app::Redo [role 2] | — | Cut > zorv_app::Cut [role 3]"
        " | Copy > zorv_app::Copy [role 4] | Paste > zorv_app::Paste [role 5] | Select All > zorv_app::SelectAll [role 6]",
        "View: | Hide Sidebar > zorv::ToggleSidebar [disabled] | — | Zoom In > zorv::ZoomIn | Zoom Out > zorv::ZoomOut"
        " | Actual Size > zorv::ActualSize",
        "Go: | Back > zorv::GoBack | Forward > zorv::GoForward | — | Space Home > zorv::OpenHome | Chat > zorv::OpenChat | —",
        "Window: | Minimize > zorv::MinimizeWindow | Zoom > zorv::ZoomWindow",
    };
    for (std::size_t i = 0; i < bar.size(); ++i)
        EXPECT_EQ(line(bar[i]), expected[i]);
}

TEST(Menus, SpacesAndTheSidebar) {
    // Two spaces share the name "Work", so only the index and the check mark, which belongs to the
    // second space alone, tell them apart.
    auto const three = menus::menus({{{"Home", false}, {"Work", true}, {"Work", false}}, menus::Sidebar::Hidden});
    EXPECT_EQ(line(three[4]),
              "Go: | Back > zorv::GoBack | Forward > zorv::GoForward | — | Space Home > zorv::OpenHome | Chat > zorv::OpenChat | —"
              " | Home > zorv::OpenSpaceAt(0) | Work > zorv::OpenSpaceAt(1) [checked] | Work > zorv::OpenSpaceAt(2)");
    // The first 45 characters end just after the bar that follows the sidebar item, so a
    // "[disabled]" mark on that item would break the match.
    EXPECT_EQ(line(three[3]).substr(0, 45), "View: | Show Sidebar > zorv::ToggleSidebar | ");
    auto const shown = menus::menus({{}, menus::Sidebar::Shown});
    EXPECT_EQ(line(shown[3]).substr(0, 45), "View: | Hide Sidebar > zorv::ToggleSidebar | ");
}

}
}
