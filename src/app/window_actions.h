// window_actions: the main window's actions (namespace zorv), which the window shell
// handles; key bindings and menu items only dispatch them. Five carry data (OpenSpaceAt,
// OpenLinks and the three app actions); those cannot be built from a name.
#pragma once

#include "gui/action.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zorv_mac::window_actions {

#define ZORV_WINDOW_ACTION(Type)                            \
    struct Type {                                           \
        static constexpr char const* name = "zorv::" #Type; \
        bool operator==(Type const&) const = default;       \
    }
ZORV_WINDOW_ACTION(OpenSettings);
ZORV_WINDOW_ACTION(Dismiss);
ZORV_WINDOW_ACTION(FocusAsk);
ZORV_WINDOW_ACTION(NewSpace);
ZORV_WINDOW_ACTION(MinimizeWindow);
ZORV_WINDOW_ACTION(ZoomWindow);
ZORV_WINDOW_ACTION(OpenHome);
ZORV_WINDOW_ACTION(OpenChat);
ZORV_WINDOW_ACTION(ToggleSidebar);
ZORV_WINDOW_ACTION(ZoomIn);
ZORV_WINDOW_ACTION(ZoomOut);
ZORV_WINDOW_ACTION(ActualSize);
ZORV_WINDOW_ACTION(GoBack);
ZORV_WINDOW_ACTION(GoForward);
ZORV_WINDOW_ACTION(OpenSharedSpace);
ZORV_WINDOW_ACTION(InviteToSpace);
ZORV_WINDOW_ACTION(SpaceMembers);
ZORV_WINDOW_ACTION(SpaceActivityLog);
ZORV_WINDOW_ACTION(ExportSpaceData);
ZORV_WINDOW_ACTION(ImportSpaceData);
ZORV_WINDOW_ACTION(ChatAndData);
ZORV_WINDOW_ACTION(EditSpace);
ZORV_WINDOW_ACTION(MoveSpace);
ZORV_WINDOW_ACTION(SendSpaceToSupport);
ZORV_WINDOW_ACTION(LeaveSpace);
ZORV_WINDOW_ACTION(RemoveSpace);
ZORV_WINDOW_ACTION(ShowWhatsNew);
#undef ZORV_WINDOW_ACTION

// Opens the space at this index of the window's list, when there is one.
struct OpenSpaceAt {
    static constexpr char const* name = "zorv::OpenSpaceAt";
    std::size_t index = 0;
    bool operator==(OpenSpaceAt const&) const = default;
};

// Links opened with the program from outside, each as the system gave it.
struct OpenLinks {
    static constexpr char const* name = "zorv::OpenLinks";
    std::vector<std::string> links;
    bool operator==(OpenLinks const&) const = default;
};

// The app menu's actions, each for one app of the open space by its id.
#define ZORV_APP_ACTION(Type)                               \
    struct Type {                                           \
        static constexpr char const* name = "zorv::" #Type; \
        std::string app;                                    \
        bool operator==(Type const&) const = default;       \
    }
ZORV_APP_ACTION(RemoveApp);
ZORV_APP_ACTION(WhoMayChangeApp);
ZORV_APP_ACTION(WhoMayUseApp);
#undef ZORV_APP_ACTION

void register_all(gui::ActionRegistry& registry);

}
