#include "host/turns/work_copy.h"

#include "core/app.h"
#include "core/atomic_file.h"
#include "core/log.h"
#include "core/quoted.h"
#include "core/utf8.h"
#include "host/disk.h"
#include "host/files.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/space/generated.h"
#include "host/turns/step_time.h"

#include <algorithm>
#include <optional>
#include <set>

namespace zorv_host::turns {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

namespace {

// A base file is a few ids and numbers; anything near this size is no base file.
constexpr std::size_t bases_limit = 1u << 20;

enum class BaseFile { Missing, Damaged };

Result<std::variant<Bases, BaseFile>> read_base_file(WorkCopy const& copy) {
    auto text = ZORV_TRY(disk::read_file_if_exists(copy.dir / bases_file, bases_limit));
    if (!text)
        return BaseFile::Missing;
    if (auto parsed = parse_bases(*text))
        return *parsed;
    return BaseFile::Damaged;
}

enum class Emptied { No, Yes };
Result<void> fill(WorkCopy const& copy, Emptied emptied);

fs::path work_dir(space::Space const& space, std::string_view name) { return space.folder() / "work" / std::string(name); }

Result<void> check_name(std::string_view name) {
    if (!is_work_copy_name(name))
        return tl::make_unexpected(Error::failed(zorv_core::quoted(name) + " can't name a working copy"));
    return {};
}

}

bool is_work_copy_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool is_folder_id(std::string_view id) { return id == space::themes_app || zorv_core::app::is_app_id(id); }

Result<WorkCopy> work_copy(space::Space const& space, std::string_view name) {
    auto const began = std::chrono::steady_clock::now();
    ZORV_TRY(check_name(name));
    // The space's first turn writes the support files of the space's own app folders too.
    ZORV_TRY(space::write_generated(space));
    WorkCopy copy{work_dir(space, name), space};
    // Made here (not only by reset) so that a link planted as work/ or work/<name> is refused
    // before anything in it is read.
    ZORV_TRY(disk::make_folders(space.folder(), copy.dir));
    auto read = ZORV_TRY(read_base_file(copy));
    if (!std::holds_alternative<Bases>(read))
        ZORV_TRY(reset(copy));
    log_step_time("working copy", began);
    return copy;
}

Result<void> remove_work_copy(space::Space const& space, std::string_view name) {
    ZORV_TRY(check_name(name));
    return disk::remove_all(space.folder(), work_dir(space, name));
}

Result<Bases> bases(WorkCopy const& copy) {
    auto read = ZORV_TRY(read_base_file(copy));
    if (auto const* found = std::get_if<Bases>(&read))
        return *found;
    if (std::get<BaseFile>(read) == BaseFile::Missing)
        return Bases{};
    zorv_core::log::info("zorv-host: the base file of " + copy.dir.string() + " is damaged; the working copy is made again");
    ZORV_TRY(reset(copy));
    read = ZORV_TRY(read_base_file(copy));
    if (auto const* found = std::get_if<Bases>(&read))
        return *found;
    return tl::make_unexpected(Error::failed("the base file could not be made again").context("read " + (copy.dir / bases_file).string()));
}

Result<void> save_bases(WorkCopy const& copy, Bases const& bases) {
    // Every catch-up saves the bases, mostly unchanged: a file that holds them already is
    // left as it is rather than replaced and synced again.
    auto text = bases_text(bases);
    auto present = disk::read_file_if_exists(copy.dir / bases_file, bases_limit);
    if (present && *present && **present == text)
        return {};
    return zorv_core::atomic_file::write(copy.dir / bases_file, text);
}

Result<space::Files> current(WorkCopy const& copy, std::string const& id) {
    if (!is_folder_id(id))
        return space::Files{};
    auto const folder = copy.dir / id;
    if (!disk::is_folder(folder))
        return space::Files{};
    return files::collect(folder);
}

Result<space::Files> made_from(WorkCopy const& copy, Bases const& bases, std::string const& id) {
    auto const base = bases.find(id);
    if (base == bases.end())
        return space::Files{};
    auto found = ZORV_TRY(space::sources_at(copy.space, id, base->second));
    if (found)
        return std::move(*found);
    return current(copy, id);
}

Result<void> reset(WorkCopy const& copy) {
    ZORV_TRY(disk::make_folders(copy.space.folder(), copy.dir));
    std::error_code ec;
    fs::directory_iterator entries(copy.dir, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("list " + copy.dir.string()));
    std::vector<fs::path> doomed;
    for (auto const& entry : entries) {
        auto const name = entry.path().filename().native();
        if (!zorv_core::utf8::is_valid(name) || name.starts_with(".") || name == "AGENTS.md" || name == "CLAUDE.md")
            continue;
        doomed.push_back(entry.path());
    }
    for (auto const& path : doomed)
        ZORV_TRY(disk::remove_all(copy.dir, path));  // a link is removed, never followed
    ZORV_TRY(save_bases(copy, {}));
    return fill(copy, Emptied::Yes);
}

Result<void> catch_up(WorkCopy const& copy) { return fill(copy, Emptied::No); }

namespace {

// Brings the folders up to the space. In a copy just emptied, whose base file names nothing,
// the files it makes are synced together (files::SyncBatch) before the bases that vouch for
// them are saved; elsewhere each file is synced as it is written.
Result<void> fill(WorkCopy const& copy, Emptied emptied) {
    std::optional<files::SyncBatch> batch;
    if (emptied == Emptied::Yes)
        batch.emplace(copy.dir);
    auto bases_now = ZORV_TRY(bases(copy));
    auto recorded = ZORV_TRY(space::recorded_apps(copy.space));
    std::set<std::string> ids(recorded.begin(), recorded.end());
    for (auto const& [key, version] : bases_now)
        ids.insert(key);
    for (auto const& id : ids) {
        // A key that names no folder (a hand-edited base file) is dropped, never joined to a path.
        if (!is_folder_id(id)) {
            bases_now.erase(id);
            continue;
        }
        auto base = ZORV_TRY(made_from(copy, bases_now, id));
        auto now = ZORV_TRY(current(copy, id));
        if (now != base)
            continue;  // the agent's: left as it is, with its base
        auto newest = ZORV_TRY(space::sources(copy.space, id));
        if (newest.files != base)
            ZORV_TRY(space::place_app(copy.space, copy.dir, id, newest.files));
        if (newest.version && !newest.files.empty())
            bases_now[id] = *newest.version;
        else
            bases_now.erase(id);
    }
    if (batch)
        ZORV_TRY(batch->finish());
    ZORV_TRY(save_bases(copy, bases_now));
    if (batch)
        batch.emplace(copy.dir);  // the briefs, which vouch for nothing
    ZORV_TRY(space::write_space_brief_in(copy.space, copy.dir));
    return batch ? batch->finish() : Result<void>{};
}

}

}
