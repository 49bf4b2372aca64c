/*
 * Checks one parsed source file against what an app may do here and returns the diagnostics. Three
 * passes append to one shared list: the component rules, then a walk over the syntax nodes at any
 * depth, then the top-level statements. Of these, imports and exports that name a module go to the
 * module rules, and in functions.ts the rest go to the export rules. The list is therefore in pass
 * order, not sorted by position, and one statement can give several diagnostics.
 */
#include "check/file_rules.h"

#include "check/component_rules.h"
#include "check/file_rules_messages.h"
#include "check/wording.h"

#include <algorithm>

namespace zorv_check::file_rules {

namespace m = file_rules_messages;
using syntax::NodeId;
using syntax::no_node;
using syntax::Tree;
using wording::filled;

namespace {

bool has_modifier(Tree const& t, NodeId node, std::string_view kind) {
    for (auto mod : t.in(node, "modifiers"))
        if (t.is(mod, kind))
            return true;
    return false;
}

bool type_only(Tree const& t, NodeId id) { return id != no_node && (t.node(id).flags & syntax::flag_type_only); }

std::optional<std::string> specifier_problem(std::string const& path, std::string const& spec, bool layout,
                                             std::vector<std::string> const& uses) {
    if (path == "functions.ts") {
        if (spec == "zorv")
            return std::nullopt;
        if (spec.starts_with("apps/"))
            return filled(m::functions_no_apps, {{"spec", spec}});
        return std::string(m::functions_only_zorv);
    }
    if (path == "schema.ts")
        return spec == "zorv/schema" ? std::nullopt : std::optional<std::string>(m::schema_only_schema);
    if (spec == "zorv")
        return std::nullopt;
    if (spec == "zorv/layout")
        return layout ? std::nullopt : std::optional<std::string>(m::layout_module);
    if (spec == "zorv/schema")
        return std::string(m::schema_module);
    if (spec.starts_with("apps/")) {
        auto id = spec.substr(5);
        if (std::find(uses.begin(), uses.end(), id) != uses.end())
            return std::nullopt;
        return filled(m::unused_app, {{"spec", spec}, {"id", id}});
    }
    bool relative = spec == "." || spec == ".." || spec.starts_with("./") || spec.starts_with("../");
    if (!relative)
        return filled(m::not_available, {{"spec", spec}});
    // The import is resolved by names alone, without looking whether the target exists. parts is
    // the folder reached so far, counted from the app's folder. From views/list.tsx, "../schema"
    // starts at [views], ".." empties it and "schema" leaves [schema], which is refused below;
    // "../../x" meets a second ".." with nothing left to pop and is outside the folder.
    std::vector<std::string> parts;
    auto slash = path.rfind('/');
    auto walk = [&](std::string_view text) -> bool {
        std::size_t start = 0;
        while (start <= text.size()) {
            auto end = text.find('/', start);
            if (end == std::string_view::npos)
                end = text.size();
            auto part = text.substr(start, end - start);
            if (part == "..") {
                if (parts.empty())
                    return false;
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.emplace_back(part);
            }
            start = end + 1;
        }
        return true;
    };
    if (slash != std::string::npos)
        walk(std::string_view(path).substr(0, slash));
    if (!walk(spec))
        return filled(m::outside_folder, {{"spec", spec}});
    // Needs exactly one part: schema, schema.ts and any other schema.* at the top match, while
    // parts/schema.ts has two parts and passes.
    if (parts.size() == 1 && (parts[0] == "schema" || parts[0].starts_with("schema.")))
        return std::string(m::schema_import);
    return std::nullopt;
}

}

std::string sentence(std::string text) {
    // The empty test comes first because back() needs a character; an empty text comes back as
    // ".".
    if (text.empty() || (text.back() != '.' && text.back() != '!' && text.back() != '?'))
        text += '.';
    return text;
}

namespace {

// Where the rules below put what they find: a diagnostic at a node's start.
struct Findings {
    // References, not copies: the tree and the source have to outlive the Findings.
    Tree const& t;
    files::Source const& source;
    std::vector<Diagnostic> out;

