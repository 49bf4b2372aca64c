/*
 * Turns space.json into a SpaceFile and back, reads the theme files beside it, and derives the
 * letters, ids and orders that the space list uses. Reading passes the bytes through read and
 * read_value, where one bad value refuses the whole file, and space_file_in then falls back to
 * default_of, so its callers can't tell a missing file from a refused one. For an open space,
 * space_file lays the cloud link's look over that result. Saving goes through text, which leaves
 * out empty parts that reading restores as empty. Nothing is cached: each call goes to the disk
 * again.
 */
#include "app/live/space_file.h"

#include "app/json_file.h"
#include "app/live/text.h"
#include "app/log.h"

#include "core/json.h"
#include "core/json/read.h"
#include "core/pages_json.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "host/cloud/link.h"
#include "host/space.h"

#include <algorithm>
#include <array>
#include <set>
#include <system_error>

namespace zorv_mac::live {

namespace {
// Indexed by the value of LayoutPreset, so the order must match the enum: "focus" at 2 is
// LayoutPreset::Focus. A new layout needs its name here at the same position.
constexpr std::array<std::string_view, 3> layout_names{"sidebar", "dock", "focus"};
}

std::string_view layout_name(LayoutPreset layout) { return layout_names[static_cast<std::size_t>(layout)]; }

// The match is exact, so "Dock" gives nothing, and read_value then refuses the file.
std::optional<LayoutPreset> layout_from_name(std::string_view name) {
    for (std::size_t i = 0; i < layout_names.size(); ++i)
        if (layout_names[i] == name)
            return static_cast<LayoutPreset>(i);
    return std::nullopt;
}

}

