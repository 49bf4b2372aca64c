#include "host/files.h"

#include "check/queries.h"
#include "check/syntax.h"
#include "core/atomic_file.h"
#include "core/utf8.h"
#include "host/disk.h"

#include <system_error>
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
        return zorv_core::atomic_file::write(*path, bytes);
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
    return zorv_core::atomic_file::write(path, bytes);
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
