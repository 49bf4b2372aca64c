// The loader's explanations after a failed load: links, exports, the first import that
// cannot be satisfied, and positions mapped back to the sources.
#include "runtime/app_modules.h"

#include "runtime/compile/service.h"
#include "runtime/module_texts.h"

#include <algorithm>
#include <tuple>

namespace zorv_runtime::app_modules {

// Reads the links from generated code, so their positions count in that code and need original()
// to become source positions. Gives nothing for built-ins, caller modules and files that were not
// compiled.
std::optional<compile::Links> AppModules::links(std::string const& module) {
    auto app = app_module(module);
    if (!app)
        return std::nullopt;
    if (app->file == "@entry")
        return m_compiler->links(std::string(module_texts::entry_module()));
    if (app->file == "@offers")
        return m_compiler->links(std::string(module_texts::offers_module()));
    auto found = m_compiled.find(module);
    if (found == m_compiled.end())
        return std::nullopt;
    return m_compiler->links(found->second.code);
}

// Looks among the module's own exports, then through its star re-exports. The visited list ends
// cycles of files that re-export each other, and holds for one name only.
bool AppModules::provides(std::string const& module, std::string const& name, std::vector<std::string>& visited) {
    if (module == "zorv" || module == "zorv/layout") {
        auto names = module_texts::exported_by(module);
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    auto links = this->links(module);
    if (!links)
        return true;  // not compiled here (schema, caller modules): assumed to provide it
    if (std::find(links->exported.begin(), links->exported.end(), name) != links->exported.end())
        return true;
    if (name == "default")
        return false;  // a star re-export never passes a default export
    if (std::find(visited.begin(), visited.end(), module) != visited.end())
        return false;
    visited.push_back(module);
    for (auto const& specifier : links->reexported_wholesale) {
        auto resolved = resolve(module, specifier);
        // A star re-export that can't be resolved is passed over here; first_unresolved() reports
        // those.
        if (resolved && provides(*resolved, name, visited))
            return true;
    }
    return false;
}

// Walks the imports depth first. An import that can't be resolved is returned at once, while the
// first name that a module lacks goes into `missing` and the walk continues, because an
// unresolvable import found later takes precedence.
std::optional<Place> AppModules::first_unresolved(std::string const& module, std::vector<std::string>& visited,
                                                  std::optional<Place>& missing) {
    visited.push_back(module);
    auto links = this->links(module);
    if (!links)
        return std::nullopt;
    std::map<std::string, std::string> resolved_by_specifier;
    for (auto const& requested : links->requested) {
        auto resolved = resolve(module, requested.specifier);
        if (!resolved)
            return Place{module, requested.at.line, requested.at.column};
        if (std::find(visited.begin(), visited.end(), *resolved) == visited.end())
            if (auto found = first_unresolved(*resolved, visited, missing))
                return found;
        resolved_by_specifier.emplace(requested.specifier, *resolved);
    }
    // A module further down has already reported a missing name, and the first one is kept.
    if (missing)
        return std::nullopt;
    for (auto const& imported : links->imported) {
        auto target = resolved_by_specifier.find(imported.specifier);
        if (target == resolved_by_specifier.end())
            continue;
        // Each name needs its own list: a module searched for one name must be searched again for
        // the next.
        std::vector<std::string> fresh;
        if (!provides(target->second, imported.name, fresh)) {
            missing = Place{module, imported.at.line, imported.at.column};
            break;
        }
    }
    return std::nullopt;
}

// Looks for the reason in the order compile error, unresolvable import, missing name. A compile
// error already holds a source position; the other two are found in generated code and must be
// mapped.
std::optional<Place> AppModules::unloadable(std::string const& module) {
    auto app = app_module(module);
    if (!app)
        return std::nullopt;
    if (m_last_failure) {
        auto failed = app_module(m_last_failure->first);
        // The failure may be from an earlier load: one recorded for v3 says nothing about v4.
        if (failed && failed->generation == app->generation) {
            auto const& error = m_last_failure->second;
            return Place{error.file, error.line, error.column};
        }
    }
    std::vector<std::string> visited;
    std::optional<Place> missing;
    if (auto found = first_unresolved(module, visited, missing))
        return original(found->module, found->line, found->column);
    if (missing)
        return original(missing->module, missing->line, missing->column);
    return std::nullopt;
}

std::optional<Place> AppModules::original(std::string_view module, std::uint32_t line, std::uint32_t column) const {
    auto app = app_module(module);
    if (!app || app->file == "@entry" || line < 1 || column < 1)
        return std::nullopt;
    auto found = m_compiled.find(std::string(module));
    if (found == m_compiled.end())
        return std::nullopt;
    auto const& mappings = found->second.mappings;
    std::uint32_t want_line = line - 1, want_column = column - 1;
    // The first mapping after the position.
    auto after = std::upper_bound(mappings.begin(), mappings.end(), std::tie(want_line, want_column),
                                  [](auto const& want, compile::Mapping const& m) {
                                      return want < std::tie(m.generated_line, m.generated_column);
                                  });
    compile::Mapping const* pick = nullptr;
    // Prefers the last mapping at or before the position on its line, then the first one after it
    // on that line, then the last one from an earlier line. Nothing is picked if all mappings
    // start on later lines or there are none.
    if (after != mappings.begin() && std::prev(after)->generated_line == want_line)
        pick = &*std::prev(after);
    else if (after != mappings.end() && after->generated_line == want_line)
        pick = &*after;
    else if (after != mappings.begin())
        pick = &*std::prev(after);
    if (!pick)
        return std::nullopt;
    return Place{app->file, pick->source_line, pick->source_column};
}

}
