// arrived_roles: the person's role in a cloud space that has just come to this computer,
// known from how it came: made in the cloud or moved there, the person is its owner; joined,
// the invitation's role. A space's link learns the person's role only once the cloud has
// sent its members, and reads Member until then; the space list takes this role for as
// long as the link lists no record of the person. Written by the tasks that bring a space
// here and read while the space list is built, both of which may run on the pool.
#pragma once

#include "core/roles.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zorv_mac::live {

class ArrivedRoles {
public:
    void arrived(std::string const& local_id, zorv_core::roles::SpaceRole role) {
        std::scoped_lock lock(m_lock);
        m_roles[local_id] = role;
    }
    // A space opened under this id afterwards came some other way.
    void forget(std::string const& local_id) {
        std::scoped_lock lock(m_lock);
        m_roles.erase(local_id);
    }
    std::optional<zorv_core::roles::SpaceRole> role_of(std::string const& local_id) const {
        std::scoped_lock lock(m_lock);
        auto found = m_roles.find(local_id);
        return found == m_roles.end() ? std::nullopt : std::optional(found->second);
    }

private:
    mutable std::mutex m_lock;
    std::map<std::string, zorv_core::roles::SpaceRole> m_roles;
};

}
