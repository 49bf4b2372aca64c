/*
 * Runs JavaScript for the app on one QuickJS runtime and one main context, passing arguments and
 * results across as JSON. Setup evaluates the shims, keeps a small import function and the Error
 * constructor, and installs the component tree; after that, host functions can be exposed and
 * modules imported. A call looks up the module's namespace and then the export, both cached,
 * invokes it and drains the job queue before reading the result. Static callbacks find the engine
 * object through opaque pointers set on the runtime and the context.
 */
#include "runtime/quickjs/context.h"

#include "runtime/quickjs.h"
#include "runtime/quickjs/allocator.h"
#include "runtime/quickjs/values.h"
#include "runtime/scripts_text.h"

#include <cstring>
#include <utility>

namespace zorv_runtime::quickjs {

namespace json = zorv_core::json;
using zorv_core::Result;
using tl::make_unexpected;

namespace {

// Imports through the engine's own dynamic import, so that module loading, evaluation
// and its errors follow the engine's rules; the returned cell is settled by the jobs.
constexpr std::string_view importer_script =
    "(name) => { const cell = { done: 0 };"
    " import(name).then(v => { cell.done = 1; cell.value = v; }, e => { cell.done = 2; cell.error = e; });"
    " return cell; }";
// The file name of the importer script; imports made from it have an empty base.
constexpr char const* importer_name = "<zorv-import>";

// Gives null for a context whose opaque pointer has not been set. The scratch context of
// module_syntax_error carries the pointer as well as the main one.
QuickJs* engine_of(JSContext* ctx) { return static_cast<QuickJs*>(JS_GetContextOpaque(ctx)); }

}

// Null while the context has no engine attached, and also while make is still running the shims,
// because the tree is created after them.
Tree* tree_of(JSContext* ctx) {
    auto* engine = engine_of(ctx);
    return engine ? engine->tree() : nullptr;
}

// The object owns the runtime from here on, so an early return in make frees it through the
// destructor.
QuickJs::QuickJs(std::shared_ptr<Modules> modules, JSRuntime* runtime)
    : m_modules(std::move(modules)), m_runtime(runtime) {}

Result<std::unique_ptr<QuickJs>, ScriptError> QuickJs::make(std::shared_ptr<Modules> modules, std::size_t stack_size) {
    JSRuntime* runtime = JS_NewRuntime2(&allocator(), nullptr);
    if (!runtime)
        return make_unexpected(ScriptError::engine("could not create the script runtime"));
    std::unique_ptr<QuickJs> engine(new QuickJs(std::move(modules), runtime));
    JS_SetMaxStackSize(runtime, stack_size);
    // These hooks keep the engine's raw address. It stays good when the unique_ptr is moved to the
    // caller, since the object itself does not move.
    JS_SetModuleLoaderFunc(runtime, &QuickJs::normalize, &QuickJs::load, engine.get());
    JS_SetHostPromiseRejectionTracker(runtime, &QuickJs::track_rejection, engine.get());
    JS_SetInterruptHandler(runtime, &QuickJs::interrupt, engine.get());
    engine->m_context = JS_NewContext(runtime);
    if (!engine->m_context)
        return make_unexpected(ScriptError::engine("could not create the script context"));
    // call_host and tree_of reach the engine through this pointer, so it is set before the first
    // script runs.
    JS_SetContextOpaque(engine->m_context, engine.get());
    ZORV_TRY(engine->run_script(scripts::shims, "<zorv-shims>"));
    JSContext* ctx = engine->m_context;
    engine->m_importer = JS_Eval(ctx, importer_script.data(), importer_script.size(), importer_name, JS_EVAL_TYPE_GLOBAL);
    if (JS_IsException(engine->m_importer))
        return make_unexpected(caught(ctx));
    JSValue global = JS_GetGlobalObject(ctx);
    // Read once the shims have run and kept for call_host, so a script that later replaces the
    // global Error does not change what a failed host function throws.
    engine->m_error_constructor = JS_GetPropertyStr(ctx, global, "Error");
    JS_FreeValue(ctx, global);
    engine->m_tree = std::make_unique<Tree>(ctx);
    if (!engine->m_tree->install())
        return make_unexpected(caught(ctx));
    return engine;
}

// QuickJS needs the values held here released before their context, and the context freed before
// the runtime. The tree was built on the context, so it goes before it too. If make failed before
// a context existed, no value was stored and only the runtime is left to free; if it failed later,
// members it had not reached are still undefined, and freeing those does nothing.
QuickJs::~QuickJs() {
    if (m_context) {
        for (auto& [name, value] : m_namespaces)
            JS_FreeValue(m_context, value);
        for (auto& [module, exports] : m_functions)
            for (auto& [name, value] : exports)
                JS_FreeValue(m_context, value);
        JS_FreeValue(m_context, m_importer);
        JS_FreeValue(m_context, m_error_constructor);
        m_tree.reset();
        JS_FreeContext(m_context);
    }
    JS_FreeRuntime(m_runtime);
}

// Puts a native function under the global __zorv_host object, which is created on first use. The
// native function carries just an index into m_host_functions: the third one exposed gets 2, and
// call_host receives that 2 as magic. Entries are not removed, so an index stays valid for the
// engine's life; exposing a name again points the property at a new entry.
Result<void, ScriptError> QuickJs::expose(std::string const& name, HostFunction function) {
    JSContext* ctx = m_context;
    JSValue global = JS_GetGlobalObject(ctx);
    JSValue host = JS_GetPropertyStr(ctx, global, "__zorv_host");
    if (JS_IsUndefined(host)) {
        host = JS_NewObject(ctx);
        // Setting a property consumes the reference passed in, hence the duplicate: one for the
        // global object, one for the use of host below.
        if (JS_IsException(host) || JS_SetPropertyStr(ctx, global, "__zorv_host", JS_DupValue(ctx, host)) < 0) {
            JS_FreeValue(ctx, global);
            JS_FreeValue(ctx, JS_GetException(ctx));
            return make_unexpected(ScriptError::engine("could not create the host object"));
        }
    }
    JS_FreeValue(ctx, global);
    m_host_functions.push_back(std::move(function));
    int index = static_cast<int>(m_host_functions.size() - 1);
    JSValue native = JS_NewCFunctionData(ctx, &QuickJs::call_host, 0, index, 0, nullptr);
    // native is consumed here even when setting the property fails, so no path frees it
    // afterwards.
    bool ok = !JS_IsException(native) && JS_SetPropertyStr(ctx, host, name.c_str(), native) >= 0;
    JS_FreeValue(ctx, host);
    if (!ok) {
        JS_FreeValue(ctx, JS_GetException(ctx));
        return make_unexpected(ScriptError::engine("could not create the host function " + name));
    }
    return {};
}

// Runs inside the script's own call to an exposed function. Arguments that cannot become JSON end
// the call with the exception to_json left pending. A failure reported by the host function is
// thrown as an Error with the host's text as its message, so the script can catch it.
JSValue QuickJs::call_host(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv, int magic, JSValue*) {
    QuickJs* self = engine_of(ctx);
    std::vector<json::Value> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        auto value = to_json(ctx, argv[i]);
        if (!value)
            return JS_EXCEPTION;
        arguments.push_back(std::move(*value));
    }
    // Copied so that a host function that exposes another cannot invalidate it mid-call.
    HostFunction function = self->m_host_functions[static_cast<std::size_t>(magic)];
    auto result = function(std::move(arguments));
    if (result)
        return from_json(ctx, *result);
    JSValue message = JS_NewStringLen(ctx, result.error().data(), result.error().size());
    JSValue error = JS_CallConstructor(ctx, self->m_error_constructor, 1, &message);
    JS_FreeValue(ctx, message);
    if (JS_IsException(error))
        return JS_EXCEPTION;
    return JS_Throw(ctx, error);
}

