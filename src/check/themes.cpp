/*
 * Tests each file of a themes folder first by its name and then by its content; a file that fails
 * yields one problem, so an empty result means every file reads as a theme.
 */
#include "check/themes.h"

#include "check/component_rules_messages.h"
#include "check/wording.h"
#include "core/theme/definition.h"

namespace zorv_check::themes {

namespace m = component_rules_messages;

std::vector<Diagnostic> theme_problems(std::map<std::string, std::string> const& files) {
    std::vector<Diagnostic> out;
    for (auto const& [path, bytes] : files) {
        auto shown = "themes/" + path;
        if (path.ends_with(".json") && path.find('/') == std::string::npos) {
            // Cutting the five characters of ".json" turns "dark.json" into "dark".
            auto stem = std::string_view(path).substr(0, path.size() - 5);
            auto read = zorv_core::theme::ThemeSpec::from_file(stem, bytes);
            if (!read)
                out.push_back(Diagnostic::in_file(shown, read.error() + "."));
        } else {
            out.push_back(Diagnostic::in_file(shown, wording::filled(m::not_a_theme, {{"path", shown}})));
        }
    }
    return out;
}

}
