// outside: what the window shell asks of the parts of the program around it (the space
// host, the running apps, the cloud and MCP flows, the sheets' own operations and the
// window itself). Each ask is a plain record; one Outside takes them all, so the window
// wires them to the real services and tests record them.
#pragma once

#include "app/shell/chrome_asks.h"
#include "app/window/overlay.h"

#include "core/pages/link.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::shell {

namespace ask {
struct Redraw { bool operator==(Redraw const&) const = default; };
struct FocusShell { bool operator==(FocusShell const&) const = default; };
struct FocusSpaceName { bool operator==(FocusSpaceName const&) const = default; };  // with all its text selected
struct FocusRename { bool operator==(FocusRename const&) const = default; };        // with all its text selected
struct ScrollChatToBottom { bool operator==(ScrollChatToBottom const&) const = default; };
struct LookAt {
    std::string space;
    std::optional<std::string> app;
    bool operator==(LookAt const&) const = default;
};
struct RefreshCloudSettings { bool operator==(RefreshCloudSettings const&) const = default; };
struct CheckCloud { bool operator==(CheckCloud const&) const = default; };
struct RefreshMcp { bool operator==(RefreshMcp const&) const = default; };
struct ReloadCloudMcp { bool operator==(ReloadCloudMcp const&) const = default; };
struct GoPage { std::string space, app; int step = 0; bool operator==(GoPage const&) const = default; };
struct Zoom { std::string space, app; std::uint8_t kind = 0; bool operator==(Zoom const&) const = default; };
struct FocusAsk { bool operator==(FocusAsk const&) const = default; };
struct ToggleSidebar { bool operator==(ToggleSidebar const&) const = default; };
struct ChooseSpace { std::string space; bool operator==(ChooseSpace const&) const = default; };
struct ListCloudSpaces { bool operator==(ListCloudSpaces const&) const = default; };
struct InviteTo { std::string space; bool operator==(InviteTo const&) const = default; };
struct ListMembers { std::string space; bool operator==(ListMembers const&) const = default; };
struct AskToCarry { std::string space; CarryKind kind; bool operator==(AskToCarry const&) const = default; };
struct ShowExport { std::string space; bool operator==(ShowExport const&) const = default; };
struct ShowActivityLog { std::string space; bool operator==(ShowActivityLog const&) const = default; };
struct ShowImport { std::string space; bool operator==(ShowImport const&) const = default; };
struct ShowAppUsers { std::string app; bool operator==(ShowAppUsers const&) const = default; };
// The code of an invitation, and the link it came in (empty for a code alone).
struct OpenInvitation {
    std::string code, link;
    bool operator==(OpenInvitation const&) const = default;
};
struct LookForWaitingInvitations { bool operator==(LookForWaitingInvitations const&) const = default; };
struct OfferNext { bool operator==(OfferNext const&) const = default; };
struct RenameApp { std::string space, app, name; bool operator==(RenameApp const&) const = default; };
// A page of an app of a space to open, now or when the app starts.
struct OpenAt {
    std::string space;
    zorv_core::pages::PageLink link;
    bool operator==(OpenAt const&) const = default;
};
// What the window's chrome asks (chrome_asks.h).
struct Chrome { chrome::Ask what; bool operator==(Chrome const&) const = default; };
}

using Ask = std::variant<ask::Redraw, ask::FocusShell, ask::FocusSpaceName, ask::FocusRename, ask::ScrollChatToBottom,
                         ask::LookAt, ask::RefreshCloudSettings, ask::CheckCloud, ask::RefreshMcp, ask::ReloadCloudMcp, ask::GoPage,
                         ask::Zoom, ask::FocusAsk, ask::ToggleSidebar, ask::ChooseSpace, ask::ListCloudSpaces,
                         ask::InviteTo, ask::ListMembers, ask::AskToCarry, ask::ShowExport, ask::ShowActivityLog,
                         ask::ShowImport, ask::ShowAppUsers, ask::OpenInvitation,
                         ask::LookForWaitingInvitations, ask::OfferNext, ask::RenameApp, ask::OpenAt, ask::Chrome>;

class Outside {
public:
    virtual ~Outside() = default;
    virtual void ask(Ask asked) = 0;
    // Keeps `space` as the open one for the next start; false when it could not be kept
    // (the answerer logs why), and the window then stays as it is. Told as ChooseSpace to
    // an outside that keeps nothing itself.
    virtual bool keep_chosen_space(std::string const& space) {
        ask(ask::ChooseSpace{space});
        return true;
    }
};

}
