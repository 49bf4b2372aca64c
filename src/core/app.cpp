/*
 * Applies the text rules for app ids: which are well formed, which a manifest uses, and whose own
 * layout an id names.
 */
#include "core/app.h"

#include <algorithm>

namespace zorv_core::app {

namespace {

constexpr std::string_view own_layout_prefix = "default-layout@";

bool is_lower_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}

bool uses(AppManifest const& manifest, std::string_view app_id) {
    return std::find(manifest.uses.begin(), manifest.uses.end(), app_id) != manifest.uses.end();
}

bool is_app_id(std::string_view text) {
    // The first character is tested apart because "-" is allowed only after it: "a-1" passes, "-a"
    // does not.
    if (text.empty() || !is_lower_or_digit(text.front()))
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return is_lower_or_digit(c) || c == '-'; });
}

std::string own_layout_of(std::string_view member_id) { return std::string(own_layout_prefix) + std::string(member_id); }

bool is_own_layout(std::string_view app_id) {
    // The size test refuses the bare prefix, so own_layout_owner doesn't give an empty owner:
    // "default-layout@m1" gives "m1".
    return app_id.size() > own_layout_prefix.size() && app_id.starts_with(own_layout_prefix);
}

std::optional<std::string> own_layout_owner(std::string_view app_id) {
    if (!is_own_layout(app_id))
        return std::nullopt;
    return std::string(app_id.substr(own_layout_prefix.size()));
}

}
