/*
 * Reads files and checks, makes and removes paths under one set of rules for names and links.
 * Reading examines the open descriptor rather than the path, so the file that was checked is the
 * file that is read. Making and removing folders first walk from the base down, part by part, and
 * stop at a part that is a link or not a plain name. Failures carry the operation and the path,
 * while the yes-or-no questions about files and folders turn an error into false.
 */
#include "host/disk.h"

#include "core/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zorv_host::disk {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

namespace {

Error read_error(fs::path const& path, Error error) { return std::move(error).context("read " + path.string()); }

// Whether every part of `target` below `base` is a plain name, and none of them a link.
Result<void> check_below(fs::path const& base, fs::path const& target, std::string const& phrase) {
    // This compares text only, without touching the disk. "/s/a/b" below "/s" gives "a/b"; a
    // target outside gives a leading "..", and a target equal to the base gives ".", both refused
    // by the name check in the loop. That is why callers skip this function when the path is the
    // base itself.
    auto const relative = target.lexically_relative(base);
    if (relative.empty() || relative.is_absolute())
        return tl::make_unexpected(Error::failed("the path is not inside " + base.string()).context(phrase));
    fs::path at = base;
    for (auto const& part : relative) {
        if (!is_plain_name(part.string()))
            return tl::make_unexpected(Error::failed("the path is not inside " + base.string()).context(phrase));
        at /= part;
        std::error_code ec;
        // A part that doesn't exist yet is not a link and passes, so make_folders can check a path
        // before it is made.
        if (fs::is_symlink(fs::symlink_status(at, ec)))
            return tl::make_unexpected(Error::failed(at.string() + " is a symbolic link").context(phrase));
    }
    return {};
}

}

Result<std::string> read_file(fs::path const& path, std::size_t limit) {
    auto read = ZORV_TRY(read_file_if_exists(path, limit));
    // The shared reader reports absence as an empty optional; here it becomes the error a failed
    // open would give.
    if (!read)
        return tl::make_unexpected(read_error(path, Error::from_errno(ENOENT)));
    return std::move(*read);
}

Result<std::optional<std::string>> read_file_if_exists(fs::path const& path, std::size_t limit) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOFOLLOW makes it
    // fail when the last part of the path is a link. The kind of file is then settled by fstat
    // below, before anything is read.
    zorv_core::Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (file.get() < 0) {
        if (errno == ENOENT)
            return std::optional<std::string>{};
        return tl::make_unexpected(read_error(path, Error::from_errno(errno)));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return tl::make_unexpected(read_error(path, Error::from_errno(errno)));
    if (!S_ISREG(info.st_mode))
        return tl::make_unexpected(read_error(path, Error::failed("not a regular file")));
    if (static_cast<std::uint64_t>(info.st_size) > limit)
        return tl::make_unexpected(read_error(path, Error::failed("bigger than " + std::to_string(limit) + " bytes")));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        auto const n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return tl::make_unexpected(read_error(path, Error::from_errno(errno)));
        if (n == 0)
            break;
        // The file may have grown since fstat, so the limit is applied again to the bytes really
        // read; a file of exactly `limit` bytes still passes.
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            return tl::make_unexpected(read_error(path, Error::failed("bigger than " + std::to_string(limit) + " bytes")));
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return std::optional<std::string>(std::move(bytes));
}

bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<fs::path> inside(fs::path const& folder, std::string_view relative) {
    fs::path joined = folder;
    std::size_t start = 0;
    // For "a/b" the first round takes "a" and moves start to 2, and the second finds no more "/",
    // takes "b" and returns. An empty text, "/a", "a//b" and "a/" each produce an empty part and
    // so give nothing.
    for (;;) {
        auto const end = relative.find('/', start);
        auto const part = relative.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!is_plain_name(part))
            return std::nullopt;
        joined /= std::string(part);
        if (end == std::string_view::npos)
            return joined;
        start = end + 1;
    }
}

bool is_regular_file(fs::path const& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

bool is_folder(fs::path const& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

Result<void> make_folders(fs::path const& base, fs::path const& target) {
    auto const phrase = "create " + target.string();
    if (target != base)
        ZORV_TRY(check_below(base, target, phrase));
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context(phrase));
    // is_folder does not follow links, so a target equal to the base, which skipped the walk
    // above, is still refused when it is a link.
    if (!is_folder(target))
        return tl::make_unexpected(Error::failed("not a folder").context(phrase));
    return {};
}

Result<void> remove_all(fs::path const& base, fs::path const& target) {
    auto const phrase = "remove " + target.string();
    if (!is_plain_name(target.filename().string()))
        return tl::make_unexpected(Error::failed("the path is not inside " + base.string()).context(phrase));
    // Only the parents are walked, because checking the target too would refuse to remove a link.
    // A target equal to the base fails here, as its parent lies outside the base.
    if (target.parent_path() != base)
        ZORV_TRY(check_below(base, target.parent_path(), phrase));
    // remove_all removes a link at the target itself, never what it points to.
    std::error_code ec;
    fs::remove_all(target, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context(phrase));
    return {};
}

}
