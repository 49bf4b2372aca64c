// service: one thread ("zorv-compile") holding a QuickJS engine with TypeScript,
// loaded at the first question from bytecode that the build precompiled. It compiles
// app sources and reads module links and names for every app of the program, ahead of
// the apps' imports, so that no app waits for TypeScript inside its own time budget.
//
// Results (the module with its mappings, the names its source exports and imports, and
// the links of generated modules once asked) are kept by path and SHA-256 of the text:
// in memory, and when a cache folder is given, in files there keyed also by the
// compiler's version and options, so that a space opened a second time compiles nothing
// and loads no TypeScript. Every call may
// come from any thread and blocks until the service answers.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "runtime/compile.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime::compile {

struct ServiceSettings {
    std::filesystem::path typescript_bytecode = default_typescript_bytecode();
    std::optional<std::filesystem::path> cache_folder;

    static std::filesystem::path default_typescript_bytecode();
};

class CompileService {
public:
    // Starts the thread, which loads TypeScript at its first question; a load failure is
    // answered by every compile as that file's refusal.
    static std::shared_ptr<CompileService> start(ServiceSettings settings);
    ~CompileService();
    CompileService(CompileService const&) = delete;
    CompileService& operator=(CompileService const&) = delete;

    zorv_core::Result<Compiled, CompileError> compile(std::string const& path, std::string const& source);
    // The links of a generated module; empty lists where the parser read nothing.
    Links links(std::string const& code);
    // The names a source exports by name (not the default export, not types).
    std::vector<std::string> exported_names(std::string const& path, std::string const& source);
    // The names a source imports by name from one specifier, then those it re-exports.
    std::vector<std::string> imported_names(std::string const& path, std::string const& source,
                                            std::string const& specifier);

    // Calls a function of the compiler script on the service's thread (such as
    // "zorvParse", which parses a source into a syntax tree); JSON in and out.
    zorv_core::Result<zorv_core::json::Value, std::string> run(std::string function,
                                                               std::vector<zorv_core::json::Value> arguments);

    // How many sources were actually transpiled (not answered from a cache).
    std::size_t transpiled() const;
    // Whether TypeScript was loaded: it is, at the first question no cache answers.
    bool typescript_loaded() const;

    struct State;

private:
    CompileService() = default;
    std::shared_ptr<State> m_state;
};

}
