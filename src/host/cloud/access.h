// access: the cloud service's address and the sign-in sessions kept for it, shared by the
// host with every space it opens.
#pragma once

#include "core/result.h"

#include <mutex>
#include <optional>
#include <string>

namespace zorv_host::cloud {

// The signed-in account of one address.
struct Session {
    std::string member;  // the account's member id
    std::string name;
    bool operator==(Session const&) const = default;
};

inline constexpr char const* service_name = "tallowin cloud";

class CloudAccess {
public:
    explicit CloudAccess(std::string address) : m_address(std::move(address)) {}

    // "tallowin cloud has no address" when none is set.
    zorv_core::Result<std::string> address() const;
    std::optional<Session> session() const;
    void sign_in(Session session);
    void sign_out();

private:
    mutable std::mutex m_mutex;  // guards m_address and m_session
    std::string m_address;
    std::optional<Session> m_session;
};

}
