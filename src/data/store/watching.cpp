/*
 * Runs a registration's removal when its handle is destroyed or replaced by another.
 */
#include "data/store/watching.h"

namespace zorv_data::store {

Watch& Watch::operator=(Watch&& other) noexcept {
    if (this != &other) {
        if (m_remove)
            m_remove();
        // Emptying the source explicitly matters, since a moved-from std::function may still hold
        // its action and run it twice.
        m_remove = std::exchange(other.m_remove, nullptr);
    }
    return *this;
}

Watch::~Watch() {
    if (m_remove)
        m_remove();
}

}
