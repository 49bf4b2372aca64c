// context: the QuickJS engine itself. Private to the runtime: the compile service uses
// it directly to load TypeScript's bytecode; everyone else goes through Engine.
#pragma once

#include "runtime/engine.h"
#include "runtime/quickjs/tree.h"

#include <quickjs.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zorv_runtime::quickjs {

class QuickJs final : public Engine {
public:
    static zorv_core::Result<std::unique_ptr<QuickJs>, ScriptError> make(std::shared_ptr<Modules> modules,
                                                                         std::size_t stack_size);
    ~QuickJs() override;
    QuickJs(QuickJs const&) = delete;
    QuickJs& operator=(QuickJs const&) = delete;

    zorv_core::Result<void, ScriptError> expose(std::string const& name, HostFunction function) override;
    zorv_core::Result<void, ScriptError> import(std::string const& module) override;
    zorv_core::Result<zorv_core::json::Value, ScriptError>
    call(std::string const& module, std::string const& name, std::vector<zorv_core::json::Value> const& arguments) override;
    void set_memory_limit(std::size_t bytes) override;
    void set_interrupt_handler(InterruptHandler handler) override;

    // Runs a global script from its text, or from bytecode that this QuickJS build wrote.
    zorv_core::Result<void, ScriptError> run_script(std::string_view text, char const* file);
    zorv_core::Result<void, ScriptError> run_bytecode(std::string_view bytes);
    // Calls a function that is a property of the global object.
    zorv_core::Result<zorv_core::json::Value, ScriptError>
    call_global(char const* name, std::vector<zorv_core::json::Value> const& arguments);
    std::size_t memory_used() const;
    Tree* tree() { return m_tree.get(); }
    // Whether this engine can parse a module's text, without running or linking it: the
    // SyntaxError's message and line, if any. Parsed in a context of its own that is
    // dropped at once, so that nothing of the text stays registered.
    std::optional<std::pair<std::string, std::uint32_t>> module_syntax_error(std::string const& code, char const* name);

private:
    QuickJs(std::shared_ptr<Modules> modules, JSRuntime* runtime);

    zorv_core::Result<JSValue, ScriptError> namespace_of(std::string const& module);
    zorv_core::Result<JSValue, ScriptError> function_of(std::string const& module, std::string const& name);
    zorv_core::Result<zorv_core::json::Value, ScriptError> invoke(JSValueConst function,
                                                                  std::vector<zorv_core::json::Value> const& arguments);
    std::optional<ScriptError> run_jobs();

    static char* normalize(JSContext* ctx, char const* base, char const* name, void* opaque);
    static JSModuleDef* load(JSContext* ctx, char const* name, void* opaque);
    static void track_rejection(JSContext* ctx, JSValueConst promise, JSValueConst reason, int is_handled, void* opaque);
    static int interrupt(JSRuntime* rt, void* opaque);
    static JSValue call_host(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv, int magic, JSValue* data);

    std::shared_ptr<Modules> m_modules;
    // Kept references to imported namespaces and looked-up exports, one lookup per export.
    std::map<std::string, JSValue> m_namespaces;
    std::map<std::string, std::map<std::string, JSValue>> m_functions;
    // The first promise rejection nobody handled since the cell was last cleared.
    std::optional<ScriptError> m_rejection;
    std::deque<HostFunction> m_host_functions;  // indexed by the functions' magic number
    InterruptHandler m_interrupt;
    JSValue m_importer = JS_UNDEFINED;  // (name) => a cell that the import settles
    JSValue m_error_constructor = JS_UNDEFINED;
    std::unique_ptr<Tree> m_tree;
    JSRuntime* m_runtime = nullptr;
    JSContext* m_context = nullptr;
};

}
