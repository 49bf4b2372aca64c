// selection: one continuous selection over read-only text drawn as several blocks
// (paragraphs, list items, table cells, code lines), made with the pointer and copied as
// plain text with selection::Copy (cmd-c in the key context "SelectableText").
//
// A Selection entity holds the selection of one region. The region's drawer hands over
// its blocks (Selectable) on every render; each block's text is laid out and painted by a
// Painter, which records the layout so the pointer can be hit-tested against it. A press
// selects a character position, a word (two clicks) or a block (three); a drag extends by
// that unit and always keeps the pressed unit selected. Links are followed when pressed
// and released on the same link without selecting; only http, https and mailto addresses
// are handed to the system's opener.
//
// States of a press: none -> on text or on a link (press) -> none (release, or a move
// without the left button). The range outlives the press; a press outside the region
// clears it.
#pragma once

#include "ui/selection/plain.h"

#include "gui/focus.h"
#include "gui/input.h"
#include "gui/text.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gui {
class App;
class Window;
}

namespace zorv_ui::selection {

struct WebAddress {
    std::string url;
};
using FollowHandler = std::shared_ptr<std::function<void(gui::Window&, gui::App&)> const>;

struct Follow {
    std::variant<WebAddress, FollowHandler> target;
    // Calls the handler, or hands a web address to the system's opener when its scheme is
    // http, https or mailto (anything else is logged and ignored).
    static void run(Follow const& follow, gui::Window& window, gui::App& app);
};

struct Link {
    Follow follow;
    ByteRange range;
};

struct Selectable {
    std::vector<plain::StandIn> replacements;
    SharedText text;
    Joint joint = Joint::Paragraph;
    std::vector<Link> links;
};

// A block's text as last laid out: its bounds in the window, the line height and one
// wrapped line per hard line of the text.
struct BlockLayout {
    gui::Bounds bounds;
    float line_height = 0;
    std::vector<gui::WrappedLine> lines;
};

struct Block {
    Selectable selectable;
    std::optional<BlockLayout> layout;
};

enum class SelectUnit : std::uint8_t { Character, Word, Block };

struct OnText {};
struct OnLink {
    std::size_t block = 0;
    std::size_t link = 0;
};
using Press = std::variant<std::monostate, OnText, OnLink>;

struct Selection {
    std::optional<std::pair<Spot, Spot>> range;  // anchor, head
    Press press;
    std::pair<Spot, Spot> origin;  // the unit the press selected
    SelectUnit unit = SelectUnit::Character;
    std::vector<Block> blocks;
    gui::FocusHandle focus;

    // A new selection with a new focus handle (not a tab stop), no range, no blocks.
    static Selection make(gui::Window& window);
    // One block per selectable, without layouts; range, press and origin stay.
    static void set_blocks(Selection& selection, std::vector<Selectable> selectables);
    static std::optional<Spot> spot_at(std::vector<Block> const& blocks, bool exact, float x, float y);
    // False when the press hit nothing (then nothing changed).
    static bool press_at(Selection& selection, gui::MouseDownEvent const& event);
    // True when the range changed.
    static bool drag_to(Selection& selection, gui::MouseMoveEvent const& event);
    static std::optional<Follow> release(Selection& selection, gui::MouseUpEvent const& event);
    static std::string plain_text(Selection const& selection, Spot start, Spot end);
    // The ordered, non-empty range, if any.
    static std::optional<std::pair<Spot, Spot>> ordered(Selection const& selection);
};

// The byte offset in a block's text at a window point: the character under it when
// `exact` (the nearest boundary when the point is beside the text), else the nearest
// character boundary.
std::size_t index_at(BlockLayout const& layout, bool exact, float x, float y);

// Whether an address may be opened: http and https with a host, or mailto with an
// address; the scheme is parsed, not matched as a prefix.
bool is_openable(std::string_view url);

struct Copy {
    static constexpr char const* name = "selection::Copy";
    bool operator==(Copy const&) const = default;
};

}
