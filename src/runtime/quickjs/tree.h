// tree: the component tree of one running app, held natively beside its engine. The
// runtime module keeps what app code sees (the element factory, hooks and their slots,
// effects, handles); this side keeps the fibers, reads what each component returned
// straight from the engine's values, matches it against the last screen by key and
// type, and commits each successful pass into the view's tree operations. The module
// reaches it through __zorv_native (installed by install()); the engine calls back into
// the module only to render one component and, for anything unusual, to read an
// element the way the module's script does (so that its errors stay the same).
//
// Invariants after every commit:
// - fiber 0 is the root; every other live fiber is listed once in its parent's children;
// - hosts and texts own one node id each; roots, components and fragments own none;
// - a container (root or host) holds in `nodes` exactly the top nodes of its children;
// - a failed pass leaves the tree as it was (fiber and node counters stay advanced).
#pragma once

#include "core/json.h"
#include "core/tree.h"
#include "runtime/quickjs/chunked_list.h"

#include <quickjs.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zorv_runtime::quickjs {

enum class Tag : std::uint8_t { Root, Host, Text, Fragment, Component };

// A fiber's key: the text key its element gave, or its position among its siblings.
struct FiberKey {
    std::string name;
    std::uint32_t index = 0;
    bool named = false;
    bool operator==(FiberKey const& other) const {
        return named == other.named && (named ? name == other.name : index == other.index);
    }
};

// A handler a host holds: the prop's name and the script's function (one reference).
struct Handler {
    std::string name;
    JSValue function;
};

// The children an element carries, still as the script's values: none, one value, or
// an array whose items are read one at a time while they are matched.
struct Children {
    JSValue value = JS_UNDEFINED;  // one reference, or undefined for none
    bool array = false;
};

// What a component returned, read into one record. Values are owned references.
struct Element {
    Tag tag = Tag::Text;
    bool keyed = false;
    std::string key;
    // host
    zorv_core::tree::Kind kind = zorv_core::tree::Kind::Box;
    zorv_core::json::Object props;
    std::vector<Handler> handlers;
    // host and fragment
    Children children;
    // text
    std::string text;
    // component
    JSValue type = JS_UNDEFINED;
    JSValue props_value = JS_UNDEFINED;
    std::string name;
};

// What a fiber keeps beyond what every fiber has, by its tag: a host's props, handlers
// and the top nodes of its children (the root keeps its nodes here too), a text's text,
// a component's function, props and hooks. Held in one variant, so that a fiber takes
// the room of its own kind only: a long list makes hundreds of thousands of them.
struct HostPart {
    zorv_core::json::Object props;
    std::vector<Handler> handlers;
    std::vector<std::uint64_t> nodes;
};

struct TextPart {
    std::string text;
};

// Values are owned references; hooks is the module's list of slots.
struct ComponentPart {
    JSValue type = JS_UNDEFINED;
    JSValue props_value = JS_UNDEFINED;
    JSValue hooks = JS_UNDEFINED;
    std::string name;
};

// A fragment keeps no part; the root keeps a host's part for its nodes.
using FiberPart = std::variant<std::monostate, HostPart, TextPart, ComponentPart>;

// Whether the keys of a fiber's children are known to differ from one another; kept
// until its children list changes.
enum class ChildKeys : std::uint8_t { Unchecked, Distinct, Repeated };

struct Fiber {
    std::uint64_t id = 0;
    Fiber* parent = nullptr;
    std::vector<Fiber*> children;
    FiberKey key;
    std::uint64_t node = 0;  // host and text
    std::uint32_t depth = 0;
    Tag tag = Tag::Root;
    zorv_core::tree::Kind kind = zorv_core::tree::Kind::Box;  // host
    bool dropped = false;
    ChildKeys child_keys = ChildKeys::Unchecked;

    // The pass that planned changes for this fiber (which existed before it), and
    // where the pass keeps them.
    std::uint32_t pending_stamp = 0;
    std::uint32_t pending_at = 0;

    // Marks of one pass or commit.
    std::uint32_t rendered_stamp = 0;
    std::uint32_t taken_stamp = 0;
    std::uint32_t keep_stamp = 0;
    std::uint32_t marked_stamp = 0;
    std::uint32_t seen_stamp = 0;

    FiberPart part;

    // The part of the fiber's tag; only asked of a fiber of that tag.
    HostPart& host() { return *std::get_if<HostPart>(&part); }
    HostPart const& host() const { return *std::get_if<HostPart>(&part); }
    std::string& text() { return std::get_if<TextPart>(&part)->text; }
    std::string const& text() const { return std::get_if<TextPart>(&part)->text; }
    ComponentPart& component() { return *std::get_if<ComponentPart>(&part); }
    ComponentPart const& component() const { return *std::get_if<ComponentPart>(&part); }
};

class Tree {
public:
    explicit Tree(JSContext* ctx);
    ~Tree();
    Tree(Tree const&) = delete;
    Tree& operator=(Tree const&) = delete;

    // Puts __zorv_native on the global object; false when the engine refused.
    bool install();
    // The operations committed since the last call, appended to `out`.
    void take_ops(zorv_core::tree::Batch& out);