namespace zorv_mac::live::space_file {

namespace fs = std::filesystem;
namespace json = zorv_core::json;

// For example "my-notes" becomes "My-notes", then "My notes", with the letter "M". An empty id
// leaves both the name and the letter empty.
SpaceFile default_of(std::string_view id) {
    SpaceFile file;
    if (id == "home") {
        file.name = "Personal";
    } else if (!id.empty()) {
        // The first character can take several bytes, so the rest of the id starts after
        // first.size() bytes and not after one.
        auto first = text::first_character(id);
        file.name = text::upper(first) + std::string(id.substr(first.size()));
        std::replace(file.name.begin(), file.name.end(), '-', ' ');
    }
    file.letter = letter_of("", file.name);
    file.color = "graphite";
    return file;
}

std::string text(SpaceFile const& file) {
    json::Object object;
    object.add("name", file.name).add("letter", file.letter).add("color", file.color);
    object.add("layout", std::string(layout_name(file.layout)));
    if (!file.apps.empty())
        object.add("apps", json::strings(file.apps));
    if (file.theme)
        object.add("theme", zorv_core::theme::choice_json(*file.theme));
    if (!file.pages.empty()) {
        json::Object pages;
        for (auto const& [app, history] : file.pages)
            pages.add(app, zorv_core::pages::to_json(history));
        object.add("pages", std::move(pages));
    }
    auto out = json::pretty(json::Value(std::move(object)));
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

namespace {

json::Read<std::string> read_layout_word(json::Value const& value) { return json::read_string(value); }

json::Read<SpaceFile> read_value(json::Value const& value) {
    auto fields = json::Fields::of(value, "struct SpaceFile");
    if (!fields)
        return tl::unexpected(fields.error());
    // A key given twice, known or not, refuses the file.
    std::set<std::string_view> seen;
    // The set covers the top-level keys only; repeats inside "pages" are caught where that map is
    // filled. Its views point into `value`, which outlives them.
    for (auto const& member : value.object()->members)
        if (!seen.insert(member.key).second)
            return tl::unexpected(json::custom(member.value, json::message::duplicate_field(member.key)));
    SpaceFile file;
    auto name = fields->required("name", json::read_string);
    auto letter = fields->required("letter", json::read_string);
    auto color = fields->required("color", json::read_string);
    auto layout = fields->required("layout", read_layout_word);
    // The reason given here goes no further, since read turns each refusal into nothing.
    if (!name || !letter || !color || !layout)
        return tl::unexpected(json::ReadError{"refused", {}});
    auto preset = layout_from_name(*layout);
    if (!preset)
        return tl::unexpected(json::ReadError{"unknown layout", {}});
    file.name = std::move(*name);
    file.letter = std::move(*letter);
    file.color = std::move(*color);
    file.layout = *preset;
    // Two layers: the outer one fails on a bad value, the inner one is empty when the key is
    // absent, which leaves the default empty list.
    auto apps = fields->optional("apps", json::read_strings);
    if (!apps)
        return tl::unexpected(apps.error());
    if (*apps)
        file.apps = std::move(**apps);
    auto theme = fields->optional("theme", zorv_core::theme::read_choice);
    if (!theme)
        return tl::unexpected(theme.error());
    file.theme = std::move(*theme);
    auto pages = fields->find("pages");
    if (!pages)
        return tl::unexpected(pages.error());
    // A null "pages" counts as absent; any other value that isn't an object refuses the file.
    if (*pages && !(*pages)->is_null()) {
        auto const* object = (*pages)->object();
        if (!object)
            return tl::unexpected(json::invalid_type(**pages, "a map"));
        for (auto const& member : object->members) {
            auto history = zorv_core::pages::read_page_history(member.value);
            if (!history)
                return tl::unexpected(history.error());
            if (!file.pages.emplace(member.key, std::move(*history)).second)
                return tl::unexpected(json::custom(member.value, json::message::duplicate_field(member.key)));
        }
    }
    return file;
}


}

std::optional<SpaceFile> read(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return std::nullopt;
    auto file = read_value(*value);
    if (!file)
        return std::nullopt;
    return std::move(*file);
}

SpaceFile space_file_in(std::string_view id, fs::path const& folder) {
    // A failed read and a refused text both fall through to the default, without a log line.
    if (auto bytes = json_file::read(folder / file_name))
        if (auto file = read(*bytes))
            return std::move(*file);
    return default_of(id);
}

SpaceFile space_file(zorv_host::space::Space const& space) {
    auto file = space_file_in(space.id(), space.folder());
    // Only name, letter and colour come from the link; layout, theme, apps and pages stay those of
    // the file. Saving this result writes the link's look into space.json too.
    if (auto const& link = space.link())
        if (auto look = link->look()) {
            file.name = look->name;
            file.letter = look->letter;
            file.color = look->color;
        }
    return file;
}

zorv_core::Result<void> save_space_file_in(fs::path const& folder, SpaceFile const& file) {
    return json_file::replace(folder / file_name, text(file));
}

zorv_core::Result<void> save_space_file(zorv_host::space::Space const& space, SpaceFile const& file) {
    return save_space_file_in(space.folder(), file);
}

std::vector<ThemeFile> theme_files_in(fs::path const& folder) {
    std::vector<fs::path> paths;
    std::error_code ec;
    // A folder without "themes" sets the error code, and the space simply has no theme files.
    fs::directory_iterator it(folder / "themes", ec);
    if (ec)
        return {};
    // increment reports a failure through `ec` instead of throwing; the listing then ends and the
    // paths found so far are still used.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        if (it->path().extension() == ".json")
            paths.push_back(it->path());
    }
    // Directory order is unspecified, so sorting keeps the themes in the same order from one call
    // to the next.
    std::sort(paths.begin(), paths.end());
    std::vector<ThemeFile> files;
    for (auto const& path : paths) {
        // The stem serves as the theme's id, "dusk.json" giving "dusk", so a name that isn't valid
        // UTF-8 is skipped.
        auto stem = path.stem().string();
        if (stem.empty() || !zorv_core::utf8::is_valid(stem))
            continue;
        auto bytes = json_file::read(path);
        if (!bytes) {
            log::failed("a theme made in a space was left out", "read " + path.string() + ": " + bytes.error().reason());
            continue;
        }
        auto spec = zorv_core::theme::ThemeSpec::from_file(stem, *bytes);
        if (!spec) {
            log::failed("a theme made in a space was left out", spec.error());
            continue;
        }
        files.push_back({std::move(*spec), std::move(*bytes)});
    }
    return files;
}

std::vector<ThemeFile> theme_files(zorv_host::space::Space const& space) { return theme_files_in(space.folder()); }

// A given letter of blanks counts as none: "  " with the name " garden" gives "G".
std::string letter_of(std::string_view given, std::string_view name) {
    auto letter = zorv_core::white_space::trimmed(given);
    if (letter.empty())
        letter = zorv_core::white_space::trimmed(name);
    return text::upper(text::first_character(letter));
}

// "Café & Co" gives "caf-co": the first byte of "é" adds the "-", and its second byte, the blanks
// and the "&" add nothing more. Nothing is added while `out` is empty, so no id starts with "-".
std::string slug(std::string_view name, std::string_view fallback) {
    std::string out;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (!out.empty() && out.back() != '-') {
            // Each byte of a non-ASCII character lands here; the run rule makes one "-".
            out += '-';
        }
    }
    // Runs are already collapsed, so at most one "-" can stand at the end and one pop is enough.
    if (!out.empty() && out.back() == '-')
        out.pop_back();
    return out.empty() ? std::string(fallback) : out;
}

// With "notes" and "notes-2" present the answer is "notes-3". It creates nothing, so the name is
// free only as of the check.
std::string unique_id(std::string const& base, fs::path const& folder) {
    auto taken = [&](std::string const& name) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // taken.
        return fs::symlink_status(folder / name, ec).type() != fs::file_type::not_found;
    };
    auto candidate = base;
    for (unsigned n = 2; taken(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// With kept b, x, a and present a, b, c the result is b, a, c: x is dropped because it isn't
// present, and c follows as new. The insert into `taken` lets an id through once, even if a list
// repeats it.
std::vector<std::string> in_order(std::vector<std::string> const& kept, std::vector<std::string> const& present) {
    std::set<std::string_view> there(present.begin(), present.end());
    std::set<std::string_view> taken;
    std::vector<std::string> out;
    for (auto const* list : {&kept, &present})
        for (auto const& id : *list)
            if (there.count(id) && taken.insert(id).second)
                out.push_back(id);
    return out;
}

// An app whose manifest is gone drops out of the order, and one not yet in `kept` goes to the end
// in manifest order.
std::vector<std::string> app_order(std::vector<std::string> const& kept, std::vector<zorv_core::app::AppManifest> const& manifests) {
    std::vector<std::string> ids;
    for (auto const& manifest : manifests)
        ids.push_back(manifest.id);
    return in_order(kept, ids);
}

}
