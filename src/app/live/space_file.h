// space_file: what the window keeps about a space beyond its store, in <space>/space.json:
// its look (name, letter, colour), its window layout, its own theme, the order of its apps
// and the page each app showed last. Also the theme files a space carries in <space>/themes,
// and the folder id a new space gets from its name.
//
// space.json is one pretty object, keys in the order of SpaceFile's fields, "apps", "theme"
// and "pages" only when set, and no newline after the closing brace. Reading never fails:
// a missing file, or one that is not strict JSON, repeats a key, lacks "name", "letter",
// "color" or "layout", has a value of the wrong type or an unknown layout, reads as the
// default of the space's id. Unknown keys are ignored. Writing replaces the file whole.
//
// Every function is plain and runs on its caller's thread; the file has no lock, and the
// last writer wins.
#pragma once

#include "core/app.h"
#include "core/pages.h"
#include "core/result.h"
#include "core/theme/choice.h"
#include "core/theme/definition.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_host::space {
class Space;
}

namespace zorv_mac::live {

// The window layouts a space may use, in this order; written as "sidebar", "dock", "focus".
enum class LayoutPreset { Sidebar, Dock, Focus };
std::string_view layout_name(LayoutPreset layout);
std::optional<LayoutPreset> layout_from_name(std::string_view name);

}

namespace zorv_mac::live::space_file {

inline constexpr char const* file_name = "space.json";

struct SpaceFile {
    std::string name;
    std::string letter;
    std::string color;
    LayoutPreset layout = LayoutPreset::Sidebar;
    std::vector<std::string> apps;
    std::optional<zorv_core::theme::ThemeChoice> theme;
    std::map<std::string, zorv_core::pages::PageHistory> pages;  // by app id, in byte order
    bool operator==(SpaceFile const&) const = default;
};

// A theme file of a space: the theme read from it and its bytes as read.
struct ThemeFile {
    zorv_core::theme::ThemeSpec spec;
    std::string text;
};

// The file of an id when space.json is absent or refused: "Personal" for "home", the id
// upper-cased at its first character with "-" as blanks otherwise; "graphite", "sidebar".
SpaceFile default_of(std::string_view id);
// The text of space.json.
std::string text(SpaceFile const& file);
// The file of that text, or nothing when it is refused.
std::optional<SpaceFile> read(std::string_view text);

SpaceFile space_file_in(std::string_view id, std::filesystem::path const& folder);
// space_file_in of the open space; a cloud space's look comes from its link when known.
SpaceFile space_file(zorv_host::space::Space const& space);
// Writes <folder>/space.json atomically, unless one is there that can't be read; fails with
// "write <path>: …".
zorv_core::Result<void> save_space_file_in(std::filesystem::path const& folder, SpaceFile const& file);
zorv_core::Result<void> save_space_file(zorv_host::space::Space const& space, SpaceFile const& file);

// The theme files of <folder>/themes/*.json (lower-case extension), by path; unreadable or
// refused files are logged and left out.
std::vector<ThemeFile> theme_files_in(std::filesystem::path const& folder);
std::vector<ThemeFile> theme_files(zorv_host::space::Space const& space);

// The letter shown: the first character of the trimmed given letter, else of the trimmed
// name, upper-cased; empty when both are blank.
std::string letter_of(std::string_view given, std::string_view name);
// ASCII letters (lower-cased) and digits; one "-" for each run of anything else between
// them; `fallback` when nothing is left.
std::string slug(std::string_view name, std::string_view fallback);
// The first of base, base-2, base-3, … under which nothing exists in `folder`.
std::string unique_id(std::string const& base, std::filesystem::path const& folder);
// Every id of `present` once: those `kept` names first, in the kept order, then the rest.
std::vector<std::string> in_order(std::vector<std::string> const& kept, std::vector<std::string> const& present);
std::vector<std::string> app_order(std::vector<std::string> const& kept, std::vector<zorv_core::app::AppManifest> const& manifests);

}
