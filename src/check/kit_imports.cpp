/*
 * Collects the names under which a file can refer to a kit module, by walking its top-level import
 * declarations. local_names filters what of returns, while namespace_names covers the `* as` form,
 * which has no list of elements and so never appears in of.
 */
#include "check/kit_imports.h"

namespace zorv_check::kit_imports {

using syntax::no_node;

std::vector<KitImport> of(syntax::Tree const& t, std::string_view module, Marked marked) {
    // With AlsoTypes this is never true, so one test serves both the whole clause and a single
    // specifier.
    auto const skipped = [&](syntax::NodeId n) { return marked == Marked::ValuesOnly && (t.node(n).flags & syntax::flag_type_only); };
    std::vector<KitImport> out;
    for (auto s : t.in(0, "statements")) {
        if (!t.is(s, "ImportDeclaration") || t.value(t.one(s, "moduleSpecifier")) != module)
            continue;
        auto clause = t.one(s, "importClause");
        if (clause == no_node || skipped(clause))
            continue;
        for (auto spec : t.in(t.one(clause, "namedBindings"), "elements")) {
            if (skipped(spec))
                continue;
            auto property = t.one(spec, "propertyName");
            auto local = t.one(spec, "name");
            // `Page as P` gives {Page, P}; plain `Page` has no propertyName and gives {Page,
            // Page}.
            out.push_back({std::string(t.value(property == no_node ? local : property)), std::string(t.value(local))});
        }
    }
    return out;
}

std::vector<std::string> local_names(syntax::Tree const& t, std::string_view kit, std::string_view module, Marked marked) {
    std::vector<std::string> out;
    for (auto& import : of(t, module, marked))
        if (import.kit == kit)
            out.push_back(std::move(import.local));
    return out;
}

// Takes no Marked: a namespace import marked `type` is listed as well.
std::vector<std::string> namespace_names(syntax::Tree const& t, std::string_view module) {
    std::vector<std::string> out;
    for (auto s : t.in(0, "statements")) {
        if (!t.is(s, "ImportDeclaration") || t.value(t.one(s, "moduleSpecifier")) != module)
            continue;
        auto clause = t.one(s, "importClause");
        if (clause == no_node)
            continue;
        if (auto bindings = t.one(clause, "namedBindings"); t.is(bindings, "NamespaceImport"))
            out.emplace_back(t.value(t.one(bindings, "name")));
    }
    return out;
}

}
