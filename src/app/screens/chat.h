// chat: the chat screen: the space's conversations on the left, the open conversation on
// the right with its header, its transcript (or an empty state) and the composer. Drawn
// each frame from a ChatView the Shell assembles; it keeps nothing between frames.
#pragma once

#include "app/chat/model.h"
#include "app/live/workspace.h"
#include "app/screens/card_undo.h"
#include "app/screens/hands.h"

#include "core/files.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/input.h"
#include "ui/kit/style.h"

#include "gui/element.h"
#include "gui/scroll.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_mac::screens::chat {

using zorv_core::files::FileRef;
using Conversation = model::chat::Conversation;
using zorv_ui::kit::Theme;

struct PointRow {
    std::string name, color;
    zorv_ui::icons::IconName icon = zorv_ui::icons::IconName::Grid;
};
struct PointMenu {
    std::vector<PointRow> rows;
    std::size_t selected = 0;
};

// Resolves a kept file's hash to its path on this computer, or none.
using FilePath = std::function<std::optional<std::string>(zorv_core::files::Hash const&)>;

struct ChatPictures {
    std::vector<FileRef> attached;
    std::optional<std::string> note;
    std::optional<std::string> refused;
    FilePath file_path;  // none: no open space, no pictures
};

struct ChatView {
    std::vector<std::string> cannot_change;
    std::optional<PointMenu> point_menu;
    ChatPictures pictures;
    // Why the message typed is still in the composer: it did not reach Chat.
    std::optional<std::string> undelivered;
    std::vector<Conversation> const* conversations = nullptr;  // newest first
    std::string name;
    std::optional<zorv_ui::kit::Field> composer;
    std::optional<gui::ScrollHandle> scroll;
    CardUndos const* undo = nullptr;
    Conversation const* open = nullptr;
    live::workspace::Space const* space = nullptr;
    float bottom_room = 0;
    bool needs_an_agent = false;
    AgentKind agent = AgentKind::ClaudeCode;
    std::int64_t now_ms = 0;  // 0: the clock's
};

inline constexpr float list_width = 261;

// Send or Stop by the open conversation's activity: Stop while the agent starts, works,
// asks about a layout or fixes.
bool shows_stop(Conversation const* open);

gui::Div render(ChatView const& view, Theme const& theme, Reach const& reach, gui::Window& window, gui::App& app);
gui::Div composer(ChatView const& view, Theme const& theme, Reach const& reach, gui::Window& window, gui::App& app);
gui::Div row_content(zorv_ui::icons::IconName icon, std::string const& color, std::string const& title,
                     std::optional<gui::Div> trailing, bool selected, Theme const& theme);

}
