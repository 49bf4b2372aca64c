/*
 * Guards the member, the device name and the provisional mark with one read-write lock. The
 * getters hand out copies, so a value already taken stays as it was after a set. Two getters
 * called in turn may straddle a change.
 */
#include "host/identity.h"

#include <mutex>

namespace zorv_host {

std::shared_ptr<Identity> Identity::of(zorv_core::host::Member member) {
    return std::shared_ptr<Identity>(new Identity(std::move(member)));
}

zorv_core::host::Member Identity::get() const {
    std::shared_lock lock(m_mutex);
    return m_member;
}

void Identity::set(zorv_core::host::Member member) {
    std::unique_lock lock(m_mutex);
    m_member = std::move(member);
}

bool Identity::provisional() const {
    std::shared_lock lock(m_mutex);
    return m_provisional;
}

void Identity::set_provisional(bool provisional) {
    std::unique_lock lock(m_mutex);
    m_provisional = provisional;
}

std::string Identity::device() const {
    std::shared_lock lock(m_mutex);
    return m_device;
}

void Identity::name_device(std::string name) {
    std::unique_lock lock(m_mutex);
    m_device = std::move(name);
}

}
