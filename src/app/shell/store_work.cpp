/*
 * Counts running background work through weak references: a piece counts while any copy of its
 * token lives, so nothing has to report its end.
 */
#include "app/shell/store_work.h"

#include <algorithm>

namespace zorv_mac::shell {

StoreWork::Token StoreWork::track() {
    // Without this sweep the list would grow with every piece ever tracked.
    std::erase_if(m_held, [](std::weak_ptr<void> const& held) { return held.expired(); });
    auto token = std::make_shared<char>(0);
    m_held.push_back(token);
    return token;
}

std::size_t StoreWork::under_way() const {
    return static_cast<std::size_t>(
        std::count_if(m_held.begin(), m_held.end(), [](std::weak_ptr<void> const& held) { return !held.expired(); }));
}

}
