#include "runtime/compile/service.h"

#include "core/json.h"
#include "core/sha256.h"
#include "runtime/compile/cache_file.h"
#include "runtime/compile/worker.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace zorv_runtime::compile {

namespace json = zorv_core::json;
using Outcome = zorv_core::Result<Compiled, CompileError>;

// The compiler's identity in the persistent cache: a change of TypeScript or of the
// options gives new keys, so no stale result is ever answered.
constexpr std::string_view compiler_identity = "typescript 5.9.3; esnext es2020 react-jsx zorv sourcemap bodies-on-lines; 2";

// One compile's answer, kept by key.
using Entry = CacheRecord;

struct CompileService::State {
    explicit State(ServiceSettings s) : settings(std::move(s)), worker(settings.typescript_bytecode) {}
    ServiceSettings settings;
    Worker worker;
    std::mutex mutex;  // guards results, links and transpiled only
    std::map<std::string, Entry> results;
    std::map<std::string, Links> links;  // by a key of the generated code
    std::size_t transpiled = 0;
};

std::filesystem::path ServiceSettings::default_typescript_bytecode() { return ZORV_TYPESCRIPT_BYTECODE; }

std::shared_ptr<CompileService> CompileService::start(ServiceSettings settings) {
    std::shared_ptr<CompileService> service(new CompileService());
    service->m_state = std::make_shared<State>(std::move(settings));
    return service;
}

CompileService::~CompileService() = default;

