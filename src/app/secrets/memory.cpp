/*
 * Keeps secrets in a map by account; each call holds the one mutex throughout, so threads can
 * share the object, and none of the calls reports an error of its own.
 */
#include "app/secrets/memory.h"

namespace zorv_mac::secrets {

zorv_core::Result<void> Memory::keep(std::string_view account, std::string_view secret) {
    std::lock_guard lock(m_mutex);
    m_kept.insert_or_assign(std::string(account), std::string(secret));
    return {};
}

zorv_core::Result<std::optional<std::string>> Memory::read(std::string_view account) {
    std::lock_guard lock(m_mutex);
    auto const found = m_kept.find(account);
    if (found == m_kept.end())
        return std::optional<std::string>{};
    // Returns a copy, which stays valid after another thread replaces or forgets the entry.
    return std::optional<std::string>{found->second};
}

zorv_core::Result<void> Memory::forget(std::string_view account) {
    std::lock_guard lock(m_mutex);
    if (auto const found = m_kept.find(account); found != m_kept.end())
        m_kept.erase(found);
    return {};
}

}
