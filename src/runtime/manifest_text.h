// manifest_text: an app.json text read as the core's AppManifest, with the reader's
// message (or the parser's) as a plain text on failure, as start and the module
// resolver report it.
#pragma once

#include "core/app.h"
#include "core/result.h"

#include <string>
#include <string_view>

namespace zorv_runtime {

zorv_core::Result<zorv_core::app::AppManifest, std::string> parse_manifest_text(std::string_view text);

}
