#include "runtime/quickjs/allocator.h"

#include <mimalloc.h>

#include <cstddef>
#include <cstdlib>
#include <malloc.h>

namespace zorv_runtime::quickjs {

namespace {

// Under the address sanitizer the engine's memory stays on the C heap, where the
// sanitizer watches every allocation.
#if defined(__SANITIZE_ADDRESS__)
void* mi_malloc(std::size_t size) { return std::malloc(size); }
void* mi_realloc(void* ptr, std::size_t size) { return std::realloc(ptr, size); }
void mi_free(void* ptr) { std::free(ptr); }
std::size_t mi_usable_size(void const* ptr) { return malloc_usable_size(const_cast<void*>(ptr)); }
#endif

// What the engine adds to each allocation's usable size in its own accounting.
constexpr std::size_t overhead = 8;

std::size_t usable(void const* ptr) { return mi_usable_size(ptr); }

void* allocate(JSMallocState* s, std::size_t size) {
    if (s->malloc_size + size > s->malloc_limit)
        return nullptr;
    void* ptr = mi_malloc(size);
    if (!ptr)
        return nullptr;
    s->malloc_count++;
    s->malloc_size += usable(ptr) + overhead;
    return ptr;
}

void release(JSMallocState* s, void* ptr) {
    if (!ptr)
        return;
    s->malloc_count--;
    s->malloc_size -= usable(ptr) + overhead;
    mi_free(ptr);
}

void* reallocate(JSMallocState* s, void* ptr, std::size_t size) {
    if (!ptr)
        return size == 0 ? nullptr : allocate(s, size);
    std::size_t old_size = usable(ptr);
    if (size == 0) {
        s->malloc_count--;
        s->malloc_size -= old_size + overhead;
        mi_free(ptr);
        return nullptr;
    }
    if (s->malloc_size + size - old_size > s->malloc_limit)
        return nullptr;
    void* moved = mi_realloc(ptr, size);
    if (!moved)
        return nullptr;
    s->malloc_size += usable(moved) - old_size;
    return moved;
}

JSMallocFunctions const functions{&allocate, &release, &reallocate, &usable};

}

JSMallocFunctions const& allocator() { return functions; }

}
