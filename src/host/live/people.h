// people: the live state of one open space: whether this computer's person has joined
// the space's live layer and what they look at. The live transport that carries presence
// to others belongs to the live layer; this record is what the space host keeps of it.
// One lock guards the state.
#pragma once

#include "host/identity.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zorv_host::live {

class People {
public:
    explicit People(std::shared_ptr<Identity> identity) : m_identity(std::move(identity)) {}

    Identity& identity() const { return *m_identity; }
    std::shared_ptr<Identity> const& shared_identity() const { return m_identity; }

    // Joins (again) with the identity's current member.
    void join();
    std::uint64_t joins() const;
    std::optional<zorv_core::host::Member> joined_as() const;

    // Nothing when the person doesn't look at the space; else the app they look at, if any.
    void look_at(std::optional<std::string> app);
    void look_away();
    std::optional<std::optional<std::string>> looking() const;
    // Ends the looking; true when the person was looking, so that the others are to hear it.
    bool stop_looking();
    // Stops hearing the live layer; the space closes.
    void leave();
    bool left() const;

private:
    std::shared_ptr<Identity> m_identity;
    mutable std::mutex m_mutex;  // guards the fields below
    std::uint64_t m_joins = 0;
    std::optional<zorv_core::host::Member> m_joined_as;
    std::optional<std::optional<std::string>> m_looking;
    bool m_left = false;
};

}
