/*
 * Runs TypeScript's checker inside a QuickJS engine and turns its answer into RawDiagnostics.
 * `loaded` builds an engine holding TypeScript, a reader for library files and the checker script;
 * `checked` puts one request through it. Both entry points do this on a thread of their own, where
 * the engine is made, used and destroyed. run_checker answers one request, while
 * run_warmed_checker first runs preparatory ones through the same engine and then asks its caller
 * for the real one.
 */
#include "host/typing/engine.h"

#include "core/json/read.h"
#include "host/typing/script.h"
#include "runtime/compile/service.h"
#include "runtime/quickjs/context.h"
#include "runtime/thread.h"

#include <fstream>
#include <memory>
#include <iterator>

namespace zorv_host::typing {

using zorv_core::Error;
namespace json = zorv_core::json;

namespace {

// TypeScript's checker recurses deeply on nested code. It runs on a thread of its own with
// room to spare beyond the engine's stack limit, so that absurd nesting ends at once in the
// engine's "stack overflow" error instead of crashing the worker or running for minutes.
constexpr std::size_t engine_stack = 8 * 1024 * 1024;
// Has to stay above engine_stack: the 8 MiB between them are for native frames, so the engine's
// limit is reached before the thread's stack runs out.
constexpr std::size_t thread_stack = 16 * 1024 * 1024;

// Refuses each import with an error naming the module, so scripts in this engine get nothing
// through the module loader.
class NoModules final : public zorv_runtime::Modules {
public:
    zorv_core::Result<std::string, std::string> resolve(std::string_view, std::string_view name) override {
        return tl::make_unexpected(std::string(name) + " is not available to the type checker");
    }
    zorv_core::Result<std::string, std::string> source(std::string_view name) override {
        return tl::make_unexpected(std::string(name) + " is not available to the type checker");
    }
};

// An empty file gives an empty string, not nullopt, which is why `loaded` tests the bytecode for
// both.
std::optional<std::string> read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// A library file's plain name, as "lib.es2022.d.ts"; nothing else is read.
bool library_name(std::string_view name) {
    // The two tests may share a dot, so "lib.d.ts" passes as well.
    if (!name.starts_with("lib.") || !name.ends_with(".d.ts"))
        return false;
    // With no slash or backslash allowed, the name joined to the library folder stays a file
    // directly in it; "lib.../x.d.ts" fails at the slash.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    });
}

json::Read<RawDiagnostic> read_raw(json::Value const& value) {
    // For a finding given as an array the position decides: index 0 is the category, index 3 the
    // start.
    static constexpr std::string_view order[] = {"category", "message", "file", "start", "line", "character"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct RawDiagnostic", order));
    RawDiagnostic d;
    d.category = ZORV_TRY(fields.required("category", json::read_string));
    d.message = ZORV_TRY(fields.required("message", json::read_string));
    // The one field that may be absent, for findings that belong to no file; without any of the
    // others the read fails.
    d.file = ZORV_TRY(fields.optional("file", json::read_string));
    d.start = ZORV_TRY(fields.required("start", json::read_u32));
    d.line = ZORV_TRY(fields.required("line", json::read_u32));
    d.character = ZORV_TRY(fields.required("character", json::read_u32));
    return d;
}

json::Value request_json(Request const& request) {
    json::Array files;
    for (auto const& source : request.files)
        files.push_back(zorv_check::files::to_json(source));
    return json::Object().add("files", std::move(files));
}

}

TypeScriptFiles TypeScriptFiles::installed() {
    auto bytecode = zorv_runtime::compile::ServiceSettings::default_typescript_bytecode();
    return {bytecode, ZORV_TYPESCRIPT_LIBRARY};
}

namespace {

using Engine = zorv_runtime::quickjs::QuickJs;

// TypeScript and the checker script in a new engine, ready for checks on this thread.
zorv_core::Result<std::unique_ptr<Engine>> loaded(TypeScriptFiles const& typescript) {
    auto bytecode = read_file(typescript.bytecode);
    if (!bytecode || bytecode->empty())
        return tl::make_unexpected(Error::failed("read " + typescript.bytecode.string()));
    auto made = Engine::make(std::make_shared<NoModules>(), engine_stack);
    if (!made)
        return tl::make_unexpected(Error::failed(made.error().message).context("starting the script engine"));
    auto& engine = **made;
    if (auto ran = engine.run_bytecode(*bytecode); !ran)
        return tl::make_unexpected(Error::failed(ran.error().message).context("loading TypeScript"));
    // The callback lives as long as the engine, past the end of this function, so it holds its own
    // copy of the path instead of a reference to `typescript`.
    auto library = typescript.library;
    auto exposed = engine.expose("readLib", [library](std::vector<json::Value> arguments)
                                                -> zorv_core::Result<json::Value, std::string> {
        // No argument, one that is not a string, a refused name and an unreadable file all answer
        // null, so the script sees a missing file and no exception.
        auto const* name = arguments.empty() ? nullptr : arguments[0].string();
        if (!name || !library_name(*name))
            return json::Value(nullptr);
        auto text = read_file(library / *name);
        return text ? json::Value(std::move(*text)) : json::Value(nullptr);
    });
    if (!exposed)
        return tl::make_unexpected(Error::failed(exposed.error().message).context("starting the script engine"));
    // Runs last, when TypeScript and readLib are both in place for it.
    if (auto ran = engine.run_script(type_check_script, "<zorv-type-check>"); !ran)
        return tl::make_unexpected(Error::failed(ran.error().message).context("loading the checker script"));
    return std::move(*made);
}

zorv_core::Result<std::vector<RawDiagnostic>> checked(Engine& engine, Request const& request,
                                                      bool prepare_only = false) {
    auto answer = engine.call_global("zorvTypeCheck", {request_json(request), json::Value(prepare_only)});
    // An exception in the script becomes an error in the form "TypeError: not a function".
    if (!answer)
        return tl::make_unexpected(Error::failed(answer.error().name + ": " + answer.error().message));
    auto raw = json::read_array(*answer, read_raw);
    if (!raw)
        return tl::make_unexpected(Error::failed(raw.error().to_string()).context("reading the type checker's findings"));
    return std::move(*raw);
}

// Runs `work` on a thread with the checker's stack.
template <typename Answer>
Answer on_checker_thread(auto&& work) {
    // Starts as the error that stands if the thread never runs; otherwise `work` overwrites it.
    Answer answer = tl::make_unexpected(Error::failed("its thread did not start"));
    {
        // The inner block is needed: `work` writes `answer` by reference from the other thread,
        // and the join at the block's end makes that write finish before the return reads it.
        auto thread = zorv_runtime::thread::Joined::spawn("zorv-check", thread_stack, [&] { answer = work(); });
        (void)thread;  // joined when it goes, here
    }
    return answer;
}

}

zorv_core::Result<std::vector<RawDiagnostic>> run_checker(Request const& request, TypeScriptFiles const& typescript) {
    using Answer = zorv_core::Result<std::vector<RawDiagnostic>>;
    // The engine is made inside the lambda because QuickJS measures its stack limit from the
    // thread it is created on.
    auto answer = on_checker_thread<Answer>([&]() -> Answer {
        auto engine = ZORV_TRY(loaded(typescript));
        return checked(*engine, request);
    });
    return answer.map_error(zorv_core::with_context("running the type checker"));
}

// `next` and `found` are called on the checker's thread while the caller waits here, and whatever
// they use must allow that.
zorv_core::Result<std::optional<std::vector<RawDiagnostic>>> run_warmed_checker(
    std::vector<Request> const& warm, std::function<std::optional<Request>()> const& next,
    std::function<void(std::vector<RawDiagnostic> const&)> const& found, TypeScriptFiles const& typescript) {
    using Answer = zorv_core::Result<std::optional<std::vector<RawDiagnostic>>>;
    auto answer = on_checker_thread<Answer>([&]() -> Answer {
        auto engine = ZORV_TRY(loaded(typescript));
        // Errors are dropped too: a failed warm-up leaves less prepared but does not stop the real
        // check.
        for (auto const& request : warm)
            (void)checked(*engine, request, true);  // only what it leaves parsed and checked counts
        // Asked for after the warm-up, so the wait for a request is spent with the engine ready.
        // No request ends the run as a success without findings.
        auto request = next();
        if (!request)
            return std::nullopt;
        auto findings = ZORV_TRY(checked(*engine, *request));
        // Called before the engine is destroyed and the thread joined, so the findings go out
        // without waiting for that. When the check fails it is not called, and the error comes
        // back through the return value alone.
        found(findings);
        return findings;
    });
    return answer.map_error(zorv_core::with_context("running the type checker"));
}

}
