/*
 * Works out what a turn would land and words it for the history and the agent. read_proposed loads
 * the working folders, and compare_with_recorded sets them against the space's newest sources,
 * giving either the moved ids or the landings. intent_of then turns those landings into one
 * sentence. Nothing here writes to the space or to disk.
 */
#include "host/turns/change.h"

#include "check/turn.h"
#include "core/white_space.h"

#include <algorithm>
#include <tuple>

namespace zorv_host::turns {

turn_outcome::Problems rejected(std::vector<Diagnostic> problems) {
    auto key = [](Diagnostic const& d) { return std::tie(d.file, d.line, d.column, d.message); };
    std::sort(problems.begin(), problems.end(), [&](auto const& a, auto const& b) { return key(a) < key(b); });
    // unique drops only neighbours, so this relies on the sort above having put equal problems
    // side by side.
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return {std::move(problems)};
}

std::string listed(std::vector<std::string> const& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

std::vector<Diagnostic> in_folder(std::string const& id, std::vector<Diagnostic> diagnostics) {
    for (auto& diagnostic : diagnostics)
        diagnostic.file = id + "/" + diagnostic.file;
    return diagnostics;
}

std::string intent_of(std::vector<Landing> const& landings, std::string_view description) {
    std::vector<std::string> made;
    std::vector<std::string> changed;
    // The description is attached to the changed apps alone; a turn that only makes apps leaves it
    // out.
    for (auto const& landing : landings)
        (landing.existed ? changed : made).push_back(landing.name);
    std::string made_part = made.size() == 1 ? made[0] + " was made" : listed(made) + " were made";
    auto const trimmed = zorv_core::white_space::trimmed(description);
    std::string changed_part = listed(changed) + " changed";
    if (!trimmed.empty())
        changed_part += ": " + std::string(trimmed);
    if (made.empty())
        return changed_part;
    if (changed.empty())
        return made_part;
    return made_part + " and " + changed_part;
}

std::string landing_name(std::string const& id, Files const& files) {
    if (id == "themes")
        return "Themes";
    auto manifest = zorv_check::turn::manifest_of(files);
    return manifest ? manifest->name : id;
}

}

#include "host/files.h"
#include "host/space/sources.h"

namespace zorv_host::turns {

zorv_core::Result<Compared> compare_with_recorded(space::Space const& space, Proposed const& proposed,
                                                 std::map<std::string, Files> const& made_from) {
    std::vector<std::string> moved;
    std::vector<Landing> landings;
    for (auto const& [id, files] : proposed) {
        auto newest = ZORV_TRY(space::sources(space, id));
        auto const base = made_from.find(id);
        // Tested before the equality below, so an app whose sources moved on counts as moved even
        // when the proposal matches the newest ones. An id absent from made_from skips this test.
        if (base != made_from.end() && base->second != newest.files) {
            moved.push_back(id);
            continue;
        }
        if (files == newest.files)
            continue;
        landings.push_back(Landing{newest.version, landing_name(id, files), id, files,
                                   !newest.files.empty() || id == space::themes_app});
    }
    // One moved app discards the landings gathered for the others, so a turn is never landed in
    // part.
    if (!moved.empty())
        return Compared{std::move(moved)};
    return Compared{std::move(landings)};
}

zorv_core::Result<Proposed> read_proposed(std::filesystem::path const& work_dir, std::vector<std::string> const& names) {
    Proposed proposed;
    for (auto const& name : names) {
        auto const folder = work_dir / name;
        // symlink_status doesn't follow links, so a linked folder, like a missing one, yields no
        // files. Its name stays in the list, which lets a removed folder compare as a change.
        std::error_code ec;
        auto files = std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)) ? ZORV_TRY(files::collect(folder))
                                                                                                 : Files{};
        proposed.emplace_back(name, std::move(files));
    }
    return proposed;
}

}
