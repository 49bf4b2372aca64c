#include "runtime/compile/service.h"

#include "core/json.h"
#include "core/sha256.h"
#include "runtime/compile/cache_file.h"
#include "runtime/compile/esbuild_answer.h"
#include "runtime/compile/esbuild_process.h"
#include "runtime/compile/module_entries.h"
#include "runtime/compile/worker.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace zorv_runtime::compile {

namespace json = zorv_core::json;
using Outcome = zorv_core::Result<Compiled, CompileError>;

// The compiler's identity in the persistent cache: a change of compiler or of the options
// gives new keys, so no stale result is ever answered.
constexpr std::string_view compiler_identity = "esbuild 0.28.2; es2020 automatic-jsx zorv sourcemap bodies-on-lines; 3";

// One compile's answer, kept by key.
using Entry = CacheRecord;

struct CompileService::State {
    explicit State(ServiceSettings s)
        : settings(std::move(s)), worker(settings.typescript_bytecode), compiler(settings.compiler) {}
    ServiceSettings settings;
    Worker worker;
    esbuild::Process compiler;
    std::mutex mutex;  // guards results and transpiled only
    std::map<std::string, Entry> results;
    std::size_t transpiled = 0;
};

std::filesystem::path ServiceSettings::default_typescript_bytecode() {
    std::filesystem::path const built = ZORV_TYPESCRIPT_BYTECODE;
    std::error_code ec;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = executable.parent_path().parent_path() / "lib" / "tallowin" / built.filename();
        if (std::filesystem::is_regular_file(beside, ec))
            return beside;
    }
    return built;
}
std::filesystem::path ServiceSettings::default_compiler() { return esbuild::Process::installed(); }

std::shared_ptr<CompileService> CompileService::start(ServiceSettings settings) {
    std::shared_ptr<CompileService> service(new CompileService());
    service->m_state = std::make_shared<State>(std::move(settings));
    return service;
}

CompileService::~CompileService() = default;

namespace {

std::string key_of(std::string const& path, std::string const& source) {
    zorv_core::sha256::Hasher hasher;
    hasher.update(compiler_identity);
    hasher.update(std::string_view("\0", 1));
    hasher.update(path);
    hasher.update(std::string_view("\0", 1));
    hasher.update(source);
    return zorv_core::sha256::hex(hasher.finish());
}

// The engine may lack syntax that the compiler left as written (the RegExp d flag):
// such a file is refused now, at its source, rather than when the app imports it.
Outcome checked_by_engine(Worker::SyntaxCheck& check, std::string const& path, Compiled compiled) {
    auto refused = check.refusal();
    if (!refused)
        return compiled;
    auto at = std::find_if(compiled.mappings.begin(), compiled.mappings.end(),
                           [&](Mapping const& m) { return m.generated_line + 1 >= refused->second; });
    std::uint32_t line = at == compiled.mappings.end() ? 1 : at->source_line;
    std::uint32_t column = at == compiled.mappings.end() ? 1 : at->source_column;
    return tl::make_unexpected(CompileError{path, refused->first, line, column});
}

Entry transpile(CompileService::State& state, std::string const& path, std::string const& source) {
    auto answers = state.compiler.transform({module_transform(path, source)});
    if (!answers)
        return Entry{tl::make_unexpected(CompileError{path, fmt::format("tallowin could not compile {}: {}", path, answers.error()), 1, 1}),
                     std::nullopt};
    // The engine reads the module's text while its mappings are made.
    std::optional<Worker::SyntaxCheck> check;
    auto outcome = compiled_of(path, source, (*answers)[0],
                               [&](std::string const& code) { check.emplace(state.worker.start_syntax_check(code)); });
    if (outcome && check)
        outcome = checked_by_engine(*check, path, std::move(*outcome));
    return Entry{std::move(outcome), std::nullopt};
}

bool is_lasting(Outcome const& outcome) {
    // A compiler that failed (did not start, stopped, ran out of time) says nothing about
    // the file: it is compiled again when next asked.
    return outcome.has_value() || outcome.error().message.rfind("tallowin could not compile", 0) != 0;
}

// The answer for one source: from memory, the cache folder, or the compiler.
Entry entry_of(CompileService::State& state, std::string const& path, std::string const& source) {
    auto key = key_of(path, source);
    {
        std::scoped_lock lock(state.mutex);
        if (auto found = state.results.find(key); found != state.results.end())
            return found->second;
    }
    std::optional<Entry> entry;
    if (state.settings.cache_folder)
        entry = read_cache_file(*state.settings.cache_folder, key, path);
    bool lasting = true;
    if (!entry) {
        entry = transpile(state, path, source);
        lasting = is_lasting(entry->outcome);
        if (state.settings.cache_folder && lasting)
            write_cache_file(*state.settings.cache_folder, key, *entry);
        std::scoped_lock lock(state.mutex);
        ++state.transpiled;
    }
    std::scoped_lock lock(state.mutex);
    if (lasting)
        state.results.insert_or_assign(key, *entry);
    return *entry;
}

}

Outcome CompileService::compile(std::string const& path, std::string const& source) {
    if (!source_type_of(path))
        return tl::make_unexpected(CompileError{path, std::string(unsupported_extension), 1, 1});
    return entry_of(*m_state, path, source).outcome;
}

zorv_core::Result<json::Value, std::string> CompileService::run(std::string function,
                                                                std::vector<json::Value> arguments) {
    return m_state->worker.call(std::move(function), std::move(arguments));
}

bool CompileService::typescript_loaded() const { return m_state->worker.loaded(); }

std::size_t CompileService::typescript_loads_in_process() { return Worker::loads_in_process(); }

std::size_t CompileService::transpiled() const {
    std::scoped_lock lock(m_state->mutex);
    return m_state->transpiled;
}

std::size_t CompileService::compiler_starts() const { return m_state->compiler.starts(); }

Links CompileService::links(std::string const& code) { return links_of_code(code); }

namespace {

// The names of a source, read by a transform of their own at the first question and then
// kept with its compile's answer; none when the source cannot be read.
SourceNames names_for(CompileService::State& state, std::string const& path, std::string const& source) {
    auto entry = entry_of(state, path, source);
    if (entry.names)
        return *entry.names;
    auto answers = state.compiler.transform({names_transform(path, source)});
    if (!answers)
        return {};
    entry.names = names_of((*answers)[0]).value_or(SourceNames{});
    auto key = key_of(path, source);
    if (state.settings.cache_folder && is_lasting(entry.outcome))
        write_cache_file(*state.settings.cache_folder, key, entry);
    std::scoped_lock lock(state.mutex);
    if (is_lasting(entry.outcome))
        state.results.insert_or_assign(key, entry);
    return *entry.names;
}

}

std::vector<std::string> CompileService::exported_names(std::string const& path, std::string const& source) {
    if (!source_type_of(path))
        return {};
    return names_for(*m_state, path, source).exported;
}

std::vector<std::string> CompileService::imported_names(std::string const& path, std::string const& source,
                                                        std::string const& specifier) {
    if (!source_type_of(path))
        return {};
    for (auto& imported : names_for(*m_state, path, source).imported)
        if (imported.specifier == specifier)
            return std::move(imported.names);
    return {};
}

}
