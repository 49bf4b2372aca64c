/*
 * Loads modules in two steps: resolve() turns an import into a full module name or a refusal text,
 * and source() later returns the text for such a name. The load generation travels inside the
 * name, so whatever a module of generation 4 imports from the app is named in generation 4 too.
 * App files are compiled when their source is asked for, and the result or the latest compile
 * error is kept for explaining a failed load. Whether the run is a screen or a functions run
 * decides what functions.ts and "apps/..." imports mean.
 */
#include "runtime/app_modules.h"
#include "runtime/manifest_text.h"

#include "core/utf8.h"
#include "runtime/compile/service.h"
#include "runtime/decimal.h"
#include "runtime/module_texts.h"

#include <fmt/format.h>

#include <algorithm>

namespace zorv_runtime::app_modules {

using zorv_core::Result;
using tl::make_unexpected;

namespace {


Result<std::string, std::string> refuse(std::string text) { return make_unexpected(std::move(text)); }

std::string app_name(std::uint32_t generation, std::string_view file) { return fmt::format("v{}/{}", generation, file); }

}

// Splits at the first slash, so "v12/lib/a.ts" gives generation 12 and file "lib/a.ts". A slash
// before index 2 leaves no room for a number, which rules out "v/a.ts".
std::optional<AppModule> app_module(std::string_view name) {
    auto slash = name.find('/');
    if (slash == std::string_view::npos || slash < 2 || name[0] != 'v')
        return std::nullopt;
    auto generation = decimal::read_u32(name.substr(1, slash - 1));
    if (!generation)
        return std::nullopt;
    return AppModule{*generation, std::string(name.substr(slash + 1))};
}

bool is_builtin(std::string_view name) {
    return name == "zorv" || name == "zorv/schema" || name == "zorv/layout" || name == "zorv:runtime" ||
           name == "zorv/jsx-runtime";
}

std::string display_name(std::string_view name) {
    if (auto module = app_module(name))
        return module->file;
    return std::string(name);
}

AppModules::AppModules(app_files::Files files, std::string app_id, std::shared_ptr<compile::CompileService> compiler)
    : m_files(std::move(files)), m_app_id(std::move(app_id)), m_compiler(std::move(compiler)) {}

// Leaves m_functions_run false, so the app's own functions.ts is replaced by a generated caller
// module when a file imports it.
std::shared_ptr<AppModules> AppModules::screen(std::filesystem::path folder, zorv_core::app::AppManifest const& manifest,
                                               std::shared_ptr<compile::CompileService> compiler) {
    std::shared_ptr<AppModules> modules(
        new AppModules(app_files::Files{std::move(folder)}, manifest.id, std::move(compiler)));
    modules->m_uses = manifest.uses;
    modules->m_layout = manifest.role == zorv_core::app::AppRole::Layout;
    return modules;
}

// Leaves m_uses empty and m_layout false: a functions run may import neither other apps nor
// "zorv/layout" unless follow_manifest() sets the layout flag.
std::shared_ptr<AppModules> AppModules::offers(std::string app_id, app_files::Files files,
                                               std::shared_ptr<compile::CompileService> compiler) {
    std::shared_ptr<AppModules> modules(new AppModules(std::move(files), std::move(app_id), std::move(compiler)));
    modules->m_functions_run = true;
    return modules;
}

std::optional<std::string> AppModules::follow_manifest() {
    auto text = m_files.read("app.json");
    if (!text)
        return text.error();
    auto manifest = parse_manifest_text(*text);
    if (!manifest)
        return "app.json is not a valid app manifest: " + manifest.error();
    // Both fields change only after the read and the parse succeeded, so a broken app.json leaves
    // the previous values in force.
    m_layout = manifest->role == zorv_core::app::AppRole::Layout;
    m_uses = manifest->uses;
    return std::nullopt;
}

// The order of the checks matters: built-in names and "apps/..." are dealt with first, because
// resolve_file() refuses whatever does not start with "./" or "../".
Result<std::string, std::string> AppModules::resolve(std::string_view base, std::string_view name) {
    auto importer = display_name(base);
    if (name == "zorv/jsx-runtime" || name == "zorv/schema" || name == "zorv")
        return std::string(name);
    if (name == "zorv/layout") {
        if (m_layout)
            return std::string(name);
        return refuse(fmt::format("{} imports \"zorv/layout\", which only the space's layout can use", importer));
    }
    auto from = app_module(base);
    // With no importing module there is nothing to resolve against, so a name that already carries
    // its generation passes through unchanged.
    if (base.empty() && app_module(name))
        return std::string(name);
    if (name.size() >= 5 && name.starts_with("apps/")) {
        auto id = name.substr(5);
        if (!from)
            return refuse(fmt::format("{} imports \"{}\", which does not exist", base, name));
        if (m_functions_run)
            return refuse(fmt::format("{} imports \"{}\": a function in functions.ts calls no other app", importer, name));
        // The app's own id needs no entry in "uses".
        if (id != m_app_id && std::find(m_uses.begin(), m_uses.end(), id) == m_uses.end())
            return refuse(fmt::format("{} imports \"{}\", but app.json doesn't name \"{}\" in \"uses\"", importer, name, id));
        // Keeps the importer's generation: "apps/notes" imported from "v4/app.tsx" becomes
        // "v4/@apps/notes", so a reload gets a newly generated caller module.
        return app_name(from->generation, fmt::format("@apps/{}", id));
    }
    if (name == "zorv:runtime") {
        // The importer is compared by display name, so the generated modules match in whatever
        // generation they were loaded.
        if (importer == "@entry" || importer == "@offers" || importer.starts_with("@apps/") || base.empty() ||
            is_builtin(base))
            return std::string(name);
        return refuse(fmt::format("{} imports \"zorv:runtime\", which is private to tallowin", importer));
    }
    if (!from)
        return refuse(fmt::format("{} imports \"{}\", which does not exist", base, name));
    return resolve_file(base, *from, name);
}

namespace {

// The importing file's folder joined with a relative name, normalised; nothing when it
// leaves the app folder.
std::optional<std::string> joined(std::string_view file, std::string_view name) {
    std::vector<std::string> parts;
    auto folder_end = file.find_last_of('/');
    std::string combined = folder_end == std::string_view::npos ? std::string(name)
                                                                  : std::string(file.substr(0, folder_end)) + "/" + std::string(name);
    std::size_t at = 0;
    // Runs up to and including the end, so an empty last part is seen and skipped. From "ui/a.tsx"
    // the name "../lib/./b" is combined to "ui/../lib/./b" and comes out as "lib/b".
    while (at <= combined.size()) {
        auto next = combined.find('/', at);
        if (next == std::string::npos)
            next = combined.size();
        std::string part = combined.substr(at, next - at);
        at = next + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // Nothing is left to step out of, so this ".." would climb above the app folder, as
            // "../x" does from "a.ts".
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
            continue;
        }
        if (!zorv_core::utf8::is_valid(part))
            return std::nullopt;
        parts.push_back(std::move(part));
    }
    std::string out;
    for (auto const& part : parts)
        out += (out.empty() ? "" : "/") + part;
    return out;
}

}

