// words: the small pure rules of the sharing flows and their sheets: how long an
// invitation lasts in words, byte counts, a capitalised sentence, the links opened with
// the program, the role choices a person may give, and the sentences for failed remote MCP
// client operations.
#pragma once

#include "app/live/cloud.h"

#include "core/roles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::flows {

inline constexpr char const* cloud_name = "tallowin cloud";

// The time left, rounded to whole days from half a day up: "a day" below 2, else "{} days".
std::string time_left(std::uint64_t expires_at_ms, std::uint64_t now_ms);
// 500 → "0.5 KB", 12,345,678 → "12 MB": one decimal below 10, none from 10; the next
// unit from 1000 of this one on (999,999 → "1000 KB"); an exact half rounds up (1,250 → "1.3 KB").
std::string bytes_text(std::uint64_t bytes);
// The first character upper-cased (it may become several), the rest as it is.
std::string capitalized(std::string_view text);
// The text without Unicode white space at either end, so that a name of ideographic spaces is blank.
std::string trimmed(std::string_view text);

// The space roles the person may give a member, in the order admin, member, guest.
std::vector<zorv_core::roles::SpaceRole> role_choices(zorv_core::roles::SpaceRole person, zorv_core::roles::SpaceRole member);
// Whether the person may change the member's roles (the members sheet's "Change…").
bool may_change_member(zorv_core::roles::SpaceRole person, bool own_row, zorv_core::roles::SpaceRole member);
// Whether the person may remove the member (the member sheet's "Remove…").
bool may_remove(zorv_core::roles::SpaceRole person, bool own_row, zorv_core::roles::SpaceRole member);
std::string_view role_label(zorv_core::roles::SpaceRole role);        // "Owner" …
std::string_view role_description(zorv_core::roles::SpaceRole role);  // under the role choice

enum class McpOp : std::uint8_t { Load, Change, Revoke };
std::string cloud_mcp_trouble(live::cloud::Problem const& problem, McpOp op);

// Whether a problem carries a text of its own that is logged (Refused and Failed).
bool logged(live::cloud::Problem const& problem);

// The sentence for an invitation link whose http or https address is another cloud than
// the one at `address`; none for a link of this cloud, of tallowin's own scheme, or a code
// alone. Addresses are compared by scheme, host and port, a default port left out, and
// the loopback names localhost, 127.0.0.1 and [::1] are one host.
std::optional<std::string> another_cloud(std::string_view link, std::string_view address);

}
