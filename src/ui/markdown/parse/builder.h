// builder: the state of one parse, fed with the Markdown parser's events in document order
// (a paragraph's inline events between its start and end, items inside their list, cells
// inside their rows, the head's cells before the first row). Private to parse.
//
// The container stack's bottom is the root, never taken off before finish(). An end event
// pops the innermost container; one of another kind than the event expects is dropped with
// its content. Any block start closes the open paragraph first, so a paragraph never spans
// a container boundary.
//
// The stack holds at most `deepest` containers: a quote, list or item that would go deeper
// is not opened, and its content goes to the deepest container kept. Everything that walks
// the model (the destructor of a block, the view, the print page) recurses once per level,
// so the cut keeps a text of a million ">" from overflowing the stack.
#pragma once

#include "ui/markdown/parse.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::markdown::parse {

struct RootBox { Blocks blocks; };
struct QuoteBox { Blocks blocks; };
struct AlertBox { Blocks blocks; AlertKind kind = AlertKind::Note; };
struct ItemBox { Blocks blocks; ItemCheck check = ItemCheck::None; };
struct ListBox { List list; };
struct NoteBox { std::string label; Blocks blocks; };
struct TableBox {
    Table table;
    std::vector<Runs> row;  // the cells of the row being read
};
using Container = std::variant<RootBox, QuoteBox, AlertBox, ItemBox, ListBox, NoteBox, TableBox>;

// The paragraph or heading being filled.
struct Inline {
    Runs runs;
    bool heading = false;
    std::uint8_t level = 0;
    std::size_t pictures = 0;
    std::string last_source;
    std::string last_alt;
    bool soft_break = false;
};

enum class Mark { Strong, Emphasis, Strike };

class Builder {
public:
    static constexpr std::size_t deepest = 128;

    Builder();

    void paragraph_start() { open_inline(false, 0); }
    void heading_start(std::uint8_t level) { open_inline(true, level); }
    void inline_end() { close_inline(); }
    // `escaped`, when not empty, marks with 'e' each byte of a plain text that the source
    // wrote as an escape or a character reference: such a "[", "^" or "]" is never read
    // as part of a footnote reference.
    void text(std::string_view text, bool code, std::string_view escaped = {});
    void quote_start(std::optional<AlertKind> alert);
    void quote_end();
    void code_start(std::optional<std::string> language);
    void code_end();
    void html_block(std::string_view raw);
    void html(std::string_view text);
    void list_start(std::uint64_t start, bool ordered);
    void list_end();
    void item_start();
    void task_marker(bool checked);
    void item_end();
    void note_start(std::string label);
    void note_end();
    void note_reference(std::string label);
    void table_start(std::vector<CellAlign> alignments);
    void cell_start() { open_inline(false, 0); }
    void cell_end();
    void head_end();
    void row_end();
    void table_end();
    void rule();
    void soft_break();
    void hard_break();
    void mark(Mark mark, bool start);
    void link_start(std::string destination);
    void link_end();
    void image_start(std::string destination);
    void image_end();

    // Ends the text: closes what is open, places pending anchors and the notes.
    Blocks finish();

private:
    void open_inline(bool heading, std::uint8_t level);
    void close_inline();
    void push_block(Block block);
    void place(Block block);
    void push_run(std::string_view text, Run const& run);
    void plain_text(std::string_view text, std::string_view escaped);
    Run marked_run() const;
    std::optional<Container> pop();
    bool cut_open();
    bool cut_close();
    // Ends the box of a start that counts with cut_open(): the box taken off the stack, or
    // none when that start was cut.
    std::optional<Container> end_box();
    std::string heading_anchor(Runs const& runs);
    Blocks numbered_notes();

    std::vector<Container> m_stack;
    std::optional<Inline> m_inline;
    std::vector<std::string> m_links;       // open link targets, innermost last
    std::vector<std::string> m_anchors;     // names waiting for the next block
    std::optional<std::string> m_code;      // the code block being read
    std::optional<std::string> m_language;
    std::optional<Picture> m_picture;
    std::optional<Run> m_chip;              // target in `link`, label in `text`
    unsigned m_strong = 0, m_emphasis = 0, m_strike = 0;
    unsigned m_underline = 0, m_superscript = 0, m_subscript = 0;
    unsigned m_open_anchors = 0;
    std::size_t m_cut = 0;  // quotes, lists and items not opened because the stack was full
    std::map<std::string, std::size_t> m_taken_anchors;  // anchor to its count
    std::map<std::string, std::uint64_t> m_note_numbers;  // lower-cased label to number
    std::vector<std::string> m_note_order;                // labels by number
    std::map<std::string, Blocks> m_note_bodies;
};

// CJK characters: a soft break between two of them joins the lines without a space.
bool is_cjk(char32_t c);

}
