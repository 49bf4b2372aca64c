// tree_pass: the working state of one render pass and of one commit, shared by the
// tree's sources.
#pragma once

#include "runtime/quickjs/tree.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_runtime::quickjs {

// The changes a pass plans for one fiber that existed before it, each part optional.
// What may change beside the children is kept in the part of the fiber's tag: a host's
// props with its handlers, a text's text, a component's function, props and name, and
// its hooks made fresh again (owned values, undefined when unchanged).
struct Tree::Pending {
    explicit Pending(Fiber* f) : fiber(f) {
        if (f->tag == Tag::Host)
            part.emplace<HostPart>();
        else if (f->tag == Tag::Text)
            part.emplace<TextPart>();
        else if (f->tag == Tag::Component)
            part.emplace<ComponentPart>();
    }
    Fiber* fiber;
    bool has_children = false;
    bool has_props = false;
    bool has_text = false;
    bool has_component = false;
    std::vector<Fiber*> children;
    FiberPart part;

    HostPart& host() { return *std::get_if<HostPart>(&part); }
    std::string& text() { return std::get_if<TextPart>(&part)->text; }
    ComponentPart& component() { return *std::get_if<ComponentPart>(&part); }
};

struct Tree::Pass {
    std::uint32_t stamp = 0;
    // In the order each fiber's first change was planned; an update of a long list plans
    // one for every fiber of it.
    ChunkedList<Pending> pending;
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
