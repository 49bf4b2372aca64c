#include "host/cloud/access.h"

namespace zorv_host::cloud {

zorv_core::Result<std::string> CloudAccess::address() const {
    std::scoped_lock lock(m_mutex);
    if (m_address.empty())
        return tl::make_unexpected(zorv_core::Error::failed(std::string(service_name) + " has no address"));
    return m_address;
}

std::optional<Session> CloudAccess::session() const {
    std::scoped_lock lock(m_mutex);
    return m_session;
}

void CloudAccess::sign_in(Session session) {
    std::scoped_lock lock(m_mutex);
    m_session = std::move(session);
}

void CloudAccess::sign_out() {
    std::scoped_lock lock(m_mutex);
    m_session.reset();
}

}
