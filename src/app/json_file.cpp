#include "app/json_file.h"

#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace zorv_mac::json_file {

std::string text(zorv_core::json::Value const& value) {
    auto out = zorv_core::json::pretty(value);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

namespace {

// Why a file that is there can't be opened for reading; none when it can, or when nothing is
// there (as whole_file::read tells absence). Opening tells a save what it needs to know
// without reading the file again.
std::optional<std::string> unopenable(std::filesystem::path const& file) {
    int const fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::nullopt : std::optional(std::error_code(errno, std::generic_category()).message());
    struct stat about {};
    bool const folder = ::fstat(fd, &about) == 0 && S_ISDIR(about.st_mode);
    ::close(fd);
    if (folder)
        return std::error_code(EISDIR, std::generic_category()).message();
    return std::nullopt;
}

}

zorv_core::Result<void> replace(std::filesystem::path const& file, std::string_view text) {
    if (auto const why = unopenable(file))
        return zorv_core::make_unexpected(
            zorv_core::Error::failed("it is there and can't be read (" + *why + "), so it is left as it is").context("write " + file.string()));
    return zorv_core::atomic_file::write(file, text);
}

zorv_core::Result<void> write(std::filesystem::path const& file, zorv_core::json::Value const& value) {
    return replace(file, text(value));
}

}
