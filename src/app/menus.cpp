/*
 * Builds the whole menu bar as a plain value from the state passed in and keeps nothing between
 * calls, so a change of state shows only once the menus are built again. The items are fixed pairs
 * of a label and an action value, except for the sidebar item and the spaces listed at the end of
 * Go. Choosing an item does no work here: what it does is up to whoever handles its action.
 */
#include "app/menus.h"

#include "app/actions.h"
#include "app/window_actions.h"

namespace zorv_mac::menus {

std::vector<gui::Menu> menus(MenuState const& state) {
    namespace w = window_actions;
    using gui::EditRole;
    using gui::MenuAction;
    gui::MenuSeparator const line;

    gui::Menu application{"tallowin",
                          {MenuAction{"Settings\u2026", w::OpenSettings{}}, line, MenuAction{"Hide tallowin", actions::Hide{}},
                           line, MenuAction{"Quit tallowin", actions::Quit{}}}};
    gui::Menu file{"File",
                   {MenuAction{"New Space\u2026", w::NewSpace{}},
                    MenuAction{"Open Shared Space\u2026", w::OpenSharedSpace{}},
                    MenuAction{"Invite to Space\u2026", w::InviteToSpace{}},
                    MenuAction{"Members of Space\u2026", w::SpaceMembers{}},
                    MenuAction{"Activity Log of Space\u2026", w::SpaceActivityLog{}},
                    MenuAction{"Export Space Data\u2026", w::ExportSpaceData{}},
                    MenuAction{"Import Space Data\u2026", w::ImportSpaceData{}},
                    MenuAction{"Chat and Data\u2026", w::ChatAndData{}},
                    MenuAction{"Edit Space\u2026", w::EditSpace{}},
                    MenuAction{"Move Space\u2026", w::MoveSpace{}},
                    MenuAction{"Send Space to Support\u2026", w::SendSpaceToSupport{}},
                    MenuAction{"Leave Space\u2026", w::LeaveSpace{}},
                    MenuAction{"Remove Space\u2026", w::RemoveSpace{}},
                    line,
                    MenuAction{"Ask or Search\u2026", w::FocusAsk{}}}};
    gui::Menu edit{"Edit",
                   {MenuAction{"Undo", actions::Undo{}, EditRole::Undo}, MenuAction{"Redo", actions::Redo{}, EditRole::Redo},
                    line, MenuAction{"Cut", actions::Cut{}, EditRole::Cut}, MenuAction{"Copy", actions::Copy{}, EditRole::Copy},
                    MenuAction{"Paste", actions::Paste{}, EditRole::Paste},
                    MenuAction{"Select All", actions::SelectAll{}, EditRole::SelectAll}}};
    // Only Hidden offers to show the sidebar. Shown and Absent both read "Hide Sidebar", and
    // Absent is disabled as well, so the item keeps its place when there is nothing to toggle.
    MenuAction sidebar{state.sidebar == Sidebar::Hidden ? "Show Sidebar" : "Hide Sidebar", w::ToggleSidebar{}};
    sidebar.disabled = state.sidebar == Sidebar::Absent;
    gui::Menu view{"View",
                   {sidebar, line, MenuAction{"Zoom In", w::ZoomIn{}}, MenuAction{"Zoom Out", w::ZoomOut{}},
                    MenuAction{"Actual Size", w::ActualSize{}}}};
    // Ends with a separator because the spaces are appended below it; with no spaces the separator
    // stays last.
    gui::Menu go{"Go",
                 {MenuAction{"Back", w::GoBack{}}, MenuAction{"Forward", w::GoForward{}}, line,
                  MenuAction{"Space Home", w::OpenHome{}}, MenuAction{"Chat", w::OpenChat{}}, line}};
    for (std::size_t index = 0; index < state.spaces.size(); ++index) {
        // The action carries the position of the space, not an id: the second space gets
        // OpenSpaceAt{1}. It fits only while the window's order is the one in this state, so a
        // reorder needs new menus.
        MenuAction item{state.spaces[index].name, w::OpenSpaceAt{index}};
        item.checked = state.spaces[index].open;
        go.items.push_back(std::move(item));
    }
    gui::Menu window{"Window", {MenuAction{"Minimize", w::MinimizeWindow{}}, MenuAction{"Zoom", w::ZoomWindow{}}}};
    return {application, file, edit, view, go, window};
}

}
