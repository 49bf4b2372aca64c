// ops: the tree operations the runtime module's commit writes, read into the view's
// operations. The module writes each as a short array whose first item is the
// operation's number in tree::Op ([0, node, kind, props], [4, parent, child], ...).
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/tree.h"

#include <string>

namespace zorv_runtime::app {

// Appends the operations to `batch`; a malformed one is an error naming it.
zorv_core::Result<void, std::string> read_ops(zorv_core::json::Value const& ops, zorv_core::tree::Batch& batch);

}
