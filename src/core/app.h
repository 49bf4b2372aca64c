// app: an app's manifest (the content of its app.json) and the small rules about app ids.
//
// Reading a manifest checks only its JSON shape; the values (id equal to the folder,
// known icon and colour, the layout role only on default-layout, ...) are the checker's.
// A member's own layout is the app "default-layout@<member id>"; that id is not a valid
// app id (it holds "@") and only the own-layout functions below recognise it.
//
// JSON forms: core/app_json.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_core::app {

// What an app is in its space; only the space's layout app has a role.
enum class AppRole { Layout };

struct AppManifest {
    std::string id;  // also the name of the app's folder
    std::string name;
    std::string icon;   // one of the component kit's icons
    std::string color;  // one of the theme's app colours
    std::string description;
    bool official = false;  // the program itself provides the app
    std::optional<AppRole> role;
    std::optional<std::string> forked_from;
    std::vector<std::string> uses;   // other apps whose tables it reads and functions it calls
    std::vector<std::string> roles;  // app roles it defines
    bool operator==(AppManifest const&) const = default;
};

inline constexpr std::string_view layout_app = "default-layout";

// Whether `app_id` is one of the manifest's `uses`, byte for byte.
bool uses(AppManifest const& manifest, std::string_view app_id);

// Not empty, and only lower-case ASCII letters, digits and "-", not starting with "-".
bool is_app_id(std::string_view text);

std::string own_layout_of(std::string_view member_id);
// "default-layout@" followed by at least one character.
bool is_own_layout(std::string_view app_id);
std::optional<std::string> own_layout_owner(std::string_view app_id);

}
