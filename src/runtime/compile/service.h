// service: compiles app sources and reads module links and names for every app of the
// program, ahead of the apps' imports. The compiling is done by one long-lived compiler
// process (esbuild_process.h) whose answers esbuild_answer.h turns into modules,
// refusals and names; links are read from the generated code by our own reader. One
// thread ("zorv-compile") holds a script engine that checks each compiled module for
// syntax the engine lacks, and into which TypeScript is loaded for the checker's syntax
// trees (`run`) at the first such question, never for a compile.
//
// Results (the module with its mappings and the names its source exports and imports) are
// kept by path and SHA-256 of the text: in memory, and when a cache folder is given, in
// files there keyed also by the compiler's version and options, so that a space opened a
// second time starts no compiler. Every call may come from any thread and blocks until the
// service answers.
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
    std::filesystem::path compiler = default_compiler();
    std::optional<std::filesystem::path> cache_folder;

    // TypeScript precompiled for the engine: beside an installed program, else the build's.
    static std::filesystem::path default_typescript_bytecode();
    // The compiler beside an installed program, else the build's.
    static std::filesystem::path default_compiler();
};

class CompileService {
public:
    // Starts nothing yet: the compiler process at the first compile no cache answers, the
    // engine's thread at once, TypeScript at the first `run`. A compiler that cannot start
    // is answered by every compile as that file's refusal.
    static std::shared_ptr<CompileService> start(ServiceSettings settings);
    ~CompileService();
    CompileService(CompileService const&) = delete;
    CompileService& operator=(CompileService const&) = delete;

    zorv_core::Result<Compiled, CompileError> compile(std::string const& path, std::string const& source);
    // The links of a generated module; empty lists where nothing could be read.
    Links links(std::string const& code);
    // The names a source exports by name (not the default export, not types).
    std::vector<std::string> exported_names(std::string const& path, std::string const& source);
    // The names a source imports by name from one specifier, then those it re-exports.
    std::vector<std::string> imported_names(std::string const& path, std::string const& source,
                                            std::string const& specifier);

    // Calls a global function in the engine with TypeScript loaded (such as "eval", with
    // which the checker's syntax reader installs itself); JSON in and out.
    zorv_core::Result<zorv_core::json::Value, std::string> run(std::string function,
                                                               std::vector<zorv_core::json::Value> arguments);

    // How many sources were actually compiled (not answered from a cache).
    std::size_t transpiled() const;
    // How many times a compiler process was started.
    std::size_t compiler_starts() const;
    // Whether TypeScript was loaded: only `run` loads it.
    bool typescript_loaded() const;

    // How many services of this whole process have loaded TypeScript, for the start-up's
    // measures: none should have before the first frame.
    static std::size_t typescript_loads_in_process();

    struct State;

private:
    CompileService() = default;
    std::shared_ptr<State> m_state;
};

}
