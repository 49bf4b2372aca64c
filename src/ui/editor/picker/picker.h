// picker: the insert menu behind "/", "@" and "[[": when typing opens it, what has been
// typed after the trigger, which entries match, how a chosen block kind rewrites the
// source, and the Markdown of page and mention links. The editor keeps which menu is open.
#pragma once

#include "ui/editor/edits/doc.h"
#include "ui/editor/view/block.h"

#include "ui/field/suggest.h"
#include "ui/icons/icon_name.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_ui::editor::picker {

enum class MenuKind { Blocks, Pages, Suggestions };

struct Menu {
    MenuKind kind = MenuKind::Blocks;
    std::size_t list = 0;  // the suggestion list, for the suggestion kind
    std::size_t start = 0; // the trigger's offsets in the source
    std::size_t end = 0;
    bool operator==(Menu const&) const = default;
};

enum class TurnKind { Text, Heading, Bullets, Numbers, Checks, Quote, Code, Divider, Table, PageLink };

struct Turn {
    TurnKind kind = TurnKind::Text;
    std::uint8_t level = 0;  // 1 to 3 for headings
    bool operator==(Turn const&) const = default;
};

// A page the editor's text may link to.
struct PageChoice {
    std::string label;
    std::string page;
    zorv_core::pages::Params params;
    std::optional<icons::IconName> icon;
    bool operator==(PageChoice const&) const = default;
};

using Choice = std::variant<Turn, PageChoice, field::Suggestion>;

std::optional<Menu> opened_by(std::string_view source, std::size_t caret, std::string_view typed,
                              std::span<std::string const> page_triggers);
std::optional<std::string> query(std::string_view source, Menu const& menu, std::size_t caret);
std::vector<Choice> choices(Menu const& menu, std::string_view query, std::span<PageChoice const> pages);
std::string label(Choice const& choice);
std::optional<std::string> hint(Choice const& choice, std::string_view page_trigger);

edits::Edited turn_into(edits::Doc const& doc, std::size_t caret, Turn turn);

std::string label_markdown(std::string_view text);
std::string link_markdown(std::string_view label, view::PageLink const& link);
std::string mention_markdown(std::string_view trigger, field::Suggestion const& suggestion);

}
