/*
 * Checks an app folder and yields either its schema or the problems collected on the way. The
 * manifest is read first, because its role decides whether the layout rules apply. Each source is
 * then examined on its own into a Findings, with extra tests for app.tsx and schema.ts. Links
 * between files are judged after that loop, since they need the findings of all sources together.
 * A problem in one source doesn't keep the next from being examined, so one run can report
 * several.
 */
#include "check/rules.h"

#include "check/file_rules.h"
#include "check/imports.h"
#include "check/kit_imports.h"
#include "check/file_rules_messages.h"
#include "check/rules_messages.h"
#include "check/schema.h"
#include "check/wording.h"
#include "core/app.h"
#include "core/app_json.h"
#include "core/roles.h"
#include "core/white_space.h"

#include <algorithm>
#include <set>

namespace zorv_check::rules {

namespace m = rules_messages;
namespace json = zorv_core::json;
using syntax::NodeId;
using wording::filled;
using zorv_core::app::AppManifest;

namespace {

constexpr std::string_view manifest_file = "app.json";

// Gives nothing both for a missing and for an unreadable app.json; manifest_problems words the
// reason, so check needs only the role and the roles from here.
std::optional<AppManifest> read_manifest(std::optional<std::string> const& text) {
    if (!text)
        return std::nullopt;
    auto manifest = json::read_text(*text, zorv_core::app::read_manifest);
    if (!manifest)
        return std::nullopt;
    return std::move(*manifest);
}

template<std::size_t N>
std::string joined(std::array<std::string_view, N> const& names) {
    std::string out;
    for (auto name : names) {
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}

template<std::size_t N>
bool among(std::array<std::string_view, N> const& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The byte offset of a reader's line and column (the column in bytes from 1).
std::size_t offset_of(std::string_view text, json::Position at) {
    std::size_t offset = 0;
    for (std::uint32_t line = 1; line < at.line && offset < text.size(); ++line) {
        auto next = text.find('\n', offset);
        if (next == std::string_view::npos) {
            offset = text.size();
            break;
        }
        offset = next + 1;
    }
    // Columns count from 1, so column 1 adds nothing; a column of 0 is skipped rather than taken
    // as one before the line's start.
    if (at.column > 0)
        offset += at.column - 1;
    return offset;
}

// What the rules learn from one source's tree.
struct Findings {
    std::vector<Diagnostic> problems;
    // Stays false for a .d.ts file, a failed read and a syntax error; the two flags below then
    // mean "not known" rather than "no".
    bool parsed = false;
    bool has_default_export = false;
    bool places_app_area = false;
    // Set only once the tree had no errors, so an empty one marks a source whose imports are
    // unknown.
    std::optional<imports::Linking> linking;
};

bool has_modifier(syntax::Tree const& t, NodeId node, std::string_view kind) {
    for (auto mod : t.in(node, "modifiers"))
        if (t.is(mod, kind))
            return true;
    return false;
}

// Three shapes count: export default with a value, a declaration with both modifiers such as
// export default function App, and a list such as export { App as default }. In the first and last
// shape an export flagged type-only is passed over, as it leaves nothing to draw at run time.
bool default_export(syntax::Tree const& t) {
    for (auto s : t.in(0, "statements")) {
        if (t.is(s, "ExportAssignment") && !(t.node(s).flags & syntax::flag_type_only))
            return true;
        if (has_modifier(t, s, "ExportKeyword") && has_modifier(t, s, "DefaultKeyword"))
            return true;
        if (t.is(s, "ExportDeclaration") && !(t.node(s).flags & syntax::flag_type_only))
            for (auto spec : t.in(t.one(s, "exportClause"), "elements"))
                if (t.value(t.one(spec, "name")) == "default" && !(t.node(spec).flags & syntax::flag_type_only))
                    return true;
    }
    return false;
}

// Whether the file draws AppArea of "zorv/layout" as a JSX element.
bool draws_app_area(syntax::Tree const& t) {
    auto const locals = kit_imports::local_names(t, "AppArea", "zorv/layout", kit_imports::Marked::AlsoTypes);
    if (locals.empty())
        return false;
    // Goes through the flat node list instead of walking the tree, so an element counts at any
    // depth. A dotted tag such as kit.AppArea is no Identifier and doesn't count.
    for (NodeId i = 0; i < t.nodes.size(); ++i)
        if (t.is(i, "JsxSelfClosingElement") || t.is(i, "JsxOpeningElement")) {
            auto tag = t.one(i, "tagName");
            if (t.is(tag, "Identifier") && std::find(locals.begin(), locals.end(), t.value(tag)) != locals.end())
                return true;
        }
    return false;
}

// The size test comes first because the subtraction would wrap around for a text shorter than the
// ending.
bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Works in stages, each needing the one before: a readable tree, no syntax errors, then the app
// rules and imports. A failing stage returns at once, which leaves parsed false and linking empty.
Findings examine(syntax::Frontend& frontend, files::Source const& source, bool layout, std::vector<std::string> const& uses) {
    Findings out;
    if (ends_with(source.path, ".d.ts")) {
        out.problems.push_back(Diagnostic::in_file(source.path, std::string(file_rules_messages::no_d_ts)));
        return out;
    }
    auto tree = frontend.tree(source.text, ends_with(source.path, ".tsx"));
    if (!tree) {
        auto message = tree.error().failure == syntax::Failure::TooDeep
                           ? filled(m::too_deeply_nested, {{"file", source.path}})
                           : "tallowin could not read " + source.path + ": " + tree.error().detail;
        out.problems.push_back(Diagnostic::in_file(source.path, std::move(message)));
        return out;
    }
    auto const& t = **tree;
    // Both lists are gathered before giving up, so parser and binder errors show together;
    // findings that aren't errors are dropped.
    for (auto const* list : {&t.parse, &t.bind})
        for (auto const& finding : *list)
            if (finding.error)
                out.problems.push_back(Diagnostic::at(source.path, source.text, finding.start, file_rules::sentence(finding.message)));
    if (!out.problems.empty())
        return out;
    out.parsed = true;
    out.has_default_export = default_export(t);
    out.places_app_area = draws_app_area(t);
    out.problems = file_rules::problems(t, source, layout, uses);
    out.linking = imports::Linking::of(t);
    for (auto const& imported : out.linking->imported)
        if (auto lacks = imports::names_tallowin_lacks(imported, source.path, layout))
            out.problems.push_back(Diagnostic::at(source.path, source.text, imported.at, std::move(*lacks)));
    return out;
}

}

// Missing text, broken JSON or a wrong shape ends the check with one problem. Once the manifest is
// read, its fields are tested independently, so one call can return several.
std::vector<Diagnostic> manifest_problems(std::optional<std::string> const& text, std::string const& folder) {
    std::vector<Diagnostic> out;
    auto add = [&](std::string message) { out.push_back(Diagnostic::in_file(manifest_file, std::move(message))); };
    if (!text) {
        add(std::string(m::manifest_missing));
        return out;
    }
    auto refused = [&](json::ReadError const& error) {
        auto whole = error.to_string();
        // The place goes into the diagnostic itself, so the tail from " at line " is cut from the
        // wording; without such a tail, find gives npos and substr keeps the whole text.
        auto reason = whole.substr(0, whole.find(" at line "));
        out.push_back(Diagnostic::at(manifest_file, *text, offset_of(*text, error.at),
                                     filled(m::manifest_invalid, {{"reason", reason}})));
    };
    auto value = json::parse(*text);
    if (!value) {
        refused(value.error());
        return out;
    }
    auto read = zorv_core::app::read_manifest(*value);
    if (!read) {
        refused(read.error());
        return out;
    }
    auto const& manifest = *read;
    if (manifest.id != folder)
        add(filled(m::id_not_folder, {{"id", manifest.id}, {"folder", folder}}));
    if (manifest.role == zorv_core::app::AppRole::Layout && folder != zorv_core::app::layout_app)
        add(filled(m::layout_role_elsewhere, {{"folder", folder}}));
    if (zorv_core::white_space::trimmed(manifest.name).empty())
        add(std::string(m::name_empty));
    for (auto const& entry : manifest.uses) {
        // Tested before is_app_id so that the app's own id gets its own message.
        if (entry == folder)
            add(filled(m::uses_itself, {{"entry", entry}}));
        else if (!zorv_core::app::is_app_id(entry))
            add(filled(m::uses_not_an_app, {{"entry", entry}}));
    }
    for (auto const& role : manifest.roles)
        if (auto problem = zorv_core::roles::app_role_problem(role))
            add(filled(m::bad_role, {{"role", role}, {"problem", *problem}}));
    if (!among(m::kit_icons, manifest.icon))
        add(filled(m::bad_icon, {{"icon", manifest.icon}, {"icons", joined(m::kit_icons)}}));
    if (!among(m::app_colors, manifest.color))
        add(filled(m::bad_color, {{"color", manifest.color}, {"colours", joined(m::app_colors)}}));
    return out;
}

// Gathers the problems of the files, the manifest and each source, and returns the schema only
// when that list is empty. An app without a schema.ts can pass, and then gets a default-made
// schema.
zorv_core::Result<zorv_data::schema::Schema, std::vector<Diagnostic>> check(syntax::Frontend& frontend, AppFiles const& files,
                                                                         std::vector<std::string> const& uses) {
    auto manifest = read_manifest(files.manifest);
    bool layout = manifest && manifest->role == zorv_core::app::AppRole::Layout;
    std::vector<Diagnostic> problems = files.problems;
    auto manifest_found = manifest_problems(files.manifest, files.id);
    problems.insert(problems.end(), manifest_found.begin(), manifest_found.end());
    for (auto const& path : files.foreign)
        problems.push_back(Diagnostic::in_file(path, filled(ends_with(path, ".json") ? m::json_file : m::foreign_file, {{"path", path}})));
    zorv_data::schema::Schema schema;
    bool app_tsx = false;
    bool all_examined = true;
    bool area_placed = false;
    std::vector<imports::Linked> linked;
    for (auto const& source : files.sources) {
        auto found = examine(frontend, source, layout, uses);
        // Keeps a pointer into files.sources, which stays valid because files outlives this call
        // and isn't changed by it.
        linked.push_back(imports::Linked{&source, found.linking});
        all_examined = all_examined && found.parsed;
        area_placed = area_placed || found.places_app_area;
        if (source.path == "app.tsx") {
            app_tsx = true;
            // has_default_export is also false for a file that failed to parse, so this message
            // waits until the file has no other problems.
            if (found.problems.empty() && !found.has_default_export)
                problems.push_back(Diagnostic::in_file(source.path, std::string(m::no_default_export)));
        }
        if (source.path == "schema.ts" && found.problems.empty()) {
            auto read = schema::parse_schema(frontend, source.text);
            if (!read) {
                for (auto d : read.error()) {
                    d.file = "schema.ts";
                    problems.push_back(std::move(d));
                }
            } else {
                schema = std::move(*read);
                // A set, so a role named by several rules is reported once. Without a readable
                // manifest, each role named counts as undeclared.
                std::set<std::string> undeclared;
                for (auto const& table : schema.tables)
                    for (auto const& rule : table.access.rules())
                        if (auto const* role = std::get_if<zorv_data::access::Role>(&rule.get()))
                            if (!manifest || std::find(manifest->roles.begin(), manifest->roles.end(), role->name) == manifest->roles.end())
                                undeclared.insert(role->name);
                for (auto const& role : undeclared)
                    problems.push_back(Diagnostic::in_file("schema.ts", filled(m::undeclared_role, {{"role", role}})));
            }
        }
        problems.insert(problems.end(), found.problems.begin(), found.problems.end());
    }
    auto unlinked = imports::unlinked(linked, files.foreign);
    problems.insert(problems.end(), unlinked.begin(), unlinked.end());
    // A missing app.tsx takes precedence over a missing AppArea. The latter is claimed only if
    // every source was parsed, since an unread one might hold it.
    if (!app_tsx)
        problems.push_back(Diagnostic::in_file("app.tsx", std::string(m::app_tsx_missing)));
    else if (layout && all_examined && !area_placed)
        problems.push_back(Diagnostic::in_file("app.tsx", std::string(m::place_app_area)));
    if (!problems.empty())
        return tl::make_unexpected(std::move(problems));
    return schema;
}

}
