// people: the people of the space: their member records, their roles, the decisions that
// change who belongs, and the invitations they join by.
#pragma once

#include "core/host.h"
#include "data/audit/log.h"
#include "data/members.h"
#include "data/members/membership.h"
#include "data/roles.h"
#include "data/store/answer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorv_data::store {

class People {
public:
    virtual ~People();

    virtual Answer<std::vector<members::MemberRecord>> members() = 0;
    virtual Answer<> record_member(zorv_core::host::Member const& member, std::int64_t when) = 0;
    virtual Answer<> record_last_seen(std::string const& member, std::int64_t when) = 0;
    virtual Answer<> record_departure(std::string const& member, std::int64_t when) = 0;
    virtual Answer<roles::Roles> roles() = 0;
    virtual Answer<> change_roles(roles::RoleChange const& change) = 0;
    virtual Answer<> record_made(audit::Asker const& maker) = 0;
    virtual Answer<members::Decision> decide(members::MembershipStep const& step,
                                             members::Authenticated const& asker) = 0;
    virtual Answer<std::vector<members::InvitationRecord>> invitations() = 0;
};

}
