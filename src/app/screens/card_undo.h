// card_undo: the undo state of each chat card, kept by the window per (conversation id,
// card key) while the undo or redo of its change runs in the background and after it. The
// cards only read it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zorv_mac::screens::chat {

namespace card_undo {
struct Working { bool operator==(Working const&) const = default; };
struct Undone {
    std::string text;
    // The commit the undo took back, so that Redo brings back exactly that change.
    std::optional<std::uint64_t> commit;
    bool operator==(Undone const&) const = default;
};
struct Redoing { std::string text; bool operator==(Redoing const&) const = default; };
struct Failed { std::string text; bool operator==(Failed const&) const = default; };
}
using CardUndo = std::variant<card_undo::Working, card_undo::Undone, card_undo::Redoing, card_undo::Failed>;
// By (conversation id, card key).
using CardUndos = std::map<std::pair<std::string, std::string>, CardUndo>;

}
