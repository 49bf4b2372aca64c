/*
 * Tells the action registry about the window's action types, the plain ones through register_unit
 * and those with a payload through register_data. Nothing is handled here; the types come from the
 * header.
 */
#include "app/window_actions.h"

namespace zorv_mac::window_actions {

// A new action needs its struct in the header and a line here. The call must fit the struct:
// register_unit for one without fields, register_data for one with them, as OpenSpaceAt has its
// index and RemoveApp its app id.
void register_all(gui::ActionRegistry& registry) {
    registry.register_unit<OpenSettings>();
    registry.register_unit<Dismiss>();
    registry.register_unit<FocusAsk>();
    registry.register_unit<NewSpace>();
    registry.register_unit<MinimizeWindow>();
    registry.register_unit<ZoomWindow>();
    registry.register_unit<OpenHome>();
    registry.register_unit<OpenChat>();
    registry.register_unit<ToggleSidebar>();
    registry.register_unit<ZoomIn>();
    registry.register_unit<ZoomOut>();
    registry.register_unit<ActualSize>();
    registry.register_unit<GoBack>();
    registry.register_unit<GoForward>();
    registry.register_unit<OpenSharedSpace>();
    registry.register_unit<InviteToSpace>();
    registry.register_unit<SpaceMembers>();
    registry.register_unit<SpaceActivityLog>();
    registry.register_unit<ExportSpaceData>();
    registry.register_unit<ImportSpaceData>();
    registry.register_unit<ChatAndData>();
    registry.register_unit<EditSpace>();
    registry.register_unit<MoveSpace>();
    registry.register_unit<SendSpaceToSupport>();
    registry.register_unit<LeaveSpace>();
    registry.register_unit<RemoveSpace>();
    registry.register_data<OpenSpaceAt>();
    registry.register_unit<ShowWhatsNew>();
    registry.register_data<OpenLinks>();
    registry.register_data<RemoveApp>();
    registry.register_data<WhoMayChangeApp>();
    registry.register_data<WhoMayUseApp>();
}

}
