/*
 * Serves an app's code from a map in memory or a folder on disk, behind the same three questions.
 * Reads from disk go through read_inside, which opens the file, checks that its real path lies
 * under the root, and accepts regular files of valid UTF-8. Reading one path reports why it
 * failed, while gathering sources walks the folders and passes over what it can't read.
 */
#include "runtime/app_files.h"

#include "core/utf8.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

namespace zorv_runtime::app_files {

namespace fs = std::filesystem;
namespace utf8 = zorv_core::utf8;

namespace {

// Compares real paths part by part with links resolved, so /apps/notes2/a isn't inside
// /apps/notes, though the text begins the same. A path that can't be resolved counts as outside.
bool is_inside(fs::path const& root, fs::path const& file) {
    std::error_code ec;
    auto real_root = fs::canonical(root, ec);
    if (ec)
        return false;
    auto real_file = fs::canonical(file, ec);
    if (ec)
        return false;
    auto [r, f] = std::mismatch(real_root.begin(), real_root.end(), real_file.begin(), real_file.end());
    return r == real_root.end();
}

// The text of a file that must lie inside the root; the error is the reason.
zorv_core::Result<std::string, std::string> read_inside(fs::path const& root, fs::path const& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return tl::make_unexpected(std::string(std::strerror(errno)));
    if (!is_inside(root, file)) {
        ::close(fd);
        return tl::make_unexpected(std::string("it lies outside the app folder"));
    }
    struct stat info {};
    // open succeeds on a folder too, so the type is checked here, on the descriptor that will be
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return tl::make_unexpected(std::string(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "it is not a file"));
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Kept before close, which may change errno.
            int code = errno;
            ::close(fd);
            return tl::make_unexpected(std::string(std::strerror(code)));
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Checked over the whole text, since one character may be split between two reads.
    if (!utf8::is_valid(text))
        return tl::make_unexpected(std::string("it is not UTF-8 text"));
    return text;
}

void collect(fs::path const& root, fs::path const& folder, std::set<std::pair<dev_t, ino_t>>& seen,
             std::vector<std::pair<std::string, std::string>>& out) {
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec)
        return;
    std::vector<fs::directory_entry> sorted(begin(entries), end(entries));
    // A directory lists its entries in no set order; sorting gives the same order on each run.
    std::sort(sorted.begin(), sorted.end());
    for (auto const& entry : sorted) {
        auto name = entry.path().filename().string();
        if (!utf8::is_valid(name) || name.starts_with(".") || name == "node_modules")
            continue;
        struct stat info {};
        // lstat describes a link itself, so a link to a folder doesn't pass for a folder in the
        // next test.
        if (::lstat(entry.path().c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // Device and inode identify a folder whatever its path, so one already walked isn't
            // entered again.
            if (seen.insert({info.st_dev, info.st_ino}).second)
                collect(root, entry.path(), seen, out);
            continue;
        }
        if (S_ISLNK(info.st_mode) && entry.is_directory(ec))
            continue;  // folder links are never followed
        // A link to a file gets this far and is read if its target lies inside the root. Files
        // that aren't UTF-8, such as images, are left out.
        auto text = read_inside(root, entry.path());
        if (!text)
            continue;
        out.emplace_back(utf8::repaired(entry.path().lexically_relative(root).generic_string()), std::move(*text));
    }
}

}

void collect_sources(fs::path const& root, fs::path const& folder, std::vector<std::pair<std::string, std::string>>& out) {
    std::set<std::pair<dev_t, ino_t>> seen;
    struct stat info {};
    // The starting folder is noted as well, so the walk below can't enter it a second time.
    if (::stat(folder.c_str(), &info) == 0)
        seen.insert({info.st_dev, info.st_ino});
    collect(root, folder, seen, out);
}

zorv_core::Result<std::string, std::string> Files::read(std::string const& path) const {
    if (auto const* map = std::get_if<FileMap>(&where)) {
        auto found = map->find(path);
        if (found == map->end())
            return tl::make_unexpected(fmt::format("{} is not in the app's code", path));
        return found->second;
    }
    auto const& folder = std::get<fs::path>(where);
    // Joining with / lets an absolute path replace the folder and ".." climb out of it, so the
    // result still has to pass the inside check in read_inside.
    auto text = read_inside(folder, folder / path);
    if (!text)
        return tl::make_unexpected(fmt::format("{} could not be read: {}", path, text.error()));
    return std::move(*text);
}

bool Files::is_file(std::string const& path) const {
    if (auto const* map = std::get_if<FileMap>(&where))
        return map->contains(path);
    auto const& folder = std::get<fs::path>(where);
    std::error_code ec;
    // True doesn't promise that read succeeds: a regular file that isn't UTF-8 passes here and
    // fails there.
    return fs::is_regular_file(folder / path, ec) && is_inside(folder, folder / path);
}

std::vector<std::pair<std::string, std::string>> Files::sources() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (auto const* map = std::get_if<FileMap>(&where)) {
        out.assign(map->begin(), map->end());
        return out;
    }
    auto const& folder = std::get<fs::path>(where);
    collect_sources(folder, folder, out);
    return out;
}

}
