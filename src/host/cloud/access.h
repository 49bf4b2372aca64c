// access: tallowin cloud's address and the one sign-in kept for it, shared by the host with
// every cloud space and its link.
//
// The address and the sign-in each sit behind their own read-write lock; readers copy the
// value out at once, so no lock is held during a network call. set_address alone holds
// both, the address lock first. There is one sign-in for the one current address:
// changing the address forgets it. The waiting flag is raised while the sign-in kept in
// the system keyring is still being read at start; a cloud space that finds no sign-in
// meanwhile counts as still connecting.
#pragma once

#include "core/json/read.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>

namespace zorv_host::cloud {

inline constexpr char const* service_name = "tallowin cloud";

// The signed-in account as the cloud knows it.
struct CloudAccount {
    std::string id;
    std::string name;
    std::optional<std::string> email;
    std::optional<std::string> picture;  // the address of the account's picture
    std::string device;                  // the name under which the cloud knows this computer
    bool operator==(CloudAccount const&) const = default;
};

struct CloudSignIn {
    CloudAccount account;
    std::string token;  // sent as "Authorization: Bearer <token>"
    bool operator==(CloudSignIn const&) const = default;
};

// Compact JSON, keys in order, absent optionals as null; reading takes missing optionals
// and ignores unknown keys. This is what the system keyring keeps.
zorv_core::json::Value to_json(CloudAccount const& account);
zorv_core::json::Value to_json(CloudSignIn const& sign_in);
zorv_core::json::Read<CloudAccount> read_account(zorv_core::json::Value const& value);
zorv_core::json::Read<CloudSignIn> read_sign_in(zorv_core::json::Value const& value);

// Which certificate authorities the carrier and the link trust: the system's store, or
// for tests one authority file given here (never taken from the environment).
struct Trust {
    std::optional<std::filesystem::path> authority;
    bool operator==(Trust const&) const = default;
};

class CloudAccess {
public:
    CloudAccess() = default;
    explicit CloudAccess(Trust trust) : m_trust(std::move(trust)) {}

    // The address must be one that address_of accepted. False when it is already set;
    // otherwise it replaces the old one and the sign-in is forgotten.
    bool set_address(std::string address);
    std::optional<std::string> address() const;

    // False when an equal sign-in is already kept.
    bool keep_session(CloudSignIn sign_in);
    // Forgets the kept sign-in only when its token is `token`.
    bool forget_session_of(std::string const& token);
    // Moves the kept sign-in out, leaving none.
    std::optional<CloudSignIn> take_session();
    std::optional<CloudSignIn> session() const;

    // The waiting flag.
    void await_kept_session() { m_waiting.store(true); }
    // Clears the flag; whether it was set.
    bool end_wait() { return m_waiting.exchange(false); }
    bool waiting() const { return m_waiting.load(std::memory_order_acquire); }

    Trust const& trust() const { return m_trust; }

private:
    Trust const m_trust;
    mutable std::shared_mutex m_address_lock;  // before m_session_lock
    std::optional<std::string> m_address;
    mutable std::shared_mutex m_session_lock;
    std::optional<CloudSignIn> m_session;
    std::atomic<bool> m_waiting{false};
};

}