Result<void, ScriptError> QuickJs::import(std::string const& module) {
    m_rejection.reset();
    (void)ZORV_TRY(namespace_of(module));  // only that it loaded: the namespace is not kept
    return {};
}

// Returns the module's namespace, importing it on the first request; later requests come from the
// cache and do not evaluate the module again. The cache owns the reference, so callers must not
// free what they get. The import settles through promise callbacks, which is why the jobs have to
// run before the cell is read.
Result<JSValue, ScriptError> QuickJs::namespace_of(std::string const& module) {
    if (auto found = m_namespaces.find(module); found != m_namespaces.end())
        return found->second;
    JSContext* ctx = m_context;
    JSValue name = JS_NewStringLen(ctx, module.data(), module.size());
    JSValue cell = JS_Call(ctx, m_importer, JS_UNDEFINED, 1, &name);
    JS_FreeValue(ctx, name);
    if (JS_IsException(cell))
        return make_unexpected(caught(ctx));
    if (auto failed = run_jobs()) {
        JS_FreeValue(ctx, cell);
        return make_unexpected(std::move(*failed));
    }
    JSValue done = JS_GetPropertyStr(ctx, cell, "done");
    // done is 0 while the import is pending, 1 when it succeeded and 2 when it failed. If it is
    // still 0 after the jobs ran, the cell has no error property, so settled is undefined and the
    // last return reports an unfinished import.
    int state = JS_VALUE_GET_TAG(done) == JS_TAG_INT ? JS_VALUE_GET_INT(done) : 0;
    JSValue settled = JS_GetPropertyStr(ctx, cell, state == 1 ? "value" : "error");
    JS_FreeValue(ctx, cell);
    if (state == 1) {
        m_namespaces.emplace(module, settled);
        return settled;
    }
    if (state == 2) {
        ScriptError error = describe(ctx, settled);
        JS_FreeValue(ctx, settled);
        return make_unexpected(std::move(error));
    }
    JS_FreeValue(ctx, settled);
    return make_unexpected(ScriptError::engine("the import of " + module + " did not finish"));
}

