// vips_library: libvips, opened when the first picture is decoded or written instead of
// being loaded with the program. The library and the twenty-odd libraries it brings (its
// formats' codecs) are about a quarter of what the dynamic loader does at every start of
// the program, the type-check worker's included, and nothing the window draws first needs
// them. The units that read or write pictures include this header and call libvips through
// vips() once open_vips() has succeeded; g_object_unref and g_free stay GLib's own.
#pragma once

#include "core/result.h"

#include <vips/vips.h>

namespace gui {

struct VipsCalls {
    decltype(&::vips_error_buffer) error_buffer;
    decltype(&::vips_error_clear) error_clear;
    decltype(&::vips_foreign_find_load_buffer) foreign_find_load_buffer;
    decltype(&::vips_image_new_from_buffer) image_new_from_buffer;
    decltype(&::vips_image_new_from_memory) image_new_from_memory;
    decltype(&::vips_image_write_to_memory) image_write_to_memory;
    decltype(&::vips_image_get_width) image_get_width;
    decltype(&::vips_image_get_height) image_get_height;
    decltype(&::vips_image_get_bands) image_get_bands;
    decltype(&::vips_image_hasalpha) image_hasalpha;
    decltype(&::vips_image_get_typeof) image_get_typeof;
    decltype(&::vips_image_get_int) image_get_int;
    decltype(&::vips_image_get_string) image_get_string;
    decltype(&::vips_thumbnail_buffer) thumbnail_buffer;
    decltype(&::vips_autorot) autorot;
    decltype(&::vips_colourspace) colourspace;
    decltype(&::vips_addalpha) addalpha;
    decltype(&::vips_cast_uchar) cast_uchar;
    decltype(&::vips_jpegsave_buffer) jpegsave_buffer;
    decltype(&::vips_pngsave_buffer) pngsave_buffer;
};

// Opens and starts libvips once, from any thread; after a failure, the same failure each
// time ("libvips could not be opened: …", "libvips did not start: …").
zorv_core::Result<void> open_vips();

// The library's calls; only after open_vips() has succeeded.
VipsCalls const& vips();

}
