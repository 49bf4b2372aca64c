// overlay: the one menu or sheet the main window shows above everything else. A plain
// tagged value, copied and compared by value; the window keeps it in one optional slot.
// It sits below the shell, which keeps the slot, so that the flows that open and close
// sheets name it without the shell; its types keep the shell's namespace.
#pragma once

#include "app/feed.h"
#include "app/live/controller.h"

#include "core/roles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::shell {

// Where a menu is placed: the corner of the menu (0 top left, 2 bottom left) put at the point.
struct Anchor {
    float x = 0, y = 0;
    std::uint8_t corner = 0;
    bool operator==(Anchor const&) const = default;
};

enum class CarryKind : std::uint8_t { ToCloud, ToThisComputer, ToSupport };
enum class Device : std::uint8_t { Camera, Microphone, Notifications };

// The release the updater has made ready.
struct ReadyRelease {
    std::string version;
    zorv_core::version::Version numbers;
    std::string notes;  // Markdown
    bool operator==(ReadyRelease const&) const = default;
};

namespace overlay {
using Member = live::Live::Member;
struct SpacesMenu { Anchor at; bool operator==(SpacesMenu const&) const = default; };
struct SpaceMenu { Anchor at; std::string space; bool operator==(SpaceMenu const&) const = default; };
struct NewSpace { bool operator==(NewSpace const&) const = default; };
struct EditSpace { std::string space; bool operator==(EditSpace const&) const = default; };
struct RemoveSpace { std::string space; bool operator==(RemoveSpace const&) const = default; };
struct AppMenu { Anchor at; std::string app; bool operator==(AppMenu const&) const = default; };
struct RenameApp { std::string app; bool operator==(RenameApp const&) const = default; };
struct RemoveApp { std::string app; bool operator==(RemoveApp const&) const = default; };
struct Palette { std::uint64_t highlighted = 0; bool operator==(Palette const&) const = default; };
struct SharedSpaces { bool operator==(SharedSpaces const&) const = default; };
struct Invite { std::string space; bool operator==(Invite const&) const = default; };
struct Join { bool operator==(Join const&) const = default; };
struct Members { std::string space; bool operator==(Members const&) const = default; };
struct ActivityLog { std::string space; bool operator==(ActivityLog const&) const = default; };
struct ChatAndData { std::string space; bool operator==(ChatAndData const&) const = default; };
struct Export { std::string space; bool operator==(Export const&) const = default; };
struct Import { std::string space; bool operator==(Import const&) const = default; };
struct RemoveMember { std::string space; Member member; bool operator==(RemoveMember const&) const = default; };
struct MemberSheet { std::string space; Member member; bool operator==(MemberSheet const&) const = default; };
struct HandOn { std::string space; Member member; bool operator==(HandOn const&) const = default; };
struct AppChangers { std::string app; bool operator==(AppChangers const&) const = default; };
struct AppUsers { std::string app; zorv_core::roles::AppUsers draft; bool operator==(AppUsers const&) const = default; };
struct LeaveSpace { std::string space; bool operator==(LeaveSpace const&) const = default; };
struct Carry { std::string space; CarryKind kind = CarryKind::ToCloud; bool operator==(Carry const&) const = default; };
struct DevicePermission {
    std::string space, app;
    Device device = Device::Camera;
    bool operator==(DevicePermission const&) const = default;
};
struct McpApproval { bool operator==(McpApproval const&) const = default; };
struct WhatsNew {
    std::variant<std::vector<feed::Update>, ReadyRelease> shown;
    bool operator==(WhatsNew const&) const = default;
};
}

// The kinds in tag order: the tag of a value is its index.
using Overlay = std::variant<overlay::SpacesMenu, overlay::SpaceMenu, overlay::NewSpace, overlay::EditSpace,
                             overlay::RemoveSpace, overlay::AppMenu, overlay::RenameApp, overlay::RemoveApp,
                             overlay::Palette, overlay::SharedSpaces, overlay::Invite, overlay::Join, overlay::Members,
                             overlay::ActivityLog, overlay::ChatAndData, overlay::Export, overlay::Import,
                             overlay::RemoveMember, overlay::MemberSheet, overlay::HandOn, overlay::AppChangers,
                             overlay::AppUsers, overlay::LeaveSpace, overlay::Carry, overlay::DevicePermission,
                             overlay::McpApproval, overlay::WhatsNew>;

inline std::size_t tag(Overlay const& overlay) { return overlay.index(); }

template<class Kind>
bool holds(std::optional<Overlay> const& slot) {
    return slot && std::holds_alternative<Kind>(*slot);
}

}