    // The native entry points, as __zorv_native holds them.
    static JSValue js_setup(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_mount(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_update(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_unmount(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_at_fault(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_node_info(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_handler(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_title(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_components(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);
    static JSValue js_all_hooks(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv);

private:
    struct Pending;
    struct Pass;
    struct Commit;

    // Reading elements (tree_read.cpp). Each gives false with the engine's exception
    // pending; `is_null` tells an empty place.
    bool read_node(JSValueConst node, Element& out, bool& is_null);
    bool read_element(JSValueConst node, Element& out, bool& handled);
    bool read_host(JSValueConst kind, JSValueConst props, JSValueConst key, Element& out, bool& handled);
    bool read_record(JSValueConst record, Element& out, bool& is_null);
    bool read_key(JSValueConst key, Element& out);
    bool read_kind(JSValueConst kind, Element& out);
    bool read_children(JSValue children, Children& out);
    bool read_shown(JSValueConst shown, zorv_core::json::Object& out);
    bool read_handlers(JSValueConst handlers, std::vector<Handler>& out);
    bool prop_json(JSValueConst value, zorv_core::json::Value& out, bool& skipped);
    bool add_prop(JSAtom atom, JSValue value, zorv_core::json::Object& out);
    std::string const& atom_name(JSAtom atom);
    // The atoms the tree makes at its start and frees at its end, with their names.
    struct NamedAtom {
        JSAtom Tree::*atom;
        char const* name;
    };
    static std::span<NamedAtom const> named_atoms();
    void free_element(Element& element);

    // Passes (tree_reconcile.cpp).
    JSValue mount(JSValueConst type, JSValueConst name, bool reload);
    JSValue update(JSValueConst ids);
    bool render_component(Pass& pass, Fiber* fiber, Element* element);
    JSValue call_render(Pass const& pass, Fiber* fiber, Element const* element, bool is_new);
    void keep_hooks(Pass& pass, Fiber* fiber, bool is_new);
    void take_element(Pass& pass, Fiber* fiber, Element const& element);
    bool reconcile_rendered(Pass& pass, Fiber* fiber, JSValue value);
    void queue_effects(Pass& pass, JSValue effects);
    bool reconcile_items(Pass& pass, Fiber* parent, Children const& items);
    bool reconcile_one(Pass& pass, Fiber* parent, Element& element);
    bool reconcile_list(Pass& pass, Fiber* parent, std::size_t count, JSValueConst array, JSValueConst single,
                        Element* element);
    JSValue item_at(JSValueConst array, JSValueConst single, std::uint32_t i);
    bool same_only_child(Pass& pass, Fiber* parent, Element& element, bool& done);
    int same_text_child(Pass& pass, Fiber* child, JSValueConst item);
    bool rerender(Pass& pass, Fiber* found, Element& element);
    bool matches(Pass const& pass, Fiber const* fiber, Element const& element) const;
    Fiber* create_fiber(Pass& pass, Fiber* parent, Element& element, FiberKey key, bool& ok);
    Pending& touch(Pass& pass, Fiber* fiber);
    void rollback(Pass& pass);
    void note_fault(Fiber const* fiber);
    bool throw_engine_error(std::string const& message);
    // A new pass, with the room of the last one's pending entries.
    Pass begin_pass(bool reload);
    JSValue run_pass(Pass& pass, bool ok);

    // Commits (tree_commit.cpp).
    JSValue commit(Pass& pass);
    void apply_pending(Pending& pending, Commit& commit);
    void drop_subtree(Fiber* fiber, Commit& commit);
    void place(Fiber* container, std::vector<zorv_core::tree::Op>& out);
    void note_hooks(Commit& commit, bool dropped, Fiber const* fiber, JSValueConst hooks);
    JSValue unmount();
    JSValue outcome(Commit& commit, std::vector<JSValue>& runs);

    std::vector<std::string> components_above(Fiber const* fiber) const;
    void top_nodes(Fiber const* fiber, std::vector<std::uint64_t>& out) const;
    void release_pending(Pending& pending);
    void release_handlers(std::vector<Handler>& handlers);
    // Releases the script values a part holds (handlers, a component's values).
    void release_part(FiberPart& part);
    void free_fiber(Fiber* fiber);
    bool is_none(JSValueConst value) const { return JS_VALUE_GET_PTR(value) == JS_VALUE_GET_PTR(m_none); }

    JSContext* m_ctx;
    std::unordered_map<std::uint64_t, std::unique_ptr<Fiber>> m_fibers;
    std::unordered_map<std::uint64_t, Fiber*> m_nodes;  // node id of a host -> its fiber
    Fiber* m_root = nullptr;
    std::uint64_t m_next_fiber = 1;
    std::uint64_t m_next_node = 1;
    std::uint32_t m_stamp = 0;
    std::vector<std::string> m_at_fault;  // the components rendering when a pass failed
    std::vector<zorv_core::tree::Op> m_ops;
    std::vector<std::unique_ptr<Fiber>> m_dropped;  // freed at the end of a commit
    ChunkedList<Pending> m_spare_pending;            // the room of the last pass's plans

    // The module's values, given by setup().
    JSValue m_render = JS_UNDEFINED;         // (id, type, props, name, mode, hooks) => what it returned
    JSValue m_rendered = JS_UNDEFINED;       // [hooks, effects, retried] of the last render
    JSValue m_normalize = JS_UNDEFINED;      // the script's reading of one child into a record
    JSValue m_engine_error = JS_UNDEFINED;   // (message) => the error to throw
    JSValue m_none = JS_UNDEFINED;           // the one frozen empty list
    JSValue m_element = JS_UNDEFINED;        // the element symbol
    JSValue m_fragment = JS_UNDEFINED;       // the Fragment symbol
    JSValue m_object_proto = JS_UNDEFINED;
    JSAtom m_kit = JS_ATOM_NULL;
    JSAtom m_children, m_animate, m_proto, m_t, m_kind, m_key, m_props, m_handlers, m_typeof, m_type, m_name,
        m_text, m_length;
    std::unordered_map<JSAtom, zorv_core::tree::Kind> m_kinds;  // kit kind names, as atoms
    std::unordered_map<JSAtom, std::string> m_names;             // prop names, as atoms
    std::string m_scratch_name;                                  // a name past the cache's limit
};

// The Tree of the context's engine.
Tree* tree_of(JSContext* ctx);

}
