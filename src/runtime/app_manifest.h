// app_manifest: the fields of an app's app.json that the runtime reads: its id, whether
// it is the space's layout, and the apps it uses. The JSON shape is checked as app.json
// has it (id, name, icon and colour required); other keys are left to their readers.
#pragma once

#include "core/json_read.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv_runtime {

struct AppManifest {
    std::string id;
    bool layout = false;  // "role": "layout"
    std::vector<std::string> uses;
    bool operator==(AppManifest const&) const = default;
};

zorv_core::json::Read<AppManifest> read_app_manifest(zorv_core::json::Value const& value);
// parse() and read_app_manifest(); the reader's message on failure.
zorv_core::Result<AppManifest, std::string> parse_app_manifest(std::string_view text);

}
