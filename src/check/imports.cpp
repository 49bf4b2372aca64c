/*
 * Reads from a syntax tree which modules and names a file needs when it runs and which names it
 * gives, then checks that both sides match across the app. Linking::of walks the top-level
 * statements and fills a Linking; unlinked takes those results for the whole list of sources,
 * turns each relative specifier into a file with resolve, and asks provides whether that file
 * exports the name. The pointer in a Found leads into that list, so it holds only while the list
 * is unchanged. names_tallowin_lacks stands apart and compares a name with the kit's own export
 * list.
 */
#include "check/imports.h"

#include "check/imports_messages.h"
#include "check/wording.h"
#include "core/kit.h"

#include <algorithm>

namespace zorv_check::imports {

namespace m = imports_messages;
using syntax::NodeId;
using syntax::no_node;
using syntax::Tree;
using wording::filled;

namespace {

bool type_only(Tree const& t, NodeId id) { return id != no_node && (t.node(id).flags & syntax::flag_type_only); }

bool has_modifier(Tree const& t, NodeId node, std::string_view kind) {
    for (auto mod : t.in(node, "modifiers"))
        if (t.is(mod, kind))
            return true;
    return false;
}

// Whether an identifier stands where a type is written.
bool in_type_position(Tree const& t, NodeId id) {
    // Climbs from the identifier towards the root, node 0, until a field or a kind marks a type.
    // For Row in `let rows: Array<Row>` the climb meets the field typeArguments and answers true.
    for (auto at = id; at != no_node && at != 0; at = t.node(at).parent) {
        auto field = t.field(at);
        if (field == "type" || field == "typeArguments" || field == "typeParameters" || field == "constraint")
            return true;
        auto kind = t.kind(at);
        // Names inside an import declaration end here too, so an import is never taken for a use
        // of the name it brings in.
        if (kind == "InterfaceDeclaration" || kind == "TypeAliasDeclaration" || kind == "ImportDeclaration")
            return true;
        if (kind == "ExportDeclaration" && type_only(t, at))
            return true;
    }
    return false;
}

// Whether an identifier names something being declared or a member, rather than using a name.
bool is_declared_name(Tree const& t, NodeId id) {
    auto field = t.field(id);
    auto parent = t.node(id).parent;
    auto parent_kind = parent == no_node ? std::string_view() : t.kind(parent);
    // `{ list }` names a property and also reads the variable, so it is a use. This must come
    // before the last test, which would take its field `name` for a declaration.
    if (parent_kind == "ShorthandPropertyAssignment")
        return false;
    // In `export { a as b }` the identifier a is read and b is only a new name; in `export { a }`
    // the one identifier is read. Under a `type` mark neither is.
    if (parent_kind == "ExportSpecifier")
        return type_only(t, parent) || (field == "name" && t.one(parent, "propertyName") != no_node);
    return field == "name" || field == "propertyName" || field == "label" || parent_kind == "QualifiedName";
}

std::string module_of(Tree const& t, NodeId statement) { return std::string(t.value(t.one(statement, "moduleSpecifier"))); }

// The names the top-level scope declares only as types.
bool only_a_type(Tree const& t, std::string_view name) {
    // Two flags, because one name may be declared both ways, as `interface Row` beside `const
    // Row`, and then it exists at run time. A name that is not declared at all is not held to be
    // only a type.
    bool type = false, value = false;
    for (auto s : t.in(0, "statements")) {
        auto declared = t.one(s, "name");
        if (t.is(declared, "Identifier") && t.value(declared) == name) {
            if (t.is(s, "InterfaceDeclaration") || t.is(s, "TypeAliasDeclaration"))
                type = true;
            else
                value = true;
        }
        if (t.is(s, "VariableStatement"))
            for (auto d : t.in(t.one(s, "declarationList"), "declarations"))
                if (t.value(t.one(d, "name")) == name)
                    value = true;
        if (t.is(s, "ImportDeclaration"))
            value = value || std::string_view(t.value(t.one(t.one(s, "importClause"), "name"))) == name;
    }
    // Import specifiers lie deeper than the statements, so they are looked for among all nodes.
    for (NodeId i = 0; i < t.nodes.size(); ++i)
        if ((t.is(i, "ImportSpecifier") || t.is(i, "NamespaceImport")) && t.value(t.one(i, "name")) == name)
            value = true;
    return type && !value;
}

}

// Goes by spelling, not by scope: reading an inner variable of the same name also makes this true.
bool read_as_a_value(Tree const& t, std::string_view name) {
    for (NodeId i = 1; i < t.nodes.size(); ++i)
        if (t.is(i, "Identifier") && t.value(i) == name && !is_declared_name(t, i) && !in_type_position(t, i))
            return true;
    return false;
}

namespace {

// The offset is part of the comparison, so one name imported at two places is kept twice and can
// be reported at both.
void add_imported(Linking& out, Imported i) {
    if (std::find(out.imported.begin(), out.imported.end(), i) == out.imported.end())
        out.imported.push_back(std::move(i));
}

// An import: the module is requested when the import has no clause or reads one of its
// names as a value; each value name it reads is imported.
void link_import(Linking& out, Tree const& t, NodeId s) {
    auto spec = t.one(s, "moduleSpecifier");
    auto clause = t.one(s, "importClause");
    auto module = module_of(t, s);
    // `import "./setup"` has no names to weigh; it is there to run the module, so the module is
    // always requested.
    if (clause == no_node) {
        out.requested.push_back({module, t.node(spec).start});
        return;
    }
    if (type_only(t, clause))
        return;
    // TypeScript erases an import whose names serve only as types, so the module is requested only
    // once some name has set this.
    bool counts = false;
    if (auto name = t.one(clause, "name"); name != no_node && read_as_a_value(t, t.value(name))) {
        counts = true;
        add_imported(out, {module, "default", t.node(name).start});
    }
    auto bindings = t.one(clause, "namedBindings");
    // A namespace import asks for the module alone; the members read through it are not recorded.
    if (t.is(bindings, "NamespaceImport"))
        counts = counts || read_as_a_value(t, t.value(t.one(bindings, "name")));
    for (auto specifier : t.in(bindings, "elements")) {
        // Uses are looked up by the local name, but the other file has to export the original one:
        // `import { List as L }` is tested with L and recorded as List.
        auto local = t.one(specifier, "name");
        if (type_only(t, specifier) || !read_as_a_value(t, t.value(local)))
            continue;
        counts = true;
        auto taken = t.one(specifier, "propertyName");
        if (taken == no_node)
            taken = local;
        add_imported(out, {module, std::string(t.value(taken)), t.node(taken).start});
    }
    if (counts)
        out.requested.push_back({module, t.node(spec).start});
}

// An export clause, of local names or from another module.
void link_export_clause(Linking& out, Tree const& t, NodeId s) {
    if (type_only(t, s))
        return;
    auto spec = t.one(s, "moduleSpecifier");
    auto clause = t.one(s, "exportClause");
    bool from = spec != no_node;
    auto module = from ? module_of(t, s) : std::string();
    // The names that `export *` passes on can't be known from this tree. The module goes into
    // star, and provides follows it when a name is asked for.
    if (clause == no_node) {  // export * from
        if (from) {
            out.requested.push_back({module, t.node(spec).start});
            out.star.push_back(module);
        }
        return;
    }
    if (t.is(clause, "NamespaceExport")) {
        out.exports.emplace_back(t.value(t.one(clause, "name")));
        if (from)
            out.requested.push_back({module, t.node(spec).start});
        return;
    }
    bool counts = false;
    for (auto specifier : t.in(clause, "elements")) {
        if (type_only(t, specifier))
            continue;
        auto name = t.one(specifier, "name");
        auto local = t.one(specifier, "propertyName");
        if (local == no_node)
            local = name;
        // `export { a as b } from "./c"` needs a from the other module and gives b. This tree
        // can't tell whether a is a type there, so only a `type` mark leaves it out.
        if (from) {
            counts = true;
            add_imported(out, {module, std::string(t.value(local)), t.node(local).start});
            out.exports.emplace_back(t.value(name));
        } else if (!only_a_type(t, t.value(local))) {
            out.exports.emplace_back(t.value(name));
        }
    }
    if (from && counts)
        out.requested.push_back({module, t.node(spec).start});
}

// A declaration marked `export`: the value names it gives.
void link_exported_declaration(Linking& out, Tree const& t, NodeId s) {
    // Tested before the default modifier, so `export default interface Row {}` gives no value
    // named default.
    if (t.is(s, "InterfaceDeclaration") || t.is(s, "TypeAliasDeclaration"))
        return;
    // `export default function List()` can be imported as default but not as List, so its own name
    // is not added.
    if (has_modifier(t, s, "DefaultKeyword")) {
        out.exports.emplace_back("default");
    } else if (t.is(s, "VariableStatement")) {
        for (auto d : t.in(t.one(s, "declarationList"), "declarations"))
            if (auto name = t.one(d, "name"); t.is(name, "Identifier"))
                out.exports.emplace_back(t.value(name));
    } else if (auto name = t.one(s, "name"); t.is(name, "Identifier")) {
        out.exports.emplace_back(t.value(name));
    }
}

}

Linking Linking::of(Tree const& t) {
    Linking out;
    // `export default` before an expression is an ExportAssignment; before a function or a class
    // it is a pair of modifiers, which the last branch hands on.
    for (auto s : t.in(0, "statements")) {
        if (t.is(s, "ImportDeclaration"))
            link_import(out, t, s);
        else if (t.is(s, "ExportDeclaration"))
            link_export_clause(out, t, s);
        else if (t.is(s, "ExportAssignment"))
            out.exports.emplace_back("default");
        else if (has_modifier(t, s, "ExportKeyword"))
            link_exported_declaration(out, t, s);
    }
    return out;
}

namespace {
bool relative(std::string_view s) { return s == "." || s == ".." || s.starts_with("./") || s.starts_with("../"); }
}

// Walks the specifier from the importing file's folder. From "pages/list.tsx", "../util" starts
// with [pages], drops it at "..", and ends as "util", which is then tried as util.tsx, util.ts and
// so on to util/index.js.
Resolved resolve(std::string_view from, std::string_view specifier, std::vector<Linked> const& sources) {
    std::vector<std::string> parts;
    auto last = from.rfind('/');
    auto folders = last == std::string_view::npos ? std::string_view() : from.substr(0, last);
    // The `<=` also delivers an empty last piece. Both uses drop empty pieces, so "a//b" reads as
    // "a/b".
    auto split = [](std::string_view text, auto&& each) {
        std::size_t start = 0;
        while (start <= text.size()) {
            auto end = text.find('/', start);
            if (end == std::string_view::npos)
                end = text.size();
            each(text.substr(start, end - start));
            start = end + 1;
        }
    };
    split(folders, [&](std::string_view part) { if (!part.empty()) parts.emplace_back(part); });
    bool outside = false;
    split(specifier, [&](std::string_view part) {
        if (part.empty() || part == ".")
            return;
        if (part == "..") {
            // Once a path has climbed above the app folder it stays Outside, even if its later
            // pieces would lead back in.
            if (parts.empty())
                outside = true;
            else
                parts.pop_back();
            return;
        }
        parts.emplace_back(part);
    });
    if (outside)
        return Outside{};
    std::string path;
    for (auto const& p : parts)
        path += (path.empty() ? "" : "/") + p;
    std::vector<std::string> candidates;
    auto name = parts.empty() ? std::string() : parts.back();
    auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        auto extension = name.substr(dot + 1);
        // A path that already has a source ending is tried as written before any ending is added.
        // One such as "./logo.png" is tried only with endings added.
        if (extension == "ts" || extension == "tsx" || extension == "js" || extension == "jsx")
            candidates.push_back(path);
    }
    for (auto ending : {".tsx", ".ts", ".jsx", ".js", "/index.tsx", "/index.ts", "/index.jsx", "/index.js"})
        candidates.push_back(path + ending);
    // The candidates form the outer loop, so the order of endings decides between list.tsx and
    // list.ts, not the order of the sources.
    for (auto const& candidate : candidates)
        for (auto const& linked : sources)
            if (linked.source->path == candidate)
                return Found{&linked};
    return Missing{path};
}

