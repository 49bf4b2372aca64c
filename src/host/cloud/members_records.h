// members_records: the fields of the invitation and member records the cloud sends and
// is sent, listed once for their JSON forms (core/json/record.h). The cloud's keys are
// the fields' names; objects only. Include it only where those forms are read or written.
#pragma once

#include "core/json/record_form.h"
#include "core/roles_json.h"
#include "host/cloud/members.h"

#include <array>
#include <string_view>

namespace zorv_host::cloud {

inline constexpr std::array<std::string_view, 2> whom_names{"one", "anyone"};
ZORV_JSON_ENUM(Whom, whom_names)

ZORV_JSON_OBJECT(InvitationAsked, "struct InvitationAsked", Null, (whom, days, role, domain))
ZORV_JSON_OBJECT(Invitation, "struct Invitation", Null, (id, code, link, expires_at, whom, role, domain))
ZORV_JSON_OBJECT(OpenInvitation, "struct OpenInvitation", Null,
                 (id, made_by, expires_at, whom, role, domain, uses, waits_for))
// The cloud calls a member of a space as it lists them "Joined".
ZORV_JSON_OBJECT(CloudMember, "struct Joined", Null, (id, name, role, joined_at))

}
