#include "host/files.h"

#include "check/queries.h"
#include "check/syntax.h"
#include "core/atomic_file.h"
#include "core/utf8.h"
#include "host/disk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zorv_host::files {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

namespace {

bool is_brief(std::string_view key) { return key == "AGENTS.md" || key == "CLAUDE.md"; }

constexpr char const* manifest_file = "app.json";

std::string key_of(fs::path const& root, fs::path const& file) {
    std::string key;
    for (auto const& part : file.lexically_relative(root)) {
        if (!key.empty())
            key += '/';
        key += part.string();
    }
    return key;
}

Result<void> not_a_link(fs::path const& folder) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(folder, ec)))
        return tl::make_unexpected(Error::failed("the folder is a symbolic link").context("read " + folder.string()));
    return {};
}

// The batch open on this thread, if any: the innermost.
thread_local SyncBatch* open_batch = nullptr;

// Syncs running at once when a batch finishes: the flushes of the disk that overlapping
// syncs wait for are shared, so a few at a time cost about what one costs.
constexpr std::size_t syncs_at_once = 8;

// Whether `path` names something strictly inside `folder`, by their words alone.
bool lies_below(fs::path const& folder, fs::path const& path) {
    auto const relative = path.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Makes a file that does not exist yet and writes it in place, unsynced; false (and
// nothing touched) when anything, a link too, is already at the path.
Result<bool> write_new(fs::path const& path, std::string_view bytes) {
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST)
        return false;
    auto const failed = [&](int code) { return Error::from_errno(code).context("write " + path.string()); };
    if (fd < 0)
        return tl::make_unexpected(failed(errno));
    int code = 0;
    while (!bytes.empty() && code == 0) {
        auto const n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            code = n < 0 ? errno : EIO;
        else
            bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0 && errno != EINTR && code == 0)
        code = errno;
    if (code == 0)
        return true;
    ::unlink(path.c_str());
    return tl::make_unexpected(failed(code));
}

// Writes a whole file: in place when the batch open on this thread takes it and nothing is
// there yet, else atomically.
Result<void> write_file(fs::path const& path, std::string_view bytes) {
    if (open_batch && open_batch->takes(path)) {
        if (ZORV_TRY(write_new(path, bytes))) {
            open_batch->add(path);
            return {};
        }
    }
    return zorv_core::atomic_file::write(path, bytes);
}

std::optional<Error> sync_one(fs::path const& path) {
    int const fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Error::from_errno(errno).context("sync " + path.string());
    int const synced = ::fsync(fd);
    int const code = errno;
    ::close(fd);
    if (synced != 0)
        return Error::from_errno(code).context("sync " + path.string());
    return std::nullopt;
}

// Syncs every path, files and folders, several at once; the first failure in their order.
Result<void> sync_all(std::vector<fs::path> const& paths) {
    std::vector<std::optional<Error>> failures(paths.size());
    std::atomic<std::size_t> next{0};
    auto const work = [&] {
        for (std::size_t at = next++; at < paths.size(); at = next++)
            failures[at] = sync_one(paths[at]);
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < std::min(syncs_at_once, paths.size()); ++i) {
        try {
            helpers.emplace_back(work);
        } catch (std::system_error const&) {
            break;  // no more threads now: fewer syncs at once
        }
    }
    work();
    for (auto& helper : helpers)
        helper.join();
    for (auto& failure : failures)
        if (failure)
            return tl::make_unexpected(std::move(*failure));
    return {};
}

// Removes the folders that `removed` left empty, going up, never `folder` itself.
void remove_empty_parents(fs::path const& folder, fs::path const& removed) {
    for (auto at = removed.parent_path(); at != folder && at.string().size() > folder.string().size();
         at = at.parent_path()) {
        std::error_code ec;
        if (!fs::remove(at, ec) || ec)
            return;
    }
}

}

Result<void> collect(fs::path const& root, fs::path const& folder, Sources& sources) {
    ZORV_TRY(not_a_link(folder));
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("read " + folder.string()));
    for (auto const& entry : entries) {
        auto const name = entry.path().filename().string();
        if (!zorv_core::utf8::is_valid(name) || name.starts_with('.'))
            continue;
        auto const status = entry.symlink_status(ec);
        if (ec)
            return tl::make_unexpected(Error::from(ec));
        if (fs::is_directory(status)) {
            ZORV_TRY(collect(root, entry.path(), sources));
            continue;
        }
        if (!fs::is_regular_file(status))
            continue;
        auto key = key_of(root, entry.path());
        if (is_brief(key))
            continue;
        sources[std::move(key)] = ZORV_TRY(disk::read_file(entry.path()));
    }
    return {};
}

Result<Sources> collect(fs::path const& folder) {
    Sources sources;
    ZORV_TRY(collect(folder, folder, sources));
    return sources;
}

Result<void> write_sources(fs::path const& folder, Sources const& sources) {
    auto const present = ZORV_TRY(collect(folder));
    for (auto const& [key, bytes] : present) {
        if (sources.contains(key))
            continue;
        auto const path = folder / key;
        std::error_code ec;
        fs::remove(path, ec);
        if (ec)
            return tl::make_unexpected(Error::from(ec).context("remove " + path.string()));
        remove_empty_parents(folder, path);
    }
    // The manifest goes last: a folder is an app once it holds app.json, and by then the
    // code it names is there too (a screen started meanwhile would miss its entry file).
    auto const write = [&](std::string const& key, std::string const& bytes) -> Result<void> {
        auto const path = disk::inside(folder, key);
        if (!path)
            return {};
        auto const found = present.find(key);
        if (found != present.end() && found->second == bytes)
            return {};
        ZORV_TRY(disk::make_folders(folder, path->parent_path()));
        return write_file(*path, bytes);
    };
    for (auto const& [key, bytes] : sources)
        if (key != manifest_file)
            ZORV_TRY(write(key, bytes));
    if (auto const manifest = sources.find(manifest_file); manifest != sources.end())
        ZORV_TRY(write(manifest->first, manifest->second));
    return {};
}

Result<void> write_if_changed(fs::path const& path, std::string_view bytes) {
    auto const present = disk::read_file(path);
    if (present && *present == bytes)
        return {};
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec));
    return write_file(path, bytes);
}

SyncBatch::SyncBatch(fs::path folder) : m_folder(std::move(folder)), m_outer(open_batch) { open_batch = this; }

SyncBatch::~SyncBatch() { open_batch = m_outer; }

bool SyncBatch::takes(fs::path const& path) const { return !m_finished && lies_below(m_folder, path); }

Result<void> SyncBatch::finish() {
    m_finished = true;
    // A new file lasts once its bytes and its name in each new folder above it do.
    std::set<fs::path> folders;
    for (auto const& file : m_files)
        for (auto at = file.parent_path(); lies_below(m_folder, at); at = at.parent_path())
            folders.insert(at);
    if (!m_files.empty())
        folders.insert(m_folder);
    std::vector<fs::path> paths(std::move(m_files));
    m_files.clear();
    paths.insert(paths.end(), folders.begin(), folders.end());
    return sync_all(paths);
}

zorv_data::store::SourcesChange code_change(zorv_check::syntax::Frontend& frontend, std::string app,
                                            std::optional<zorv_data::store::ChangeId> made_from, Sources sources) {
    zorv_data::store::SourcesChange change;
    change.app = std::move(app);
    change.was = made_from;
    for (auto& found : zorv_check::queries::templates(frontend, sources))
        change.templates.push_back(std::move(found.parts));
    change.files = std::move(sources);
    return change;
}

}
