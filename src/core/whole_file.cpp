#include "core/whole_file.h"

#include "core/descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv_core::whole_file {

namespace {

Unread unread(int code) { return Unread{std::error_code(code, std::generic_category())}; }

}

bool Unread::absent() const { return code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory; }

Result<std::string, Unread> read(std::filesystem::path const& file) {
    Descriptor const in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.get() < 0)
        return make_unexpected(unread(errno));
    std::string bytes;
    // The size is only a hint for the first allocation: a file that grows or shrinks
    // while it is read is read to its end all the same.
    struct stat status{};
    if (::fstat(in.get(), &status) == 0 && status.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[64 * 1024];
    for (;;) {
        auto const n = ::read(in.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return make_unexpected(unread(errno));
        if (n == 0)
            return bytes;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

}
