/*
 * Fills a buffer from getrandom, looping because one call may give fewer bytes than asked.
 */
#include "core/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

namespace zorv_core::random_bytes {

Result<void> fill(std::span<std::byte> bytes) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        auto const n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero sets no errno, so it is reported as EIO rather than retried forever.
        if (n <= 0)
            return make_unexpected(Error::from_errno(n < 0 ? errno : EIO));
        got += static_cast<std::size_t>(n);
    }
    return {};
}

}
