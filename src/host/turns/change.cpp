#include "host/turns/change.h"

#include "check/turn.h"
#include "core/white_space.h"

#include <algorithm>
#include <tuple>

namespace zorv_host::turns {

turn_outcome::Problems rejected(std::vector<Diagnostic> problems) {
    auto key = [](Diagnostic const& d) { return std::tie(d.file, d.line, d.column, d.message); };
    std::sort(problems.begin(), problems.end(), [&](auto const& a, auto const& b) { return key(a) < key(b); });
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
