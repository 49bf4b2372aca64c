// allocator: the memory functions the script engine allocates through. An app's engine
// makes and frees many small objects on every render (elements, props, fibers); a
// thread-caching allocator serves them from per-size free lists instead of the general
// heap. The engine's own accounting is kept: its memory limit and its usage figures
// read the same as with its default functions.
#pragma once

#include <quickjs.h>

namespace zorv_runtime::quickjs {

JSMallocFunctions const& allocator();

}
