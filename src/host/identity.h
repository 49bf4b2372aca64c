// identity: the person on this computer as a member, and the computer's name as a device,
// shared by every open space. Each is read and replaced under one read-write lock.
#pragma once

#include "core/host.h"

#include <memory>
#include <shared_mutex>
#include <string>

namespace zorv_host {

class Identity {
public:
    static std::shared_ptr<Identity> of(zorv_core::host::Member member);

    zorv_core::host::Member get() const;
    void set(zorv_core::host::Member member);
    // A provisional name is one the person may not keep: until the kept sign-in is read, a
    // person without a name of their own is known by this computer's. Joining a space then
    // adds them when they are missing but does not rename them.
    bool provisional() const;
    void set_provisional(bool provisional);
    std::string device() const;
    void name_device(std::string name);

private:
    explicit Identity(zorv_core::host::Member member) : m_member(std::move(member)) {}

    mutable std::shared_mutex m_mutex;  // guards m_member, m_device and m_provisional
    zorv_core::host::Member m_member;
    std::string m_device = "this computer";  // a device value others see until the computer is named
    bool m_provisional = false;
};

}