// Tries the exact path first, if it has a script extension, then the path with an extension added,
// then an index file in a folder of that name. For "./list" from "ui/app.tsx" that is ui/list.tsx,
// .ts, .jsx, .js, then ui/list/index.tsx and so on; the first that is a file wins.
Result<std::string, std::string> AppModules::resolve_file(std::string_view base, AppModule const& from,
                                                          std::string_view name) {
    auto importer = display_name(base);
    if (!name.starts_with("./") && !name.starts_with("../"))
        return refuse(fmt::format(
            "{} imports \"{}\": only files in the app folder (\"./name\") and \"zorv\" can be imported", importer, name));
    auto path = joined(from.file, name);
    if (!path)
        return refuse(fmt::format("{} imports \"{}\", which is outside the app folder", importer, name));
    std::optional<std::string> found;
    auto extension = compile::extension_of(*path);
    if ((extension == "ts" || extension == "js" || extension == "tsx" || extension == "jsx") && m_files.is_file(*path))
        found = *path;
    std::vector<std::string> candidates;
    // An empty path means the app folder itself, where only the index files make sense; adding an
    // extension would look for a file named ".tsx".
    if (!path->empty())
        for (char const* ext : {".tsx", ".ts", ".jsx", ".js"})
            candidates.push_back(*path + ext);
    std::string prefix = path->empty() ? "" : *path + "/";
    for (char const* index : {"index.tsx", "index.ts", "index.jsx", "index.js"})
        candidates.push_back(prefix + index);
    for (auto const& candidate : candidates) {
        if (found)
            break;
        if (m_files.is_file(candidate))
            found = candidate;
    }
    if (!found)
        return refuse(fmt::format("{} imports \"{}\", but the app folder has no such file", importer, name));
    // A screen does not load the app's own functions.ts as code but gets the caller module for its
    // own id. This holds for the file at the top of the app folder, not for one such as
    // "lib/functions.ts".
    if (*found == "functions.ts" && !m_functions_run)
        return app_name(from.generation, "@apps/" + m_app_id);
    return app_name(from.generation, *found);
}

