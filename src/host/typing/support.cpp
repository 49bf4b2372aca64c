/*
 * Writes the generated files of an app folder from its sources, its manifest and the apps beside
 * it. The manifest's list of used apps steers the work: row types take the list as it stands,
 * while events, pages and offered functions take it with the app itself added. Each source is read
 * just before the text made from it is written. Writes go one after another, and the first failure
 * is returned at once. When an app changes, the same writing is run again for the apps that use
 * it.
 */
#include "host/typing/support.h"

#include "check/schema.h"
#include "check/typings.h"
#include "core/app.h"
#include "core/app_json.h"
#include "core/json/read.h"
#include "core/utf8.h"
#include "host/disk.h"
#include "host/typing/brief.h"
#include "host/typing/config.h"
#include "host/typing/events.h"
#include "host/typing/generated_file.h"
#include "host/typing/pages.h"
#include "host/typing/sdk.h"

#include <algorithm>

namespace zorv_host::typing {

namespace fs = std::filesystem;

namespace {

// Moves the text into a plain optional string; a file that can't be read becomes an empty
// optional, which the callers treat like a missing one.
std::optional<std::string> read_source(fs::path const& path) {
    auto text = disk::read_file(path);
    return text ? std::optional<std::string>(std::move(*text)) : std::nullopt;
}

fs::path apps_folder_of(fs::path const& app_folder) {
    auto parent = app_folder.parent_path();
    // A bare relative folder such as "notes" has no parent path. The folder itself is returned
    // then, so that the result is not empty, which the page lookup would take as having no apps
    // folder.
    return parent.empty() ? app_folder : parent;
}

// The view points into the given optional, so that string must outlive every use of it; the
// callers keep it in a local variable.
std::optional<std::string_view> view(std::optional<std::string> const& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}

std::vector<std::string> used_apps(fs::path const& app_folder) {
    auto text = disk::read_file(app_folder / "app.json");
    if (!text)
        return {};
    auto manifest = zorv_core::json::read_text(*text, zorv_core::app::read_manifest);
    // A manifest that can't be parsed counts as using nothing, so a broken app.json does not stop
    // the other files from being written.
    return manifest ? manifest->uses : std::vector<std::string>{};
}

std::vector<std::string> used_apps_and_self(fs::path const& app_folder) {
    auto used = used_apps(app_folder);
    auto own = app_folder.filename().string();
    // A folder name that is not valid UTF-8 is left out, since the ids end up in generated text.
    // An app that already lists itself keeps its place: uses of [b, a] in folder a stays [b, a],
    // while [b] becomes [b, a].
    if (zorv_core::utf8::is_valid(own) && std::find(used.begin(), used.end(), own) == used.end())
        used.push_back(std::move(own));
    return used;
}

zorv_core::Result<void> write_support_files(zorv_check::syntax::Frontend& frontend, fs::path const& app_folder,
                                            std::vector<zorv_data::catalog::CatalogTable> const& catalog) {
    ZORV_TRY(brief::write_briefs(app_folder, app_folder.filename() == zorv_core::app::layout_app));
    ZORV_TRY(write_below(app_folder, ".zorv/zorv.d.ts", sdk::zorv_typings()));
    ZORV_TRY(write_below(app_folder, tsconfig_path, tsconfig_json));

    // A schema.ts that does not parse keeps the last schema.d.ts: its problems are the check's.
    auto schema_text = read_source(app_folder / "schema.ts");
    // A missing schema.ts stands for an empty schema and still gets its declaration file, so only
    // a schema that fails to parse skips the write below.
    auto schema = schema_text ? zorv_check::schema::parse_schema(frontend, *schema_text)
                              : zorv_core::Result<zorv_data::schema::Schema, std::vector<zorv_check::Diagnostic>>(
                                    zorv_data::schema::Schema{});
    if (schema) {
        // Uses the list without the app itself, whose own tables come from the schema just parsed
        // and not from the catalog.
        auto readable = zorv_check::typings::readable_tables(used_apps(app_folder), catalog);
        ZORV_TRY(write_below(app_folder, ".zorv/schema.d.ts", zorv_check::typings::declaration_file(*schema, readable)));
    }

    auto const apps_folder = apps_folder_of(app_folder);
    // The app is included here so that its own pages and events are typed like those of the apps
    // it uses.
    auto const used = used_apps_and_self(app_folder);
    auto functions_ts = read_source(app_folder / "functions.ts");
    ZORV_TRY(write_below(app_folder, ".zorv/events.d.ts",
                         events::events_declarations(frontend, view(functions_ts), apps_folder, used)));
    auto app_tsx = read_source(app_folder / "app.tsx");
    ZORV_TRY(write_below(app_folder, ".zorv/pages.d.ts", pages::pages_declarations(frontend, view(app_tsx), apps_folder, used)));
    ZORV_TRY(disk::make_folders(app_folder, app_folder / ".zorv/apps"));  // never a link to elsewhere
    // Must follow the folder's creation just above, as the declarations are written into it.
    return events::write_used_declarations(app_folder / ".zorv/apps", events::used_declarations(frontend, apps_folder, used));
}

zorv_core::Result<void> write_users_support_files(zorv_check::syntax::Frontend& frontend, fs::path const& apps_folder,
                                                  std::vector<std::string> const& changed,
                                                  std::vector<zorv_data::catalog::CatalogTable> const& catalog) {
    // Each user gets its whole set of files again, not just the parts about the changed app. The
    // first failure stops the loop, so later users keep their old files.
    for (auto const& user : events::users_of(apps_folder, changed))
        ZORV_TRY(write_support_files(frontend, apps_folder / user, catalog));
    return {};
}

}
