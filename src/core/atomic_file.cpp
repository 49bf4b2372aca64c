/*
 * Replaces a file by writing a temporary beside it and renaming that over the target. Both entry
 * points go through replace, which has write_temporary make, fill, sync and close the temporary
 * first; syncing before the rename keeps the target's name from ever pointing at content that was
 * not yet synced. Each step's failure carries its own phrase, and write and write_in add the outer
 * one. Three process-wide atomics let testing::use swap the write call and the random source, or
 * run a hook just before the rename.
 */
#include "core/atomic_file.h"
#include "core/atomic_file_testing.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace zorv_core::atomic_file {

namespace {

std::atomic<testing::WriteCall> write_seam{nullptr};
std::atomic<std::uint64_t (*)()> random_seam{nullptr};
std::atomic<void (*)()> before_rename_seam{nullptr};

// At most this much of the target's name goes into the temporary's, so that the
// temporary's name stays within the file system's limit of 255 bytes.
constexpr std::size_t kept_of_name = 200;
// Tries are spent only on names that already exist; any other open failure ends the loop at once.
constexpr int name_tries = 8;

// Reads errno as it stands, so it has to run before any cleanup call that could overwrite it.
Error failure(std::string step) { return Error::from_errno(errno).context(std::move(step)); }

// Drawn anew for every name, so that processes forked from one parent do not share a
// sequence of names.
std::uint64_t random_number() {
    if (auto* seam = random_seam.load(std::memory_order_relaxed))
        return seam();
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}

// The suffix is 16 hex digits plus the terminator. The longest result is 1 + 200 + 1 + 16 + 8 =
// 226 bytes, under the limit of 255.
std::string temporary_name(std::string const& name) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random_number()));
    return "." + name.substr(0, kept_of_name) + "." + suffix + ".partial";
}

Result<void> write_all(int fd, std::string_view bytes) {
    auto* const call = write_seam.load(std::memory_order_relaxed);
    while (!bytes.empty()) {
        auto const n = call ? call(fd, bytes.data(), bytes.size()) : ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return make_unexpected(failure("write the temporary file"));
        if (n == 0) {
            // A write that returns 0 sets no errno, and trying again might never end, so it is
            // reported as an I/O error.
            errno = EIO;
            return make_unexpected(failure("write the temporary file"));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Makes, fills, syncs and closes a temporary file in the folder; answers its name.
Result<std::string> write_temporary(int folder, std::string const& name, std::string_view bytes, Options options) {
    std::string temporary;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < name_tries; ++tries) {
        temporary = temporary_name(name);
        // O_EXCL makes an existing name fail with EEXIST, even when it is a link, so the bytes
        // only ever go into a file made here.
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options.mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return make_unexpected(failure("make a temporary file"));
    auto written = write_all(fd, bytes);
    // Sync and close each record an error only when nothing failed before, so the caller sees the
    // first cause.
    if (written && ::fsync(fd) != 0)
        written = make_unexpected(failure("sync the temporary file"));
    // On Linux the descriptor is already released when close reports EINTR, so that is neither
    // retried nor counted as a failure.
    if (::close(fd) != 0 && errno != EINTR && written)
        written = make_unexpected(failure("close the temporary file"));
    if (!written) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return make_unexpected(std::move(written).error());
    }
    return temporary;
}

Result<void> replace(int folder, std::string const& name, std::string_view bytes, Options options) {
    auto temporary = ZORV_TRY(write_temporary(folder, name, bytes, options));
    if (auto* hook = before_rename_seam.load(std::memory_order_relaxed))
        hook();
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        // The error is built before unlinkat, which may change errno.
        auto error = failure("rename " + temporary);
        ::unlinkat(folder, temporary.c_str(), 0);
        return make_unexpected(std::move(error));
    }
    // The rename has already happened here, so on this failure the target holds the new content
    // and there is no temporary left to remove.
    if (::fsync(folder) != 0)
        return make_unexpected(failure("sync the folder"));
    return {};
}

}

Result<void> write_in(int folder, std::string const& name, std::string_view bytes, Options options) {
    return replace(folder, name, bytes, options).map_error(with_context("write " + name));
}

Result<void> write(std::filesystem::path const& target, std::string_view bytes, Options options) {
    auto const name = target.filename().string();
    auto const context = with_context("write " + target.string());
    // A path ending in a slash has an empty filename. errno is set by hand because failure takes
    // its reason from there.
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return make_unexpected(context(failure("name the file")));
    }
    // A bare name such as "notes.json" has an empty parent path, which open would refuse, so it
    // becomes the current folder.
    auto const parent = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    int const folder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return make_unexpected(context(failure("open the folder")));
    auto replaced = replace(folder, name, bytes, options);
    ::close(folder);
    return replaced.map_error(context);
}

namespace testing {

// Each seam is exchanged on its own, not all three as one step. Passing the returned value back in
// restores the earlier seams, and a default Seams clears them.
Seams use(Seams seams) {
    Seams before{write_seam.exchange(seams.write), random_seam.exchange(seams.random),
                 before_rename_seam.exchange(seams.before_rename)};
    return before;
}

}

}
