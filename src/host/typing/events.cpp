#include "host/typing/events.h"

#include "check/offers.h"
#include "check/syntax.h"
#include "core/app.h"
#include "core/app_json.h"
#include "core/json/read.h"
#include "host/disk.h"
#include "host/files.h"

#include <algorithm>
#include <set>

namespace zorv_host::typing::events {

using zorv_core::Error;
namespace fs = std::filesystem;

namespace {

// A used app's functions.ts; none without an apps folder, which would read from the
// working directory.
std::optional<std::string> functions_of(fs::path const& apps_folder, std::string const& id) {
    if (apps_folder.empty() || !disk::is_plain_name(id))
        return std::nullopt;
    auto text = disk::read_file(apps_folder / id / "functions.ts");
    return text ? std::optional<std::string>(std::move(*text)) : std::nullopt;
}

bool exported(zorv_check::syntax::Tree const& tree, zorv_check::syntax::NodeId node) {
    for (auto mod : tree.in(node, "modifiers"))
        if (tree.is(mod, "ExportKeyword"))
            return true;
    return false;
}

}

bool declares_events(zorv_check::syntax::Frontend& frontend, std::string_view source) {
    auto tree = frontend.tree(source, false);
    if (!tree)
        return false;
    auto const& t = **tree;
    for (auto statement : t.in(0, "statements")) {
        if (!t.is(statement, "TypeAliasDeclaration") && !t.is(statement, "InterfaceDeclaration"))
            continue;
        auto name = t.one(statement, "name");
        if (name != zorv_check::syntax::no_node && t.value(name) == "Events" && exported(t, statement))
            return true;
    }
    return false;
}

std::string events_declarations(zorv_check::syntax::Frontend& frontend, std::optional<std::string_view> functions_ts,
                                fs::path const& apps_folder, std::vector<std::string> const& used) {
    std::vector<std::string> imports;
    std::string own_block = "  interface AppEvents {}";
    if (functions_ts && declares_events(frontend, *functions_ts)) {
        imports.emplace_back("import type { Events as Own } from \"../functions\";");
        own_block = "  interface AppEvents extends Own {}";
    }
    std::vector<std::string> entries;
    for (std::size_t n = 0; n < used.size(); ++n) {
        auto const& id = used[n];
        auto text = functions_of(apps_folder, id);
        if (text && declares_events(frontend, *text)) {
            imports.push_back("import type { Events as Used" + std::to_string(n) + " } from \"apps/" + id + "\";");
            entries.push_back("    \"" + id + "\": Used" + std::to_string(n) + ";");
        } else {
            entries.push_back("    \"" + id + "\": {};");
        }
    }
    std::string used_block = "  interface UsedEvents {}";
    if (!entries.empty()) {
        used_block = "  interface UsedEvents {";
        for (auto const& entry : entries)
            used_block += "\n" + entry;
        used_block += "\n  }";
    }
    std::string text = "// Written by tallowin from the Events of functions.ts here and in the apps this app uses. Do not edit.\n";
    for (auto const& line : imports)
        text += line + "\n";
    return text + "export {};\n\ndeclare module \"zorv\" {\n" + own_block + "\n" + used_block + "\n}\n";
}

std::vector<Named> used_declarations(zorv_check::syntax::Frontend& frontend, fs::path const& apps_folder,
                                     std::vector<std::string> const& used) {
    std::vector<Named> out;
    for (auto const& id : used) {
        auto text = functions_of(apps_folder, id);
        if (!text)
            continue;
        // The other app's problems are its own check's business.
        out.emplace_back(id + ".d.ts", zorv_check::offers::offered(frontend, id, *text).declarations);
    }
    return out;
}

zorv_core::Result<void> write_used_declarations(fs::path const& folder, std::vector<Named> const& files) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(folder, ec)))
        return tl::make_unexpected(Error::failed("it is a symbolic link").context("write " + folder.string()));
    std::set<std::string> kept;
    for (auto const& [name, text] : files)
        kept.insert(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto const& path = it->path();
        auto name = path.filename().string();
        if (kept.contains(name))
            continue;
        std::error_code removed;
        if (!fs::is_directory(fs::symlink_status(path)) && fs::remove(path, removed) && !removed)
            continue;
        return tl::make_unexpected(
            (removed ? Error::from(removed) : Error::failed("it is a folder")).context("remove " + path.string()));
    }
    for (auto const& [name, text] : files) {
        if (!disk::is_plain_name(name))
            continue;
        ZORV_TRY(files::write_if_changed(folder / name, text));
    }
    return {};
}

std::vector<std::string> users_of(fs::path const& apps_folder, std::vector<std::string> const& changed) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(apps_folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = it->path().filename().string();
        if (!zorv_core::app::is_app_id(name) || std::find(changed.begin(), changed.end(), name) != changed.end())
            continue;
        auto text = disk::read_file(it->path() / "app.json");
        if (!text)
            continue;
        auto manifest = zorv_core::json::read_text(*text, zorv_core::app::read_manifest);
        if (!manifest)
            continue;
        if (std::any_of(changed.begin(), changed.end(), [&](std::string const& id) { return zorv_core::app::uses(*manifest, id); }))
            out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}
