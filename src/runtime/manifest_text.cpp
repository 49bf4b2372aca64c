/*
 * Reads an app.json text in two steps, JSON first and the manifest second; the step that fails
 * ends the reading, and its error becomes the text returned.
 */
#include "runtime/manifest_text.h"

#include "core/app_json.h"
#include "core/json/read.h"

namespace zorv_runtime {

namespace json = zorv_core::json;

zorv_core::Result<zorv_core::app::AppManifest, std::string> parse_manifest_text(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return tl::make_unexpected(value.error().to_string());
    auto manifest = zorv_core::app::read_manifest(*value);
    if (!manifest)
        return tl::make_unexpected(manifest.error().to_string());
    return std::move(*manifest);
}

}
