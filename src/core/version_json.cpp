/*
 * Carries a Version through JSON as a string, leaving the parsing and the wording of a refusal to
 * the text functions.
 */
#include "core/version_json.h"

namespace zorv_core::version {

json::Value to_json(Version const& version) { return text(version); }

json::Read<Version> read_version(json::Value const& value) {
    auto const text = ZORV_TRY(json::read_string(value));
    auto version = read(text);
    if (!version)
        return make_unexpected(json::custom(value, version.error().to_string()));
    return *version;
}

}
