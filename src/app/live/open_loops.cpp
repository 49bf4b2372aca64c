#include "app/live/open_loops.h"

#include <iterator>

namespace zorv_mac::live {

void OpenLoops::add(std::string const& space, std::string const& conversation, std::weak_ptr<void const> loop) {
    std::lock_guard lock(m_mutex);
    // Loops already let go are forgotten here, so the map holds only what may still run.
    for (auto it = m_loops.begin(); it != m_loops.end();)
        it = it->second.expired() ? m_loops.erase(it) : std::next(it);
    m_loops.emplace(std::pair{space, conversation}, std::move(loop));
}

bool OpenLoops::open(std::string const& space, std::string const& conversation) {
    std::lock_guard lock(m_mutex);
    auto [from, to] = m_loops.equal_range(std::pair{space, conversation});
    for (auto it = from; it != to; ++it)
        if (!it->second.expired())
            return true;
    return false;
}

}
