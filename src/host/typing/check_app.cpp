/*
 * Checks an app folder in two stages, and the second runs only when the first lets it.
 * prepare_check collects the sources, puts them through check_sources and, unless that ends in a
 * report, packs them with the generated declarations into a Request. check_app_in hands that
 * request to type_check, rewords what comes back and joins it with the problems the first stage
 * kept. check_in_space is the same check with the front end, worker program, tables and pages
 * taken from a space, the last two gathered by space_tables.
 */
#include "host/typing/check_app.h"

#include "check/files.h"
#include "check/offers.h"
#include "check/typings.h"
#include "core/app.h"
#include "core/app_json.h"
#include "core/json/read.h"
#include "core/utf8.h"
#include "host/disk.h"
#include "host/files.h"
#include "host/space/sources.h"
#include "host/typing/config.h"
#include "host/typing/events.h"
#include "host/typing/pages.h"
#include "host/typing/sdk.h"
#include "host/turns/step_time.h"

#include <array>
#include <variant>

namespace zorv_host::typing {

using zorv_check::Diagnostic;
using zorv_core::Error;
namespace fs = std::filesystem;

namespace {

// Advice for one kind of checker message. The trigger is matched as a plain substring, so it has
// to copy the checker's wording, quotes and backticks included.
struct Hint {
    std::string_view trigger;
    std::string_view hint;
};

// Order matters, as with_hint stops at the first match. The closing quote in "'window'" keeps a
// name such as 'windowSize' from matching, while "'Step" is left open so that 'Step | undefined'
// matches too. The two color entries tell the directions apart: the first is for a value given
// where a color is wanted, the second for a color given where something else is wanted.
constexpr std::array<Hint, 9> hints = {{
    {"is not assignable to type '`#${string}`'",
     "A color the person picked is a HexColor: keep it in a color() column in schema.ts, which reads back as one."},
    {"Type '`#${string}`' is not assignable",
     "A color the person picked shows only in a Swatch, or as the color of a Badge, Icon, Tile, Avatar or Chart series, or "
     "in a Canvas's shapes and ink; the app's own look takes theme tokens."},
    {"is not assignable to type 'Step",
     "Spacing props take a step from 0 to 12, not pixels: 4 is 8 px, 6 is 12 px, 8 is 16 px, 12 is 40 px."},
    {"Cannot find name 'localStorage'",
     "There is no localStorage: keep small values with useStored(key, initial) and records in schema.ts tables."},
    {"Cannot find name 'sessionStorage'",
     "There is no sessionStorage: keep values with useState, or useStored(key, initial) to survive a restart."},
    {"Cannot find name 'window'", "There is no window or DOM: draw with kit components and react to their events."},
    {"Cannot find name 'document'", "There is no document or DOM: draw with kit components and react to their events."},
    {"Cannot find name 'fetch'",
     "Apps cannot reach the network yet: keep the data the app needs in schema.ts tables or in a .ts file."},
    {"Cannot find name 'React'", "There is no React object: import hooks such as useState and useEffect from \"zorv\"."},
}};

// The path must match exactly. No such file gives nullopt, which stays distinct from a file that
// is there but empty.
std::optional<std::string> text_of(std::vector<zorv_check::files::Source> const& sources, std::string_view path) {
    for (auto const& source : sources)
        if (source.path == path)
            return source.text;
    return std::nullopt;
}

// The result points into `text`, so the string must outlive it; prepare_check passes named locals
// for that reason.
std::optional<std::string_view> view(std::optional<std::string> const& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}

// The root check is a generated file the app's writer never sees, so a problem there is rebuilt at
// app.tsx. Of the old diagnostic just the message lives on, after the explanation; problems in
// other files pass through untouched.
Diagnostic about_root_component(Diagnostic problem) {
    if (problem.file != root_check_path)
        return problem;
    return Diagnostic::in_file("app.tsx", "The default export of app.tsx must be the app's root component: a function that "
                                          "takes no props and returns kit elements. " +
                                              problem.message);
}

// A message gets one hint at most: "Cannot find name 'window'." becomes "Cannot find name
// 'window'. There is no window or DOM: ...". Without a match it comes back unchanged.
Diagnostic with_hint(Diagnostic problem) {
    for (auto const& [trigger, hint] : hints) {
        if (problem.message.find(trigger) != std::string::npos) {
            problem.message += " ";
            problem.message += hint;
            break;
        }
    }
    return problem;
}

zorv_core::Result<Prepared> prepare_check(zorv_check::syntax::Frontend& frontend, fs::path const& folder,
                                          zorv_check::SpaceTables const& tables) {
    // The app's id is the folder's own name, so the path is resolved first: "apps/notes/" has an
    // empty last part, its canonical form ends in "notes".
    std::error_code ec;
    auto canonical = fs::canonical(folder, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("opening the app folder " + folder.string()));
    auto id = canonical.filename().string();
    if (!zorv_core::utf8::is_valid(id))
        return tl::make_unexpected(Error::failed("the app folder " + canonical.string() + " has no usable name"));
    auto collected = ZORV_TRY(files::collect(canonical));
    auto app_files = zorv_check::AppFiles::from_sources(id, collected);

    std::optional<fs::path> apps_folder;
    // The parent of the file system's root is the root itself, so a folder there counts as having
    // no apps folder. A failure here is no error either: the check goes on without the other apps'
    // declarations.
    if (auto again = fs::canonical(folder, ec); !ec && again.has_parent_path() && again.parent_path() != again)
        apps_folder = again.parent_path();

    auto const app_tsx = text_of(app_files.sources, "app.tsx");

    // The pages of the apps this one uses join the space's, unless the caller gave them.
    auto space = tables;
    if (apps_folder && app_files.manifest) {
        // A manifest that cannot be read adds no pages and raises nothing here; check_sources gets
        // the same manifest in app_files.
        if (auto manifest = zorv_core::json::read_text(*app_files.manifest, zorv_core::app::read_manifest)) {
            for (auto const& [used, declared] : pages::used_pages(frontend, *apps_folder, manifest->uses))
                space.pages.emplace(used, declared);
        }
    }

    auto checked = zorv_check::check_sources(frontend, app_files, space);
    // A report ends the preparation, so no declarations are generated and no worker is needed.
    if (auto const* report = std::get_if<zorv_check::CheckReport>(&checked))
        return Prepared(*report);
    auto& sources = std::get<zorv_check::CheckedSources>(checked);

    auto const functions_ts = text_of(app_files.sources, "functions.ts");
    Request request{app_files.sources};
    std::string events_text, pages_text;
    if (apps_folder) {
        for (auto& [name, text] : events::used_declarations(frontend, *apps_folder, sources.uses))
            request.files.push_back({".zorv/apps/" + name, std::move(text)});
        events_text = events::events_declarations(frontend, view(functions_ts), *apps_folder, sources.uses);
        pages_text = pages::pages_declarations(frontend, view(app_tsx), *apps_folder, sources.uses);
    } else {
        events_text = events::events_declarations(frontend, view(functions_ts), {}, {});
        pages_text = pages::pages_declarations(frontend, view(app_tsx), {}, sources.uses);
    }
    // These names must lie directly in .zorv/: the configuration includes "*.d.ts" there, a
    // pattern that does not reach into subfolders.
    request.files.push_back({".zorv/zorv.d.ts", sdk::zorv_typings()});
    request.files.push_back({".zorv/events.d.ts", std::move(events_text)});
    request.files.push_back({".zorv/pages.d.ts", std::move(pages_text)});
    auto readable = zorv_check::typings::readable_tables(sources.uses, space.tables);
    request.files.push_back({".zorv/schema.d.ts", zorv_check::typings::declaration_file(sources.schema, readable)});
    request.files.push_back({std::string(tsconfig_path), std::string(tsconfig_json)});
    request.files.push_back({std::string(root_check_path), std::string(root_check_d_ts)});

    return Prepared(PreparedCheck{std::move(request), std::move(sources.problems)});
}

zorv_core::Result<zorv_check::CheckReport> check_app_in(zorv_check::syntax::Frontend& frontend, fs::path const& folder,
                                                        Checker const& checker, zorv_check::SpaceTables const& tables,
                                                        WorkerLimits limits) {
    auto began = std::chrono::steady_clock::now();
    auto prepared = ZORV_TRY(prepare_check(frontend, folder, tables));
    // Logged for a report as well as for a prepared check, but not for an error, since ZORV_TRY
    // has returned by then.
    turns::log_step_time("app rules", began);
    if (auto const* report = std::get_if<zorv_check::CheckReport>(&prepared))
        return *report;
    auto& check = std::get<PreparedCheck>(prepared);
    began = std::chrono::steady_clock::now();
    auto found = ZORV_TRY(type_check(checker, check.request, limits));
    turns::log_step_time("type check", began);
    std::vector<Diagnostic> problems;
    problems.reserve(found.size() + check.problems.size());
    for (auto& problem : found)
        problems.push_back(with_hint(about_root_component(std::move(problem))));
    // The app checker's own problems follow the worker's and are neither moved nor given hints.
    for (auto& problem : check.problems)
        problems.push_back(std::move(problem));
    return zorv_check::CheckReport::make(std::move(problems));
}

// Takes the id from the path as given, without resolving it, so `folder` must end in the app's
// name: "/s/apps/notes" gives the app "notes" and the apps folder "/s/apps". What cannot be read
// is left out rather than reported, so a failing catalog gives no tables.
zorv_check::SpaceTables space_tables(space::Space const& space, fs::path const& folder) {
    zorv_check::SpaceTables tables;
    auto const app = folder.filename().string();
    if (auto catalog = space::catalog(space)) {
        for (auto& table : *catalog)
            if (table.app != app)
                tables.tables.push_back(std::move(table));
    }
    auto const apps_folder = folder.parent_path();
    std::error_code ec;
    // The error_code forms keep the walk from throwing: a folder that cannot be opened gives no
    // pages, and an error midway keeps those found so far.
    for (fs::directory_iterator it(apps_folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto id = it->path().filename().string();
        // The app's own pages come from its own sources, and entries whose names are not app ids,
        // such as stray files, are passed over.
        if (id == app || !zorv_core::app::is_app_id(id))
            continue;
        if (auto declared = pages::pages_in(*space.services().frontend, it->path()))
            tables.pages.emplace(std::move(id), std::move(*declared));
    }
    return tables;
}

zorv_core::Result<zorv_check::CheckReport> check_in_space(space::Space const& space, fs::path const& folder) {
    return check_app_in(*space.services().frontend, folder, Checker{space.services().program}, space_tables(space, folder));
}

}
