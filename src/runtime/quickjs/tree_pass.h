// tree_pass: the working state of one render pass and of one commit, shared by the
// tree's sources.
#pragma once

#include "runtime/quickjs/tree.h"

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace zorv_runtime::quickjs {

struct Tree::Pass {
    std::uint32_t stamp = 0;
    std::vector<Fiber*> pending;  // older fibers with planned changes, in planning order
    std::vector<Fiber*> created;  // fibers made in the pass, in creation order
    std::vector<JSValue> effects; // effect slots that asked to run, in render order
    std::uint64_t first_new = 0;  // a fiber id below it existed before the pass
    bool reload = false;
};

// What the module must do with a component's hooks once the commit is done.
enum class HookEvent : int { Dropped = 0, Registered = 1 };

struct Tree::Commit {
    std::uint32_t stamp = 0;
    std::vector<zorv_core::tree::Op> removes, creates, updates, places;
    std::vector<std::pair<Fiber*, Fiber*>> removals;  // a removed child and its old parent
    std::vector<Fiber*> marked;                       // containers to place
    std::vector<std::tuple<HookEvent, std::uint64_t, JSValue>> hooks;  // owned lists
};

}
