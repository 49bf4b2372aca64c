/*
 * Grows a chain of phrases and prints it from the back, so the phrase added last is read first.
 */
#include "core/error.h"

#include <cstring>

namespace zorv_core {

Error Error::failed(std::string what) { return Error(std::move(what)); }

Error Error::from(std::error_code ec) { return Error(ec.message()); }

Error Error::from_errno(int code) { return Error(std::strerror(code)); }

// Extends this error's own chain without copying it; the const overload copies first and leaves
// the original as it was.
Error Error::context(std::string phrase) && {
    m_chain.push_back(std::move(phrase));
    return std::move(*this);
}

Error Error::context(std::string phrase) const& {
    Error copy = *this;
    return std::move(copy).context(std::move(phrase));
}

std::string Error::to_string() const {
    std::string text;
    for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it) {
        if (!text.empty())
            text += ": ";
        text += *it;
    }
    return text;
}

}
