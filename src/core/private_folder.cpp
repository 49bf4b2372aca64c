/*
 * Chooses a base folder from environment values and opens a folder below it that belongs to the
 * effective user, with no access for group or others. private_folder only works out the path;
 * open_private creates and opens it, one part at a time. Each part is made, opened and checked
 * relative to its parent's descriptor, so a parent renamed meanwhile doesn't divert the walk.
 */
#include "core/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv_core::private_folder {

using zorv_core::Error;
using zorv_core::Result;

namespace {

std::string env(char const* name) {
    char const* value = std::getenv(name);
    // Unset and empty variables look alike from here on; private_folder passes over both.
    return value ? value : "";
}

Result<Descriptor> checked(Descriptor fd, std::string const& name) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return tl::make_unexpected(Error::from_errno(errno).context("check " + name));
    if (!S_ISDIR(st.st_mode))
        return tl::make_unexpected(Error::failed(name + " is not a folder"));
    // The owner is checked before the mode is changed, so another user's folder is refused
    // untouched even when running as root.
    if (st.st_uid != ::geteuid())
        return tl::make_unexpected(Error::failed(name + " belongs to another user"));
    // A folder found with mode 0755 is narrowed to 0700; one already closed to group and others
    // keeps its mode.
    if ((st.st_mode & 0077) != 0 && ::fchmod(fd.get(), 0700) != 0)
        return tl::make_unexpected(Error::from_errno(errno).context("narrow the mode of " + name));
    return fd;
}

}

FolderEnvironment FolderEnvironment::of_process() {
    return {env("XDG_RUNTIME_DIR"), env("XDG_CACHE_HOME"), env("HOME")};
}

Result<PrivateFolder> private_folder(FolderEnvironment const& e) {
    // The XDG rules ignore relative paths.
    auto absolute = [](std::string const& p) { return !p.empty() && p.front() == '/'; };
    if (absolute(e.runtime_dir))
        return PrivateFolder{e.runtime_dir, "tallowin"};
    if (absolute(e.cache_home))
        return PrivateFolder{e.cache_home, "tallowin/tmp"};
    if (absolute(e.home))
        return PrivateFolder{std::filesystem::path(e.home) / ".cache", "tallowin/tmp"};
    return tl::make_unexpected(Error::failed("no runtime, cache or home folder is set"));
}

Result<Descriptor> open_subfolder(Descriptor const& parent, std::string const& name) {
    // A name that exists already is no error here: the open and the checks below decide whether it
    // will do.
    if (::mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
        return tl::make_unexpected(Error::from_errno(errno).context("make " + name));
    // O_NOFOLLOW makes a symbolic link under this name fail instead of leading to another place.
    Descriptor fd(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return tl::make_unexpected(Error::from_errno(errno).context("open " + name));
    return checked(std::move(fd), name);
}

Result<Descriptor> open_private(PrivateFolder const& folder) {
    auto const& base = folder.base;
    std::error_code ignored;
    std::filesystem::create_directories(base, ignored);  // ~/.cache may not exist yet; open tells
    Descriptor fd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return tl::make_unexpected(Error::from_errno(errno).context("open " + base.string()));
    // Each descriptor is the parent for the next part and is replaced only once its child is open:
    // for "a/b", a is opened in the base, then b in a.
    for (auto const& part : std::filesystem::path(folder.rest))
        fd = ZORV_TRY(open_subfolder(fd, part.string()).map_error(zorv_core::with_context("open " + folder.path().string())));
    return fd;
}

}
