#include "host/turns/draft.h"

#include "check/pages.h"
#include "check/queries.h"
#include "check/schema.h"
#include "check/themes.h"
#include "core/app_json.h"
#include "core/atomic_file.h"
#include "core/json/read.h"
#include "core/utf8.h"
#include "host/disk.h"
#include "host/files.h"
#include "host/space/generated.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"
#include "host/turns/step_time.h"
#include "host/typing/check_app.h"
#include "host/typing/events.h"
#include "host/typing/support.h"

#include <algorithm>
#include <optional>

namespace zorv_host::turns {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

namespace {

Diagnostic whole_file(std::string file, std::string message) { return Diagnostic{std::move(file), std::move(message), 1, 1}; }

// Rewrites app.json when the agent's manifest is not the one that will be stored.
Result<void> normalise_manifest(fs::path const& folder, std::string const& id) {
    auto const path = folder / "app.json";
    auto text = disk::read_file(path);
    if (!text)
        return {};  // the checks report it
    auto manifest = zorv_core::json::parse(*text).and_then([](zorv_core::json::Value const& value) {
        return zorv_core::app::read_manifest(value);
    });
    if (!manifest)
        return {};
    auto fixed = normalised(id, *manifest);
    if (fixed == *manifest)
        return {};
    return zorv_core::atomic_file::write(path, zorv_core::app::manifest_file_text(fixed));
}

// The tables the changed apps are checked against: each changed app's tables as its
// schema.ts declares them, then the space's tables of every other app.
Result<zorv_check::SpaceTables> turn_tables(WorkCopy const& copy, std::vector<std::string> const& code_apps) {
    auto& frontend = *copy.space.services().frontend;
    zorv_check::SpaceTables tables;
    for (auto const& id : code_apps) {
        auto text = disk::read_file(copy.dir / id / "schema.ts");
        if (!text)
            continue;
        if (auto schema = zorv_check::schema::parse_schema(frontend, *text)) {
            auto declared = zorv_check::queries::declared_tables(id, *schema, tables.tables.size());
            tables.tables.insert(tables.tables.end(), declared.begin(), declared.end());
        }
    }
    // A cloud space's tables are the cloud's; its checks there see them.
    if (copy.space.in_cloud())
        return tables;
    for (auto& table : ZORV_TRY(space::catalog(copy.space)))
        if (!table.hidden && std::find(code_apps.begin(), code_apps.end(), table.app) == code_apps.end())
            tables.tables.push_back(std::move(table));
    return tables;
}

std::optional<std::string> file_of(Files const& files, std::string const& path) {
    auto found = files.find(path);
    return found == files.end() ? std::nullopt : std::optional(found->second);
}

// Whether what other apps see of the app changed: the pages its app.tsx declares, its
// functions.ts or its schema.ts.
bool interface_changed(zorv_check::syntax::Frontend& frontend, Files const& before, Files const& now) {
    if (file_of(before, "functions.ts") != file_of(now, "functions.ts") || file_of(before, "schema.ts") != file_of(now, "schema.ts"))
        return true;
    auto pages = [&](Files const& files) {
        auto app_tsx = file_of(files, "app.tsx");
        return app_tsx ? zorv_check::pages::pages_of(frontend, zorv_core::utf8::repaired(*app_tsx)) : std::nullopt;
    };
    return pages(before) != pages(now);
}

// The problems of one app folder's whole check, its files written as "<id>/<file>".
Result<std::vector<Diagnostic>> checked(WorkCopy const& copy, std::string const& id, zorv_check::SpaceTables const& tables) {
    typing::Checker const checker{copy.space.services().program};
    auto report = ZORV_TRY(typing::check_app_in(*copy.space.services().frontend, copy.dir / id, checker, tables));
    return in_folder(id, std::move(report.problems));
}

Result<void> write_support(WorkCopy const& copy, std::vector<std::string> const& code_apps, Finished const& result) {
    auto& frontend = *copy.space.services().frontend;
    auto catalog = copy.space.in_cloud() ? std::vector<zorv_data::catalog::CatalogTable>{} : ZORV_TRY(space::catalog(copy.space));
    {
        // The support files and briefs of an app the agent made are new, and no base names
        // them (they are no sources): they are synced together. The space's own folder,
        // which the window reads meanwhile, keeps its atomic writes.
        std::optional<files::SyncBatch> batch;
        if (copy.space.apps_dir() != copy.dir)
            batch.emplace(copy.dir);
        for (auto const& id : code_apps)
            if (disk::is_folder(copy.dir / id))
                ZORV_TRY(space::write_support_files(copy.space, copy.dir / id));
        ZORV_TRY(typing::write_users_support_files(frontend, copy.dir, code_apps, catalog));
        if (batch)
            ZORV_TRY(batch->finish());
    }
    if (!std::holds_alternative<finished::Landed>(result))
        return {};
    if (copy.space.apps_dir() != copy.dir)
        ZORV_TRY(typing::write_users_support_files(frontend, copy.space.apps_dir(), code_apps, catalog));
    return space::write_space_brief(copy.space);
}

}

zorv_core::app::AppManifest normalised(std::string const& id, zorv_core::app::AppManifest manifest) {
    manifest.official = false;
    if (id == zorv_core::app::layout_app) {
        manifest.id = id;
        manifest.forked_from = id;
        manifest.role = zorv_core::app::AppRole::Layout;
    }
    return manifest;
}

Result<Draft> draft(WorkCopy const& copy, Bases const& bases) {
    std::error_code ec;
    fs::directory_iterator listing(copy.dir, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("list " + copy.dir.string()));
    std::vector<fs::path> entries;
    for (auto const& entry : listing)
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return a.filename().native() < b.filename().native(); });

    Draft out;
    for (auto const& path : entries) {
        auto const name = path.filename().native();
        if (!zorv_core::utf8::is_valid(name) || name.starts_with(".") || name == "AGENTS.md" || name == "CLAUDE.md")
            continue;
        bool const folder = disk::is_folder(path);  // a link is never a folder here
        if (folder && is_folder_id(name)) {
            auto now = ZORV_TRY(current(copy, name));
            auto base = ZORV_TRY(made_from(copy, bases, name));
            if (now != base) {
                out.apps.push_back(name);
                out.made_from[name] = std::move(base);
            }
            continue;
        }
        if (folder) {
            out.problems.push_back(whole_file(name, "The folder " + name + " can't be an app: an app's folder is its id, made of "
                                                    "lowercase letters, digits and dashes, such as reading-list."));
            continue;
        }
        out.problems.push_back(whole_file(name, name + " is outside every app: each app lives in a folder of its own, named "
                                                "by its id, such as notes/app.tsx. Move it into the app it belongs to."));
    }
    return out;
}