bool provides(Linked const& target, std::string_view name, std::vector<Linked> const& sources,
              std::vector<std::string>& visited) {
    auto const& linking = *target.linking;
    if (std::find(linking.exports.begin(), linking.exports.end(), name) != linking.exports.end())
        return true;
    // `export *` does not pass on a default export, so the stars are not searched for it.
    if (name == "default")
        return false;
    // Two files may `export *` from each other; a file already asked answers no, which ends the
    // recursion.
    if (std::find(visited.begin(), visited.end(), target.source->path) != visited.end())
        return false;
    visited.push_back(target.source->path);
    for (auto const& star : linking.star) {
        if (auto kit = zorv_core::kit::exported_by(star)) {
            if (std::find(kit->begin(), kit->end(), name) != kit->end())
                return true;
            continue;
        }
        auto resolved = resolve(target.source->path, star, sources);
        if (auto const* found = std::get_if<Found>(&resolved)) {
            // A file that did not parse has no known exports, so it is taken to provide the name
            // rather than causing a second complaint.
            if (!found->file->linking || provides(*found->file, name, sources, visited))
                return true;
        }
    }
    return false;
}

std::vector<Diagnostic> unlinked(std::vector<Linked> const& sources, std::vector<std::string> const& foreign) {
    std::vector<Diagnostic> out;
    for (auto const& linked : sources) {
        if (!linked.linking || linked.source->path == "schema.ts")
            continue;
        auto const& source = *linked.source;
        for (auto const& requested : linked.linking->requested) {
            if (!relative(requested.specifier))
                continue;
            auto resolved = resolve(source.path, requested.specifier, sources);
            // The path in Missing has its dots resolved and no ending added, so
            // "./img/../logo.png" is compared with the foreign files as "logo.png".
            if (auto const* missing = std::get_if<Missing>(&resolved);
                missing && std::find(foreign.begin(), foreign.end(), missing->path) == foreign.end())
                out.push_back(Diagnostic::at(source.path, source.text, requested.at, filled(m::no_file, {{"spec", requested.specifier}})));
        }
        for (auto const& imported : linked.linking->imported) {
            if (!relative(imported.module))
                continue;
            auto resolved = resolve(source.path, imported.module, sources);
            auto const* found = std::get_if<Found>(&resolved);
            // Names are checked only against a file that was found and parsed. A relative module
            // with no file has already been dealt with by the loop above.
            if (!found || !found->file->linking || found->file->source->path == "schema.ts")
                continue;
            // Fresh for each name: files visited for one name would otherwise be passed over for
            // the next.
            std::vector<std::string> visited;
            if (provides(*found->file, imported.name, sources, visited))
                continue;
            auto const& exports = found->file->linking->exports;
            std::string hint;
            // Lists what the file exports itself, not what comes through its stars. With no
            // exports the hint stays empty and leaves no trace in the message.
            if (!exports.empty()) {
                hint = std::string(m::hint);
                for (std::size_t i = 0; i < exports.size(); ++i)
                    hint += (i ? ", " : "") + exports[i];
            }
            auto const& file = found->file->source->path;
            auto message = imported.name == "default"
                               ? filled(m::no_default, {{"file", file}, {"hint", hint}})
                               : filled(m::no_export, {{"file", file}, {"name", imported.name}, {"hint", hint}});
            out.push_back(Diagnostic::at(source.path, source.text, imported.at, std::move(message)));
        }
    }
    return out;
}

std::optional<std::string> names_tallowin_lacks(Imported const& imported, std::string_view file, bool layout_app) {
    // "zorv" is checked in each file but functions.ts, while "zorv/layout" is checked only for the
    // layout app.
    bool checked = (imported.module == "zorv" && file != "functions.ts") || (imported.module == "zorv/layout" && layout_app);
    if (!checked)
        return std::nullopt;
    auto names = zorv_core::kit::exported_by(imported.module);
    // An empty list ends here too, which the `(*names)[0]` below relies on.
    if (!names || names->empty() || std::find(names->begin(), names->end(), imported.name) != names->end())
        return std::nullopt;
    if (imported.name == "default")
        return filled(m::kit_no_default, {{"module", imported.module}, {"first", (*names)[0]}});
    std::string all;
    for (auto n : *names)
        all += (all.empty() ? "" : ", ") + std::string(n);
    return filled(m::kit_lacks, {{"module", imported.module}, {"name", imported.name}, {"names", all}});
}

}