// The function is borrowed from m_functions, like the namespace above. The exports reference stays
// good across the import because a std::map does not move its entries.
Result<JSValue, ScriptError> QuickJs::function_of(std::string const& module, std::string const& name) {
    auto& exports = m_functions[module];
    if (auto found = exports.find(name); found != exports.end())
        return found->second;
    JSValue ns = ZORV_TRY(namespace_of(module));
    JSValue function = JS_GetPropertyStr(m_context, ns, name.c_str());
    if (JS_IsException(function))
        return make_unexpected(caught(m_context));
    if (!JS_IsFunction(m_context, function)) {
        JS_FreeValue(m_context, function);
        return make_unexpected(ScriptError::engine(module + " exports no function " + name));
    }
    exports.emplace(name, function);
    return function;
}

Result<json::Value, ScriptError> QuickJs::call(std::string const& module, std::string const& name,
                                               std::vector<json::Value> const& arguments) {
    JSValue function = ZORV_TRY(function_of(module, name));
    return invoke(function, arguments);
}

// Looks the function up afresh on each call, so a script may replace it between calls. A name that
// holds no function surfaces as the TypeError thrown by JS_Call.
Result<json::Value, ScriptError> QuickJs::call_global(char const* name, std::vector<json::Value> const& arguments) {
    JSValue global = JS_GetGlobalObject(m_context);
    JSValue function = JS_GetPropertyStr(m_context, global, name);
    JS_FreeValue(m_context, global);
    auto result = invoke(function, arguments);
    JS_FreeValue(m_context, function);
    return result;
}

// The common path of call and call_global: clear the old rejection, convert the arguments, call,
// run the jobs, then look for a rejection before converting the result. The function stays the
// caller's to free; the argument values are freed here on success and on failure.
Result<json::Value, ScriptError> QuickJs::invoke(JSValueConst function, std::vector<json::Value> const& arguments) {
    JSContext* ctx = m_context;
    m_rejection.reset();
    std::vector<JSValue> values;
    values.reserve(arguments.size());
    auto free_values = [&] {
        for (JSValue v : values)
            JS_FreeValue(ctx, v);
    };
    for (auto const& argument : arguments) {
        JSValue value = from_json(ctx, argument);
        if (JS_IsException(value)) {
            free_values();
            return make_unexpected(caught(ctx));
        }
        values.push_back(value);
    }
    JSValue returned = JS_Call(ctx, function, JS_UNDEFINED, static_cast<int>(values.size()), values.data());
    free_values();
    if (JS_IsException(returned))
        return make_unexpected(caught(ctx));
    if (auto failed = run_jobs()) {
        JS_FreeValue(ctx, returned);
        return make_unexpected(std::move(*failed));
    }
    // Checked after the jobs, since a promise rejected during the call may still get its handler
    // in one of them. A rejection left over fails the whole call, even though the function itself
    // returned normally.
    if (m_rejection) {
        JS_FreeValue(ctx, returned);
        ScriptError rejection = std::move(*m_rejection);
        m_rejection.reset();
        return make_unexpected(std::move(rejection));
    }
    // Converted after the jobs have run, so changes they made to a returned object are included.
    auto result = to_json(ctx, returned);
    JS_FreeValue(ctx, returned);
    if (!result)
        return make_unexpected(caught(ctx));
    return std::move(*result);
}

