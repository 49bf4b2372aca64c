#include "runtime/quickjs/allocator.h"

#include <mimalloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>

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

// A render of a long list frees megabytes at its end (the last screen's operations, the
// engine's garbage) and allocates as much again at the next one. The allocator stands in
// for malloc in the whole process; by default it hands freed spans back to the system
// after 25 ms, so that every such render faulted each page in anew, a cost that grew
// faster than the list. Freed memory now stays for a second before it goes back.
constexpr long keep_freed_ms = 1000;

void keep_freed_memory() {
#if !defined(__SANITIZE_ADDRESS__)
    static std::once_flag once;
    std::call_once(once, [] {
        if (mi_option_get(mi_option_decommit_delay) < keep_freed_ms)
            mi_option_set(mi_option_decommit_delay, keep_freed_ms);
    });
#endif
}

}

JSMallocFunctions const& allocator() {
    keep_freed_memory();
    return functions;
}

void prefer_huge_pages(void* buffer, std::size_t bytes) {
    constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
    // A smaller buffer is mostly served from memory the allocator keeps, whose pages
    // are in already; a larger one is fresh memory from the system on each allocation.
    constexpr std::size_t large = std::size_t{8} << 20;
    if (bytes < large)
        return;
    auto const start = (reinterpret_cast<std::uintptr_t>(buffer) + huge_page - 1) & ~(huge_page - 1);
    auto const end = (reinterpret_cast<std::uintptr_t>(buffer) + bytes) & ~(huge_page - 1);
    if (end > start)
        (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a hint: small pages work too
}

}
