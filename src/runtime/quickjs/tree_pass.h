// tree_pass: the working state of one render pass and of one commit, shared by the
// tree's sources.
#pragma once

#include "runtime/quickjs/tree.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zorv_runtime::quickjs {

// The changes a pass plans for one fiber that existed before it, each part optional.
struct Tree::Pending {
    explicit Pending(Fiber* f) : fiber(f) {}
    Fiber* fiber;
    bool has_children = false;
    bool has_props = false;
    bool has_text = false;
    bool has_component = false;
    std::vector<Fiber*> children;
    zorv_core::json::Object props;  // with handlers: a host's
    std::vector<Handler> handlers;
    std::string text;
    JSValue type = JS_UNDEFINED;  // with props_value and name: a component's; owned
    JSValue props_value = JS_UNDEFINED;
    std::string name;
    JSValue hooks = JS_UNDEFINED;  // a component's hooks made fresh again; owned
};

struct Tree::Pass {
    std::uint32_t stamp = 0;
    std::vector<Pending> pending;  // in the order each fiber's first change was planned
    std::vector<Fiber*> created;  // fibers made in the pass, in creation order
    std::vector<JSValue> effects; // effect slots that asked to run, in render order
    std::uint64_t first_new = 0;  // a fiber id below it existed before the pass
    bool reload = false;
};

// What the module must do with a component's hooks once the commit is done.
enum class HookEvent : int { Dropped = 0, Registered = 1 };

struct Tree::Commit {
    std::uint32_t stamp = 0;
    std::vector<zorv_core::tree::Op> updates;  // written after the creations
    std::vector<std::pair<Fiber*, Fiber*>> removals;  // a removed child and its old parent
    std::vector<Fiber*> marked;                       // containers to place
    std::vector<std::tuple<HookEvent, std::uint64_t, JSValue>> hooks;  // owned lists
};

}