// Runs promise jobs until the queue is empty, including those that jobs add along the way. The
// first job that throws ends the loop with its error; the jobs behind it stay queued for the next
// run.
std::optional<ScriptError> QuickJs::run_jobs() {
    for (;;) {
        JSContext* job_context = nullptr;
        int ran = JS_ExecutePendingJob(m_runtime, &job_context);
        if (ran == 0)
            return std::nullopt;
        if (ran < 0)
            return caught(job_context ? job_context : m_context);
    }
}

void QuickJs::set_memory_limit(std::size_t bytes) { JS_SetMemoryLimit(m_runtime, bytes); }

void QuickJs::set_interrupt_handler(InterruptHandler handler) { m_interrupt = std::move(handler); }

// The engine walks its live objects to work this out, so the cost grows with the heap.
std::size_t QuickJs::memory_used() const {
    JSMemoryUsage usage;
    JS_ComputeMemoryUsage(m_runtime, &usage);
    return static_cast<std::size_t>(usage.memory_used_size);
}

namespace {

// While a text is only checked, every import names an empty module: the engine loads
// what a module imports as soon as it has parsed it, and the check must not depend on it.
char* any_name(JSContext* ctx, char const*, char const* name, void*) {
    std::size_t length = std::strlen(name);
    // The engine frees the returned name itself, so it must be a copy made with its own allocator.
    char* out = static_cast<char*>(js_malloc(ctx, length + 1));
    if (out)
        std::memcpy(out, name, length + 1);
    return out;
}

// The module declares no exports. That is enough because a compile-only evaluation does not link,
// so names imported from it are not looked up.
JSModuleDef* empty_module(JSContext* ctx, char const* name, void*) {
    return JS_NewCModule(ctx, name, [](JSContext*, JSModuleDef*) { return 0; });
}

}

