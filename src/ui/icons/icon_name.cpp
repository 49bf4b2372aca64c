/*
 * Maps icon names to enum values and back, and hands out each icon's SVG, using the enum's number
 * as the index into both tables. The SVG texts are built together on the first call of svg() and
 * then kept.
 */
#include "ui/icons/icon_name.h"

#include "ui/icons/redraw.h"

#include <array>
#include <string>

namespace zorv_ui::icons {

namespace {

// Must stay in the enum's order, as only the position links the two. The array's size rejects an
// extra name, but a forgotten one would leave an empty entry at the end.
constexpr std::array<std::string_view, icon_count> names{
    "arrow-right",
    "arrow-up",
    "bell",
    "bolt",
    "bot",
    "branch",
    "calendar",
    "camera",
    "chart",
    "chat",
    "check",
    "chevron-down",
    "chevron-left",
    "chevron-right",
    "chevrons-up-down",
    "clock",
    "cloud",
    "code",
    "copy",
    "database",
    "dots",
    "download",
    "edit",
    "external",
    "eye",
    "file",
    "filter",
    "folder",
    "fork",
    "globe",
    "grid",
    "hash",
    "heart",
    "help",
    "home",
    "image",
    "info",
    "key",
    "laptop",
    "layers",
    "lightbulb",
    "link",
    "list",
    "lock",
    "mail",
    "map-pin",
    "message-alert",
    "mic",
    "minus",
    "moon",
    "octagon-alert",
    "paperclip",
    "pause",
    "phone",
    "play",
    "plug",
    "plus",
    "pulse",
    "receipt",
    "redo",
    "refresh",
    "search",
    "server",
    "share",
    "shield",
    "sidebar",
    "sliders",
    "star",
    "stop",
    "store",
    "sun",
    "tag",
    "terminal",
    "trash",
    "undo",
    "upload",
    "users",
    "wallet",
    "warning",
    "x",
    "yen",
};

}

std::optional<IconName> from_name(std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
            return static_cast<IconName>(i);
    return std::nullopt;
}

// The index is not checked, so the value must be one of the enumerators.
std::string_view name(IconName icon) { return names[static_cast<std::size_t>(icon)]; }

std::string_view svg(IconName icon) {
    // Initialised once even when threads race for the first call; the returned views stay valid
    // because the strings are never changed afterwards.
    static std::array<std::string, icon_count> const texts = [] {
        std::array<std::string, icon_count> out;
        for (std::size_t i = 0; i < icon_count; ++i) {
            auto icon = static_cast<IconName>(i);
            out[i] = redrawn(drawing_source(icon), icon == IconName::Camera || icon == IconName::Sidebar);
        }
        return out;
    }();
    return texts[static_cast<std::size_t>(icon)];
}

}
