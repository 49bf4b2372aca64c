/*
 * Loads libvips at run time and fills one table of function pointers through which pictures are
 * read and written. open_vips() does the whole start in a single run: dlopen, a lookup of each
 * table entry, an ABI check, then vips_init. Its result is stored and handed to later callers.
 * vips() returns the table without checking it, so a caller must have seen open_vips() succeed
 * first.
 */
#include "gui/vips_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

namespace gui {

namespace {

// All pointers are null until find_calls() fills them inside the call_once, so a thread that has
// returned from open_vips() can read them without a lock.
VipsCalls calls{};

// Every call found, or the name of the first that is not.
std::optional<std::string> find_calls(void* library) {
    std::optional<std::string> missing;
    // The cast takes its type from the table field, so each symbol gets the signature its libvips
    // header declares.
    auto find = [&](auto& call, char const* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(::dlsym(library, name));
        // Keeps the first missing name; the lookups after it still run.
        if (!call && !missing)
            missing = name;
    };
    find(calls.error_buffer, "vips_error_buffer");
    find(calls.error_clear, "vips_error_clear");
    find(calls.foreign_find_load_buffer, "vips_foreign_find_load_buffer");
    find(calls.image_new_from_buffer, "vips_image_new_from_buffer");
    find(calls.image_new_from_memory, "vips_image_new_from_memory");
    find(calls.image_write_to_memory, "vips_image_write_to_memory");
    find(calls.image_get_width, "vips_image_get_width");
    find(calls.image_get_height, "vips_image_get_height");
    find(calls.image_get_bands, "vips_image_get_bands");
    find(calls.image_hasalpha, "vips_image_hasalpha");
    find(calls.image_get_typeof, "vips_image_get_typeof");
    find(calls.image_get_int, "vips_image_get_int");
    find(calls.image_get_string, "vips_image_get_string");
    find(calls.thumbnail_buffer, "vips_thumbnail_buffer");
    find(calls.autorot, "vips_autorot");
    find(calls.colourspace, "vips_colourspace");
    find(calls.addalpha, "vips_addalpha");
    find(calls.cast_uchar, "vips_cast_uchar");
    find(calls.jpegsave_buffer, "vips_jpegsave_buffer");
    find(calls.pngsave_buffer, "vips_pngsave_buffer");
    return missing;
}

zorv_core::Result<void> failed(std::string what) { return zorv_core::make_unexpected(zorv_core::Error::failed(std::move(what))); }

zorv_core::Result<void> opened() {
    // Kept open for the process: libvips keeps its types and threads.
    void* library = ::dlopen(ZORV_VIPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() forgets the message once read and may return null, so it is called once and
        // the library's name stands in for a null.
        char const* said = ::dlerror();
        return failed(std::string("libvips could not be opened: ") + (said ? said : ZORV_VIPS_LIBRARY));
    }
    if (auto missing = find_calls(library))
        return failed("libvips could not be opened: it lacks " + *missing);
    // What VIPS_INIT does, through the library just opened: its ABI version checked
    // against the headers', then the start.
    using Version = int (*)(int);
    using Init = int (*)(char const*);
    auto version = reinterpret_cast<Version>(::dlsym(library, "vips_version"));
    auto init = reinterpret_cast<Init>(::dlsym(library, "vips_init"));
    // Current minus age is the oldest interface a library still serves. With current 60 and age 18
    // it is 42, and headers with 58 and 16 also give 42, so the two match.
    if (!version || !init || version(3) - version(5) != VIPS_LIBRARY_CURRENT - VIPS_LIBRARY_AGE)
        return failed("libvips did not start: it is not the version tallowin was built with");
    if (init("tallowin") != 0) {
        // The text is copied before error_clear() empties the buffer it points into.
        std::string detail = calls.error_buffer();
        calls.error_clear();
        while (!detail.empty() && detail.back() == '\n')
            detail.pop_back();
        return failed("libvips did not start: " + (detail.empty() ? std::string("unknown error") : detail));
    }
    return {};
}

}

zorv_core::Result<void> open_vips() {
    static std::once_flag once;
    static zorv_core::Result<void> result;
    // Threads that arrive during the first run wait for it. A returned failure counts as a
    // finished run, so the opening is not tried again.
    std::call_once(once, [] { result = opened(); });
    return result;
}

VipsCalls const& vips() { return calls; }

}
