// ops: the tree operations the runtime module's commit writes, read into the view's
// operations. The module writes them into one flat list, each operation as its number
// in tree::Op followed by its fields: 0 node kind props (create), 1 node text (create
// text), 2 node text (set text), 3 node changes (set props), 4 parent child (append),
// 5 parent child before (insert before), 6 parent child (remove). One list rather than
// a list per operation: a first render of a long list writes thousands of them.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/tree.h"

#include <string>

namespace zorv_runtime::app {

// Appends the operations to `batch`, taking their texts and props out of `ops`; a
// malformed one is an error naming it.
zorv_core::Result<void, std::string> read_ops(zorv_core::json::Value& ops, zorv_core::tree::Batch& batch);

}