    void at(NodeId id, std::string message) {
        out.push_back(Diagnostic::at(source.path, source.text, t.node(id).start, std::move(message)));
    }
};

// The rules on one node, wherever it stands: HTML elements, locale and Intl calls, dynamic
// imports, events of apps the file does not use, and declarations of outside code.
void node_problems(Findings& found, NodeId i, bool layout, std::vector<std::string> const& uses) {
    auto const& t = found.t;
    auto kind = t.kind(i);
    if (kind == "JsxOpeningElement" || kind == "JsxSelfClosingElement") {
        auto tag = t.one(i, "tagName");
        // By JSX convention a lower-case first letter means a built-in element, so div is caught
        // and Box is not; a hyphen catches names like My-box too.
        bool lower = t.is(tag, "Identifier") && !t.value(tag).empty() &&
                     (std::islower(static_cast<unsigned char>(t.value(tag)[0])) || t.value(tag).find('-') != std::string_view::npos);
        if (t.is(tag, "JsxNamespacedName") || lower) {
            auto const& n = t.node(tag);
            found.at(i, filled(m::html_element, {{"name", std::string_view(found.source.text).substr(n.start, n.end - n.start)}}));
        }
    } else if (kind == "PropertyAccessExpression") {
        auto name = t.value(t.one(i, "name"));
        if (name == "toLocaleString" || name == "toLocaleDateString" || name == "toLocaleTimeString")
            found.at(t.one(i, "name"), std::string(m::to_locale));
    } else if (kind == "Identifier" && t.value(i) == "Intl" && t.field(i) != "name") {
        // An Intl in a "name" field, as in x.Intl, doesn't reach this: there it names a member or
        // a declaration, not the global.
        found.at(i, std::string(m::intl));
    } else if (kind == "CallExpression") {
        auto callee = t.unwrapped(t.one(i, "expression"));
        if (t.is(callee, "ImportKeyword")) {
            found.at(i, std::string(m::dynamic_import));
        } else if (!layout && t.is(callee, "Identifier") && t.value(callee) == "useEvent") {
            // Only a first argument written as a plain string can be compared with uses; a
            // variable is passed over. A layout skips this, as layout_refused already stops it
            // importing useEvent from "zorv".
            auto args = t.in(i, "arguments");
            if (!args.empty() && t.is(args[0], "StringLiteral") &&
                std::find(uses.begin(), uses.end(), t.value(args[0])) == uses.end())
                found.at(args[0], filled(m::use_event_uses, {{"app", t.value(args[0])}}));
        }
    } else if ((kind == "VariableStatement" || kind == "FunctionDeclaration" || kind == "ClassDeclaration" ||
                kind == "EnumDeclaration" || kind == "ModuleDeclaration") &&
               has_modifier(t, i, "DeclareKeyword")) {
        // This branch comes before the one for modules, so declare module "x" is reported once.
        found.at(i, std::string(m::no_declare));
    } else if (kind == "ModuleDeclaration" && (t.is(t.one(i, "name"), "StringLiteral") || t.value(t.one(i, "name")) == "global")) {
        found.at(i, std::string(m::no_declare));
    }
}

// The rules on a top-level import or export from `spec`: where it may point, apps imported
// by name, and the kit names a layout or functions.ts may not take.
void module_problems(Findings& found, NodeId s, NodeId spec, bool layout, std::vector<std::string> const& uses) {
    auto const& t = found.t;
    bool const functions = found.source.path == "functions.ts";
    auto module = std::string(t.value(spec));
    // No return after a finding: import crm from "apps/crm" can be both missing from uses and not
    // by name, and then gets both messages.
    if (auto problem = specifier_problem(found.source.path, module, layout, uses))
        found.at(spec, *problem);
    if (!t.is(s, "ImportDeclaration"))
        return;
    auto clause = t.one(s, "importClause");
    if (clause == no_node)
        return;
    auto bindings = t.one(clause, "namedBindings");
    if (module.starts_with("apps/") && (t.one(clause, "name") != no_node || t.is(bindings, "NamespaceImport")))
        found.at(s, filled(m::apps_by_name, {{"id", module.substr(5)}, {"spec", module}}));
    // From here only values imported from "zorv" count: import type takes nothing that has to
    // exist when the app runs.
    if (module != "zorv" || type_only(t, clause))
        return;
    for (auto specifier : t.in(bindings, "elements")) {
        if (type_only(t, specifier))
            continue;
        // propertyName is set only for a renamed import: in { send as post } it is send and name
        // is post, so renaming doesn't get a refused name through.
        auto taken = t.one(specifier, "propertyName");
        auto name = t.value(taken == no_node ? t.one(specifier, "name") : taken);
        if (layout)
            for (auto const& [refused, reason] : m::layout_refused)
                if (name == refused)
                    found.at(s, filled(m::layout_lacks, {{"name", name}, {"reason", reason}}));
        // Not an else: in a layout app's functions.ts, send is on the refused list and off the
        // functions list, so it gets both messages.
        if (functions && std::find(m::functions_kit.begin(), m::functions_kit.end(), name) == m::functions_kit.end())
            found.at(s, filled(m::functions_lacks, {{"name", name}}));
    }
}

// functions.ts exports only async functions, by name.
void functions_export_problems(Findings& found, NodeId s) {
    auto const& t = found.t;
    // Default comes first because export default async function also has the export keyword and
    // would otherwise pass as a named async export.
    if (t.is(s, "ExportAssignment") || (has_modifier(t, s, "ExportKeyword") && has_modifier(t, s, "DefaultKeyword")))
        found.at(s, std::string(m::functions_default));
    else if (!has_modifier(t, s, "ExportKeyword"))
        return;
    else if (t.is(s, "VariableStatement"))
        found.at(s, std::string(m::functions_values));
    else if (t.is(s, "ClassDeclaration"))
        found.at(s, std::string(m::functions_class));
    else if (t.is(s, "FunctionDeclaration") && !has_modifier(t, s, "AsyncKeyword")) {
        // A function without async still passes when its return type is written as Promise, as in
        // f(): Promise<number>. Only the written name is compared, so an alias of Promise doesn't
        // count.
        auto type = t.one(s, "type");
        bool promise = t.is(type, "TypeReference") && t.value(t.one(type, "typeName")) == "Promise";
        if (!promise)
            found.at(s, std::string(m::functions_async));
    }
}

}

std::vector<Diagnostic> problems(Tree const& t, files::Source const& source, bool layout, std::vector<std::string> const& uses) {
    Findings found{t, source, {}};
    bool const functions = source.path == "functions.ts";
    for (auto& [offset, message] : component_rules::problems(t, source.text))
        found.out.push_back(Diagnostic::at(source.path, source.text, offset, std::move(message)));
    for (NodeId i = 1; i < t.nodes.size(); ++i)
        node_problems(found, i, layout, uses);
    for (auto s : t.in(0, "statements")) {
        auto spec = t.one(s, "moduleSpecifier");
        if ((t.is(s, "ImportDeclaration") || t.is(s, "ExportDeclaration")) && t.is(spec, "StringLiteral"))
            module_problems(found, s, spec, layout, uses);
        else if (functions)
            functions_export_problems(found, s);
    }
    // out is a member of found, so without the move the vector would be copied.
    return std::move(found.out);
}

}