namespace {

// Parsed JSON gives non-negative integers as u64 and others as i64.
std::int64_t integer_of(json::Value const* value) {
    if (!value)
        return 0;
    if (auto const* u = std::get_if<std::uint64_t>(&value->data))
        return static_cast<std::int64_t>(*u);
    if (auto const* i = std::get_if<std::int64_t>(&value->data))
        return *i;
    return 0;
}

std::string key_of(std::string const& path, std::string const& source) {
    zorv_core::sha256::Hasher hasher;
    hasher.update(compiler_identity);
    hasher.update(std::string_view("\0", 1));
    hasher.update(path);
    hasher.update(std::string_view("\0", 1));
    hasher.update(source);
    return zorv_core::sha256::hex(hasher.finish());
}

std::vector<std::string> strings_of(json::Value const* value) {
    std::vector<std::string> out;
    if (auto const* list = value ? value->array() : nullptr)
        for (auto const& item : *list)
            if (auto const* text = item.string())
                out.push_back(*text);
    return out;
}

std::int64_t offset_of(json::Object const& object) { return std::max<std::int64_t>(0, integer_of(object.find("offset"))); }

std::string text_of(json::Object const& object, std::string_view key) {
    auto const* value = object.find(key);
    return value && value->string() ? *value->string() : std::string();
}

// Links from the compiler's answer, its UTF-16 offsets turned into positions in the code.
Links links_of(std::string const& code, json::Object const& object) {
    Links links;
    auto at = [&](json::Object const& o) {
        auto p = position_at(code, byte_offset_of_utf16(code, static_cast<std::size_t>(offset_of(o))));
        return Position{p.line, p.column};
    };
    // The smallest offset of each specifier, ordered by offset and then by specifier.
    std::map<std::string, std::int64_t> first;
    if (auto const* requested = object.find("requested"); requested && requested->array())
        for (auto const& item : *requested->array())
            if (auto const* o = item.object()) {
                auto [place, fresh] = first.emplace(text_of(*o, "specifier"), offset_of(*o));
                if (!fresh && offset_of(*o) < place->second)
                    place->second = offset_of(*o);
            }
    std::vector<std::pair<std::int64_t, std::string>> ordered;
    for (auto const& [specifier, offset] : first)
        ordered.emplace_back(offset, specifier);
    std::sort(ordered.begin(), ordered.end());
    for (auto const& [offset, specifier] : ordered) {
        auto p = position_at(code, byte_offset_of_utf16(code, static_cast<std::size_t>(offset)));
        links.requested.push_back(Requested{specifier, Position{p.line, p.column}});
    }
    if (auto const* imported = object.find("imported"); imported && imported->array())
        for (auto const& item : *imported->array())
            if (auto const* o = item.object())
                links.imported.push_back(Imported{text_of(*o, "specifier"), text_of(*o, "name"), at(*o)});
    links.exported = strings_of(object.find("exported"));
    links.reexported_wholesale = strings_of(object.find("wholesale"));
    return links;
}

CompileError refusal(std::string const& path, std::string const& source, json::Value const& error) {
    auto const* object = error.object();
    std::string message;
    std::size_t offset = 0;
    if (object) {
        if (auto const* m = object->find("message"); m && m->string())
            message = *m->string();
        offset = static_cast<std::size_t>(std::max<std::int64_t>(0, integer_of(object->find("offset"))));
    }
    auto at = position_at(source, byte_offset_of_utf16(source, offset));
    return CompileError{path, diagnostic_message(message, {}), at.line, at.column};
}

SourceNames names_of(json::Object const& answer) {
    SourceNames names{strings_of(answer.find("exported")), {}};
    if (auto const* imported = answer.find("imported"); imported && imported->array())
        for (auto const& item : *imported->array())
            if (auto const* o = item.object())
                names.imported.push_back(SourceNames::Imported{text_of(*o, "specifier"), strings_of(o->find("names"))});
    return names;
}

Outcome transpiled_module(Worker& worker, std::string const& path, std::string const& source, json::Object const* object) {
    if (auto const* error = object ? object->find("error") : nullptr)
        return tl::make_unexpected(refusal(path, source, *error));
    auto const* code = object ? object->find("code") : nullptr;
    auto const* mappings = object ? object->find("mappings") : nullptr;
    auto decoded = mappings && mappings->string() ? decode_mappings(*mappings->string()) : std::nullopt;
    if (!code || !code->string() || !decoded)
        return tl::make_unexpected(
            CompileError{path, fmt::format("tallowin could not compile {}: the compiler gave no code", path), 1, 1});
    Compiled compiled{*code->string(), std::move(*decoded)};
    // The engine may lack syntax that the compiler left as written (the RegExp d flag):
    // such a file is refused now, at its source, rather than when the app imports it.
    if (auto refused = worker.syntax_error_of(compiled.code)) {
        auto at = std::find_if(compiled.mappings.begin(), compiled.mappings.end(),
                               [&](Mapping const& m) { return m.generated_line + 1 >= refused->second; });
        std::uint32_t line = at == compiled.mappings.end() ? 1 : at->source_line;
        std::uint32_t column = at == compiled.mappings.end() ? 1 : at->source_column;
        return tl::make_unexpected(CompileError{path, refused->first, line, column});
    }
    return compiled;
}

Entry transpile(Worker& worker, std::string const& path, std::string const& source) {
    auto extension = std::string(extension_of(path));
    auto answer = worker.call("zorvTranspile", {path, source, extension});
    if (!answer)
        return Entry{tl::make_unexpected(
                         CompileError{path, fmt::format("tallowin could not compile {}: {}", path, answer.error()), 1, 1}),
                     std::nullopt};
    auto const* object = answer->object();
    auto outcome = transpiled_module(worker, path, source, object);
    return Entry{std::move(outcome), object ? std::optional(names_of(*object)) : std::nullopt};
}

// The answer for one source: from memory, the cache folder, or TypeScript.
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
    if (!entry) {
        entry = transpile(state.worker, path, source);
        auto const& outcome = entry->outcome;
        bool lasting = outcome.has_value() || outcome.error().message.rfind("tallowin could not compile", 0) != 0;
        if (state.settings.cache_folder && lasting)
            write_cache_file(*state.settings.cache_folder, key, *entry);
        std::scoped_lock lock(state.mutex);
        ++state.transpiled;
    }
    std::scoped_lock lock(state.mutex);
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

std::size_t CompileService::transpiled() const {
    std::scoped_lock lock(m_state->mutex);
    return m_state->transpiled;
}

Links CompileService::links(std::string const& code) {
    auto& state = *m_state;
    auto key = key_of("", code);
    {
        std::scoped_lock lock(state.mutex);
        if (auto found = state.links.find(key); found != state.links.end())
            return found->second;
    }
    std::optional<Links> links;
    if (state.settings.cache_folder)
        links = read_links_file(*state.settings.cache_folder, key);
    if (!links) {
        auto answer = state.worker.call("zorvLinks", {code});
        if (!answer || !answer->object())
            return {};
        links = links_of(code, *answer->object());
        if (state.settings.cache_folder)
            write_links_file(*state.settings.cache_folder, key, *links);
    }
    std::scoped_lock lock(state.mutex);
    state.links.insert_or_assign(key, *links);
    return *links;
}

std::vector<std::string> CompileService::exported_names(std::string const& path, std::string const& source) {
    if (!source_type_of(path))
        return {};
    if (auto names = entry_of(*m_state, path, source).names)
        return std::move(names->exported);
    auto answer = m_state->worker.call("zorvExportedNames", {path, source, std::string(extension_of(path))});
    return answer ? strings_of(&*answer) : std::vector<std::string>{};
}

std::vector<std::string> CompileService::imported_names(std::string const& path, std::string const& source,
                                                        std::string const& specifier) {
    if (!source_type_of(path))
        return {};
    if (auto names = entry_of(*m_state, path, source).names) {
        for (auto& imported : names->imported)
            if (imported.specifier == specifier)
                return std::move(imported.names);
        return {};
    }
    auto answer =
        m_state->worker.call("zorvImportedNames", {path, source, std::string(extension_of(path)), specifier});
    return answer ? strings_of(&*answer) : std::vector<std::string>{};
}

}
