#include "host/live/people.h"

namespace zorv_host::live {

void People::join() {
    auto member = m_identity->get();
    std::scoped_lock lock(m_mutex);
    if (m_left)
        return;
    ++m_joins;
    m_joined_as = std::move(member);
}

std::uint64_t People::joins() const {
    std::scoped_lock lock(m_mutex);
    return m_joins;
}

std::optional<zorv_core::host::Member> People::joined_as() const {
    std::scoped_lock lock(m_mutex);
    return m_joined_as;
}

void People::look_at(std::optional<std::string> app) {
    std::scoped_lock lock(m_mutex);
    m_looking = std::move(app);
}

void People::look_away() {
    std::scoped_lock lock(m_mutex);
    m_looking.reset();
}

std::optional<std::optional<std::string>> People::looking() const {
    std::scoped_lock lock(m_mutex);
    return m_looking;
}

bool People::stop_looking() {
    std::scoped_lock lock(m_mutex);
    return std::exchange(m_looking, std::nullopt).has_value();
}

void People::leave() {
    std::scoped_lock lock(m_mutex);
    m_left = true;
}

bool People::left() const {
    std::scoped_lock lock(m_mutex);
    return m_left;
}

}
