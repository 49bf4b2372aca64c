// allocator: the memory functions the script engine allocates through. An app's engine
// makes and frees many small objects on every render (elements, props, fibers); a
// thread-caching allocator serves them from per-size free lists instead of the general
// heap. The engine's own accounting is kept: its memory limit and its usage figures
// read the same as with its default functions.
#pragma once

#include <quickjs.h>

#include <cstddef>

namespace zorv_runtime::quickjs {

JSMallocFunctions const& allocator();

// Asks the system to back the whole 2 MiB pages of a large buffer that is about to be
// written end to end with huge pages: each such page is then one fault instead of 512.
// Only advice; smaller buffers are left alone.
void prefer_huge_pages(void* buffer, std::size_t bytes);

}
