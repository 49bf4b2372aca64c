// app_modules: the module loader of one app run (a screen, or one run of functions.ts).
// It resolves what a module imports to a module name, serves the text of every module
// name (built-in, generated, or an app file compiled by the compile service), keeps the
// compiled files with their mappings, and explains afterwards where in the sources the
// reason lies that a module could not load.
//
// Module names: "zorv", "zorv/schema", "zorv/layout", "zorv/jsx-runtime", "zorv:runtime",
// and "v{N}/{file}" for the app's own files and generated modules in load generation N
// (each reload imports a new generation, so the engine sees names it has not loaded).
//
// Used on the thread of its run only.
#pragma once

#include "runtime/app_files.h"
#include "core/app.h"
#include "runtime/compile.h"
#include "runtime/engine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime::compile {
class CompileService;
}

namespace zorv_runtime::app_modules {

struct AppModule {
    std::uint32_t generation = 0;
    std::string file;  // may contain "/"
};
// "v{N}/{file}" with N an unsigned 32-bit decimal (one leading "+" accepted).
std::optional<AppModule> app_module(std::string_view name);
bool is_builtin(std::string_view name);
// The file part of an app module, else the whole name.
std::string display_name(std::string_view name);

// A place in a module or source file, lines and columns from 1.
struct Place {
    std::string module;  // a module name or, for source places, a file relative to the app folder
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    bool operator==(Place const&) const = default;
};

class AppModules final : public Modules {
public:
    static std::shared_ptr<AppModules> screen(std::filesystem::path folder, zorv_core::app::AppManifest const& manifest,
                                              std::shared_ptr<compile::CompileService> compiler);
    static std::shared_ptr<AppModules> offers(std::string app_id, app_files::Files files,
                                              std::shared_ptr<compile::CompileService> compiler);

    zorv_core::Result<std::string, std::string> resolve(std::string_view base, std::string_view name) override;
    zorv_core::Result<std::string, std::string> source(std::string_view name) override;

    // Re-reads app.json: the layout flag and uses follow it. An error text, or nothing.
    std::optional<std::string> follow_manifest();
    // Compiles every source file of the app ahead of its import, so that no compile
    // time falls inside a script call's time budget.
    void prepare();

    std::optional<compile::Links> links(std::string const& module);
    bool provides(std::string const& module, std::string const& name, std::vector<std::string>& visited);
    std::optional<Place> first_unresolved(std::string const& module, std::vector<std::string>& visited,
                                          std::optional<Place>& missing);
    // Where in the sources the reason lies that a module could not be loaded.
    std::optional<Place> unloadable(std::string const& module);
    // A 1-based position in a module's generated code, mapped to its source file.
    std::optional<Place> original(std::string_view module, std::uint32_t line, std::uint32_t column) const;

    std::string const& app_id() const { return m_app_id; }
    std::vector<std::string> const& uses() const { return m_uses; }

private:
    AppModules(app_files::Files files, std::string app_id, std::shared_ptr<compile::CompileService> compiler);

    zorv_core::Result<std::string, std::string> resolve_file(std::string_view base, AppModule const& from,
                                                             std::string_view name);
    zorv_core::Result<std::string, std::string> compiled_source(std::string const& name, std::string const& file);
    std::string caller_source(std::string const& id);

    app_files::Files m_files;
    std::string m_app_id;
    std::vector<std::string> m_uses;
    std::map<std::string, compile::Compiled> m_compiled;  // by whole module name
    std::optional<std::pair<std::string, compile::CompileError>> m_last_failure;
    bool m_functions_run = false;
    bool m_layout = false;
    std::shared_ptr<compile::CompileService> m_compiler;
};

}