std::optional<std::pair<std::string, std::uint32_t>> QuickJs::module_syntax_error(std::string const& code, char const* name) {
    JSContext* scratch = JS_NewContext(m_runtime);
    if (!scratch)
        return std::pair<std::string, std::uint32_t>("could not create a script context", 1);
    JS_SetContextOpaque(scratch, this);
    // The loader belongs to the runtime, not to a context, so the stubs replace the real one for
    // the main context too. It must be put back before any return below, or later imports would
    // get empty modules.
    JS_SetModuleLoaderFunc(m_runtime, &any_name, &empty_module, nullptr);
    std::optional<std::pair<std::string, std::uint32_t>> error;
    JSValue compiled = JS_Eval(scratch, code.c_str(), code.size(), name, JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
    if (JS_IsException(compiled)) {
        JSValue thrown = JS_GetException(scratch);
        ScriptError described = describe(scratch, thrown);
        JSValue line = JS_GetPropertyStr(scratch, thrown, "lineNumber");
        std::int32_t number = 1;
        if (JS_ToInt32(scratch, &number, line) < 0 || number < 1)
            number = 1;
        JS_FreeValue(scratch, line);
        JS_FreeValue(scratch, thrown);
        error.emplace(described.message, static_cast<std::uint32_t>(number));
    } else {
        JS_FreeValue(scratch, compiled);
    }
    JS_FreeContext(scratch);
    JS_SetModuleLoaderFunc(m_runtime, &QuickJs::normalize, &QuickJs::load, this);
    return error;
}

Result<void, ScriptError> QuickJs::run_script(std::string_view text, char const* file) {
    // JS_Eval wants a terminating zero after the text.
    std::string source(text);
    JSValue result = JS_Eval(m_context, source.c_str(), source.size(), file, JS_EVAL_TYPE_GLOBAL);
    if (JS_IsException(result))
        return make_unexpected(caught(m_context));
    JS_FreeValue(m_context, result);
    return {};
}

// Reading only rebuilds the compiled function; the evaluation below runs it.
Result<void, ScriptError> QuickJs::run_bytecode(std::string_view bytes) {
    JSValue function = JS_ReadObject(m_context, reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(),
                                     JS_READ_OBJ_BYTECODE);
    if (JS_IsException(function))
        return make_unexpected(caught(m_context));
    // JS_EvalFunction takes over the reference to function, so it is not freed here.
    JSValue result = JS_EvalFunction(m_context, function);
    if (JS_IsException(result))
        return make_unexpected(caught(m_context));
    JS_FreeValue(m_context, result);
    return {};
}

// Turns the name written in an import into the module's full name, which the engine then uses to
// find a loaded module or passes to load. A name that cannot be resolved makes the import fail
// with a ReferenceError carrying the resolver's text.
char* QuickJs::normalize(JSContext* ctx, char const* base, char const* name, void* opaque) {
    auto* self = static_cast<QuickJs*>(opaque);
    std::string_view base_name = std::strcmp(base, importer_name) == 0 ? std::string_view{} : std::string_view(base);
    auto resolved = self->m_modules->resolve(base_name, name);
    if (!resolved) {
        JS_ThrowReferenceError(ctx, "%s", resolved.error().c_str());
        return nullptr;
    }
    // Allocated with js_malloc because the engine releases it; the extra byte copies the
    // terminating zero.
    char* out = static_cast<char*>(js_malloc(ctx, resolved->size() + 1));
    if (!out)
        return nullptr;
    std::memcpy(out, resolved->c_str(), resolved->size() + 1);
    return out;
}

// Fetches and compiles a module under its resolved name without running it; the engine links and
// evaluates it later. Missing source is thrown as a SyntaxError, and a parse failure leaves its
// own exception pending.
JSModuleDef* QuickJs::load(JSContext* ctx, char const* name, void* opaque) {
    auto* self = static_cast<QuickJs*>(opaque);
    auto text = self->m_modules->source(name);
    if (!text) {
        JS_ThrowSyntaxError(ctx, "%s", text.error().c_str());
        return nullptr;
    }
    JSValue compiled = JS_Eval(ctx, text->c_str(), text->size(), name, JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
    if (JS_IsException(compiled))
        return nullptr;
    auto* module = static_cast<JSModuleDef*>(JS_VALUE_GET_PTR(compiled));
    // The context keeps its own hold on a compiled module, so the pointer stays good after this
    // reference is dropped.
    JS_FreeValue(ctx, compiled);
    return module;
}

// The engine calls this when a promise is rejected with no handler, and again with is_handled set
// if a handler is attached later, which empties the cell. The first reason is kept: with two
// unhandled rejections in one call, invoke reports the earlier. It is stored as a described error,
// so no script value has to be kept alive.
void QuickJs::track_rejection(JSContext* ctx, JSValueConst, JSValueConst reason, int is_handled, void* opaque) {
    auto* self = static_cast<QuickJs*>(opaque);
    if (is_handled) {
        self->m_rejection.reset();
        return;
    }
    if (!self->m_rejection)
        self->m_rejection = describe(ctx, reason);
}

// The engine polls this while script runs; 1 aborts the running script, and 0 lets it go on, as it
// does when no handler is set.
int QuickJs::interrupt(JSRuntime*, void* opaque) {
    auto* self = static_cast<QuickJs*>(opaque);
    return self->m_interrupt && self->m_interrupt() ? 1 : 0;
}

Result<std::unique_ptr<Engine>, ScriptError> open(std::shared_ptr<Modules> modules, std::size_t stack_size) {
    auto engine = ZORV_TRY(QuickJs::make(std::move(modules), stack_size));
    return std::unique_ptr<Engine>(std::move(engine));
}

// For an engine of another kind, or one without a tree, out is left as it was.
void take_ops(Engine& engine, zorv_core::tree::Batch& out) {
    if (auto* quickjs = dynamic_cast<QuickJs*>(&engine); quickjs && quickjs->tree())
        quickjs->tree()->take_ops(out);
}

}