Result<Finished> finish_draft(WorkCopy const& copy, Draft const& draft, TurnDetails const& details) {
    std::vector<std::string> code_apps;
    std::copy_if(draft.apps.begin(), draft.apps.end(), std::back_inserter(code_apps),
                 [](auto const& id) { return id != space::themes_app; });
    for (auto const& id : code_apps)
        ZORV_TRY(normalise_manifest(copy.dir / id, id));

    // Each changed app is type-checked here, and so is every app of the working copy that
    // uses one whose pages, functions or tables changed; the turn gate checks them again
    // statically when the turn is asked.
    auto problems = draft.problems;
    if (!code_apps.empty()) {
        auto const tables = ZORV_TRY(turn_tables(copy, code_apps));
        std::vector<std::string> reshaped;
        for (auto const& id : code_apps) {
            for (auto& problem : ZORV_TRY(checked(copy, id, tables)))
                problems.push_back(std::move(problem));
            auto now = ZORV_TRY(current(copy, id));
            auto const before = draft.made_from.find(id);
            if (interface_changed(*copy.space.services().frontend, before == draft.made_from.end() ? Files{} : before->second, now))
                reshaped.push_back(id);
        }
        for (auto const& user : typing::events::users_of(copy.dir, reshaped))
            for (auto& problem : ZORV_TRY(checked(copy, user, tables)))
                problems.push_back(std::move(problem));
    }
    if (std::find(draft.apps.begin(), draft.apps.end(), space::themes_app) != draft.apps.end()) {
        auto themes = ZORV_TRY(current(copy, space::themes_app));
        for (auto& problem : zorv_check::themes::theme_problems(themes))
            problems.push_back(std::move(problem));
    }

    Finished result = finished::Rejected{problems};
    if (problems.empty()) {
        auto const began = std::chrono::steady_clock::now();
        auto proposed = ZORV_TRY(read_proposed(copy.dir, draft.apps));
        result = ZORV_TRY(apply_turn(copy.space, copy.dir, proposed, draft.made_from, details));
        log_step_time("landing", began);
    }
    ZORV_TRY(write_support(copy, code_apps, result));
    return result;
}

}
