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
    std::string device() const;
    void name_device(std::string name);

private:
    explicit Identity(zorv_core::host::Member member) : m_member(std::move(member)) {}

    mutable std::shared_mutex m_mutex;  // guards m_member and m_device
    zorv_core::host::Member m_member;
    std::string m_device = "this Mac";  // a device value others see until the computer is named
};

}