Result<std::string, std::string> AppModules::source(std::string_view name_view) {
    std::string name(name_view);
    if (name == "zorv")
        return module_texts::kit_module();
    if (name == "zorv/schema")
        return std::string(module_texts::schema_module());
    // When the app is not the layout, this name falls through to the refusal below, since it is no
    // app module either.
    if (name == "zorv/layout" && m_layout)
        return module_texts::layout_module();
    if (name == "zorv:runtime")
        return std::string(module_texts::runtime_module());
    if (name == "zorv/jsx-runtime")
        return std::string(module_texts::jsx_runtime_module());
    auto module = app_module(name);
    if (!module)
        return refuse(fmt::format("{} is not a module of this app", name));
    if (module->file == "@offers")
        return std::string(module_texts::offers_module());
    if (module->file == "@entry")
        return std::string(module_texts::entry_module());
    if (module->file.starts_with("@apps/"))
        return caller_source(module->file.substr(6));
    return compiled_source(name, module->file);
}

Result<std::string, std::string> AppModules::compiled_source(std::string const& name, std::string const& file) {
    auto text = ZORV_TRY(m_files.read(file));
    auto compiled = m_compiler->compile(file, text);
    if (!compiled) {
        // Replaces any earlier failure and stays after later successes, so unloadable() compares
        // generations before using it. A file that could not be read has already returned above
        // and is not recorded.
        m_last_failure.emplace(name, compiled.error());
        return refuse(compiled.error().message);
    }
    // Copied out before the result is moved into the map, which keeps code and mappings under the
    // full name, one entry per generation.
    auto code = compiled->code;
    m_compiled.insert_or_assign(name, std::move(*compiled));
    return code;
}

// A module's exports are fixed when it loads, so the caller module has to be generated with the
// names that importers ask for. They are gathered from the app's own sources; the other app's
// files are not read here.
std::string AppModules::caller_source(std::string const& id) {
    std::vector<std::string> names;
    auto specifier = "apps/" + id;
    for (auto const& [path, text] : m_files.sources()) {
        auto imported = m_compiler->imported_names(path, text, specifier);
        names.insert(names.end(), imported.begin(), imported.end());
    }
    // The app's own files also reach this module through "./functions", while the search above was
    // given "apps/{id}", so the names functions.ts exports are added. If it can't be read, the
    // names found so far are used.
    if (id == m_app_id) {
        if (auto functions = m_files.read("functions.ts")) {
            auto exported = m_compiler->exported_names("functions.ts", *functions);
            names.insert(names.end(), exported.begin(), exported.end());
        }
    }
    // unique() removes only neighbouring duplicates, so the sort must come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return module_texts::caller_module(id, names);
}

// Touches neither m_compiled nor m_last_failure, so a broken file that nothing imports is not
// taken for the reason of a failed load.
void AppModules::prepare() {
    for (auto const& [path, text] : m_files.sources())
        if (compile::source_type_of(path))
            (void)m_compiler->compile(path, text);  // a warm-up: an import compiles again and reports
}

}
