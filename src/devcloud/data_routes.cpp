/*
 * Turns the JSON bodies of four POST paths into typed values, hands them to the store or the
 * export code, and turns the outcome back into a status and JSON. answer() picks the path, checks
 * method and role, and parses the body once; check_ids and import then do the reading and the
 * store calls for their paths, while both export paths run inside answer() itself. The small
 * readers return nothing for a missing or wrongly typed value, and their caller chooses the words
 * of the 400. An import is read completely before the store is asked to write, so a malformed last
 * table leaves the earlier ones unwritten too.
 */
#include "devcloud/data_routes.h"

#include "check/turn.h"
#include "core/json.h"
#include "core/json/read.h"
#include "data/access/decisions.h"
#include "data/exports/export.h"
#include "data/store/sqlite_store.h"
#include "data/view.h"

#include <limits>

namespace zorv_devcloud::data_routes {

namespace json = zorv_core::json;
namespace store = zorv_data::store;
using http::Response;

namespace {

Response bad(std::string_view words) { return Response::text(400, words); }

// A store's refusal is the request's fault; anything else is the service's.
Response refused_or_failed(zorv_data::DataError const& error) {
    return Response::text(error.refusal() ? 400 : 500, error.to_string());
}

// A missing key and a value of another type look the same to the caller: {} and {"app": 7} both
// give nothing for "app". An empty string counts as present.
std::optional<std::string> text_in(json::Object const& object, std::string_view key) {
    auto const* value = object.find(key);
    return value && value->string() ? std::optional(*value->string()) : std::nullopt;
}

// A whole number may sit in the signed or the unsigned alternative of the value, so both are
// tried. An unsigned one passes up to 9223372036854775807; 9223372036854775808 gives nothing
// instead of wrapping to a negative id. Numbers held as floating point, strings and null give
// nothing as well.
std::optional<std::int64_t> integer_of(json::Value const& value) {
    if (auto const* signed_number = std::get_if<std::int64_t>(&value.data))
        return *signed_number;
    if (auto const* number = std::get_if<std::uint64_t>(&value.data);
        number && *number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(*number);
    return std::nullopt;
}

// ExportAsked: "apps", the app ids; "files", true to leave the kept files out.
struct ExportAsked {
    std::vector<std::string> apps;
    // Stays false when the request has no "files", so an export includes the kept files unless
    // told otherwise.
    bool leave_files_out = false;
};
std::optional<ExportAsked> export_asked(json::Value const& body) {
    auto const* object = body.object();
    auto const* apps = object ? object->find("apps") : nullptr;
    if (!apps || !apps->array())
        return std::nullopt;
    ExportAsked asked;
    for (auto const& app : *apps->array()) {
        if (!app.string())
            return std::nullopt;
        asked.apps.push_back(*app.string());
    }
    // "files" may be absent, but if present it must be a boolean: a 1 or "true" refuses the whole
    // request instead of being read as a flag.
    if (auto const* files = object->find("files")) {
        auto const* flag = std::get_if<bool>(&files->data);
        if (!flag)
            return std::nullopt;
        asked.leave_files_out = *flag;
    }
    return asked;
}

// The app's name as its sources give it, else its id.
std::string app_name(store::SqliteStore& kept, std::string const& app) {
    // Both steps may come up empty, the sources or the manifest in them, and either way the id
    // stands in. A name that can't be read therefore doesn't stop an export.
    if (auto sources = kept.sources(app))
        if (auto manifest = zorv_check::turn::manifest_of(sources->value))
            return manifest->name;
    return app;
}

// CheckImportIdsAsked: "tables", each {"app", "table", "ids"}. Only a member who sees every
// row of a table may ask which ids it holds; anyone else would learn of rows hidden from them.
Response check_ids(json::Value const& body, store::SqliteStore& kept, std::string const& member) {
    auto const* object = body.object();
    auto const* tables = object ? object->find("tables") : nullptr;
    if (!tables || !tables->array())
        return bad("The check names no tables.");
    auto const roles = kept.roles();
    if (!roles)
        return refused_or_failed(roles.error());
    auto const catalog = kept.catalog();
    // Roles and catalog are fetched once, before the loop, so the tables of one check are judged
    // by the same rights and the same definitions.
    auto const rights = zorv_data::access::member_roles(*roles, member);
    json::Array colliding;
    for (auto const& entry : *tables->array()) {
        auto const* table = entry.object();
        auto const* ids = table ? table->find("ids") : nullptr;
        auto app = table ? text_in(*table, "app") : std::nullopt;
        auto name = table ? text_in(*table, "table") : std::nullopt;
        if (!app || !name || !ids || !ids->array())
            return bad("Each table of the check has an app, a name and ids.");
        std::vector<std::int64_t> numbers;
        for (auto const& id : *ids->array()) {
            auto number = integer_of(id);
            if (!number)
                return bad("An id of the check is no whole number.");
            numbers.push_back(*number);
        }
        // The right to read is settled before the store is asked about ids, because the answer
        // itself tells which ids exist. One table the member can't fully read ends the whole check
        // with a 403, and what was found for earlier tables is dropped.
        auto const view = zorv_data::view::AppView::alone(*app, catalog.value);
        if (auto const* found = view.table(*name); found && !zorv_data::access::can_read_all_rows(*found, rights))
            return Response::text(403, "You can't see every row of " + found->name + ", so its ids can't be checked.");
        auto found = kept.any_id_exists(*app, *name, numbers);
        if (!found)
            return refused_or_failed(found.error());
        // The answer names the colliding tables but not the ids that collide. With tables A and B
        // asked about and an id taken in B alone, "colliding" holds just B's app and name.
        if (*found)
            colliding.push_back(json::Object().add("app", *app).add("table", *name));
    }
    return Response::json(200, json::Object().add("colliding", std::move(colliding)));
}

// ImportAsked: "id", "intent", "tables", each {"app", "table", "rows", "ids"?, "preserve_ids"}.
Response import(json::Value const& body, store::SqliteStore& kept, zorv_data::audit::Asker const& asker) {
    auto const* object = body.object();
    auto id = object ? text_in(*object, "id") : std::nullopt;
    auto intent = object ? text_in(*object, "intent") : std::nullopt;
    auto const* tables = object ? object->find("tables") : nullptr;
    if (!id || !intent || !tables || !tables->array())
        return bad("An import has an id, an intent and tables.");
    std::vector<store::ImportTable> into;
    for (auto const& entry : *tables->array()) {
        auto const* table = entry.object();
        auto const* rows = table ? table->find("rows") : nullptr;
        store::ImportTable read;
        auto app = table ? text_in(*table, "app") : std::nullopt;
        auto name = table ? text_in(*table, "table") : std::nullopt;
        if (!app || !name || !rows || !rows->array())
            return bad("Each table of an import has an app, a name and rows.");
        read.app = *app;
        read.table = *name;
        for (auto const& row : *rows->array()) {
            if (!row.object())
                return bad("Each row of an import is an object.");
            read.rows.push_back(*row.object());
        }
        if (auto const* ids = table->find("ids")) {
            if (!ids->array())
                return bad("The ids of an import are a list.");
            for (auto const& kept_id : *ids->array()) {
                // A null keeps its place in the list, since ids are matched to rows by their
                // count: [7, null, 9] becomes three entries, the middle one empty. Skipping it
                // would shift the 9 to the second row.
                if (kept_id.is_null()) {
                    read.ids.emplace_back(std::nullopt);
                    continue;
                }
                auto number = integer_of(kept_id);
                if (!number)
                    return bad("An id of an import is no whole number.");
                read.ids.emplace_back(*number);
            }
        }
        if (auto const* preserve = table->find("preserve_ids")) {
            auto const* flag = std::get_if<bool>(&preserve->data);
            if (!flag)
                return bad("\"preserve_ids\" is true or false.");
            read.preserve_ids = *flag;
        }
        // The count is compared only when ids are to be preserved, and nulls count as entries. For
        // three rows, [7, null, 9] passes and [7, 9] is refused; with no "ids" at all, only an
        // import of zero rows passes.
        if (read.preserve_ids && read.ids.size() != read.rows.size())
            return bad("An import that keeps its ids gives one for each row.");
        into.push_back(std::move(read));
    }
    auto const& member = asker.who.id;
    // One stamp covers the tables of the request: it carries the member as the actor, the intent
    // as given, and the request's id for the write. The tables go to the store in a single call,
    // so there is one result to report, with one commit.
    auto stamp = store::Stamp::make("person:" + member, *intent).asked_by_member(member).for_write(*id);
    auto landed = kept.import_rows(stamp, asker, into);
    if (!landed) {
        // A refusal (rights, rules, a taken id, the limits) is the person's sentence.
        if (!landed.error().failure())
            return Response::json(403, json::Object().add("refused", landed.error().to_string()));
        return Response::text(500, landed.error().to_string());
    }
    json::Array counted;
    for (auto const& table : landed->tables)
        counted.push_back(json::Object().add("table", table.table).add("rows", table.rows));
    return Response::json(200, json::Object()
                                   .add("commit", landed->commit)
                                   .add("tables", std::move(counted))
                                   .add("rows", landed->rows)
                                   .add("files", landed->files));
}

}

std::optional<Response> answer(http::Request const& request, std::vector<std::string> const& rest, store::SqliteStore& kept,
                               zorv_data::audit::Asker const& asker, bool admin) {
    // The path is compared as a whole list of segments, so {"exports", "measure", "x"} matches
    // nothing. An unknown path returns none before the method is looked at, which leaves the
    // caller free to try other routes even for a GET.
    bool const exporting = rest == std::vector<std::string>{"exports"};
    bool const measuring = rest == std::vector<std::string>{"exports", "measure"};
    bool const checking = rest == std::vector<std::string>{"imports", "check-ids"};
    bool const importing = rest == std::vector<std::string>{"imports"};
    if (!(exporting || measuring || checking || importing))
        return std::nullopt;
    if (request.method != "POST")
        return Response::text(405, "Use POST.");
    // The role is checked before the body is parsed, so a member who is no admin gets the 403
    // whatever the body holds. The import paths skip this check; check_ids looks at the rights per
    // table, and import passes the asker on to the store.
    if ((exporting || measuring) && !admin)
        return Response::text(403, "Your role in this space does not allow this.");
    auto body = http::json_body(request, "The body is not JSON.");
    if (!body)
        return body.error();
    if (checking)
        return check_ids(*body, kept, asker.who.id);
    if (importing)
        return import(*body, kept, asker);
    auto asked = export_asked(*body);
    if (!asked)
        return bad("An export names its apps as a list of ids and whether files stay out.");
    // Measuring reads the same body as exporting but stops here: nothing is recorded, and
    // leave_files_out has no effect on the result.
    if (measuring) {
        auto held = zorv_data::exports::files_held(kept, asked->apps, asker.who.id);
        if (!held)
            return refused_or_failed(held.error());
        return Response::json(200, zorv_data::exports::to_json(*held));
    }
    auto exported = zorv_data::exports::exported(kept, asked->apps, asker.who.id, asked->leave_files_out);
    if (!exported)
        return refused_or_failed(exported.error());
    // The names follow the order of the asked apps, and an app listed twice gives two names.
    std::vector<std::string> names;
    for (auto const& app : asked->apps)
        names.push_back(app_name(kept, app));
    // Everyone in the space sees in its activity that the data was exported; an export
    // that couldn't be recorded is not handed out.
    if (auto recorded = zorv_data::exports::record_export(kept, asker, *exported, names); !recorded)
        return refused_or_failed(recorded.error());
    return Response::json(200, zorv_data::exports::to_json(*exported));
}

}
