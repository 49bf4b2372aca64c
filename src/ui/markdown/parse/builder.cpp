/*
 * Turns the Markdown parser's events into the block tree. Inline events gather runs in m_inline;
 * close_inline() finishes them and makes a paragraph, heading or picture, which push_block() puts
 * into the innermost container on m_stack. An end event closes the open inline before it takes its
 * box off, so that last paragraph still lands inside the box, and then pushes the finished block
 * into the parent. Marks, links, a code block, a picture and a chip are state beside the stack,
 * read by text() and marked_run(). finish() comes last and moves the tree out.
 */
#include "ui/markdown/parse/builder.h"

#include "ui/editor/inlines/chips.h"
#include "ui/markdown/blank.h"
#include "ui/text/properties.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_ui::markdown::parse {

namespace utf8 = zorv_core::utf8;

namespace {

char32_t first_scalar(std::string_view text) {
    auto const d = utf8::decode(text, 0);
    return d ? d->scalar : utf8::replacement;
}

// The text must not be empty, as the start would wrap; push_run() checks that first. It steps back
// over at most three continuation bytes: for E3 81 8B it starts at 8B, passes 81 and decodes at
// E3.
char32_t last_scalar(std::string_view text) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    auto const d = utf8::decode(text, start);
    // A character that stops short of the end means stray bytes follow it, so the replacement
    // character stands for them.
    return d && start + d->length == text.size() ? d->scalar : utf8::replacement;
}

// Code and chips keep their blanks. The run may end up empty; finished() takes it out later.
void trim_last_run(Runs& runs) {
    if (runs.empty() || runs.back().code || runs.back().chip)
        return;
    auto& text = runs.back().text;
    text.resize(blank::trimmed_end(text).size());
}

std::string joined_text(Runs const& runs) {
    std::string out;
    for (auto const& r : runs)
        out += r.text;
    return out;
}

}

// Ideographic punctuation counts, so a line ending in "。" joins too. Hangul syllables (from
// U+AC00) lie outside these ranges, so Korean lines are joined with a space.
bool is_cjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

Builder::Builder() {
    m_stack.emplace_back(RootBox{});
}

void Builder::open_inline(bool heading, std::uint8_t level) {
    close_inline();
    m_inline = Inline{};
    m_inline->heading = heading;
    m_inline->level = level;
}

// Does nothing when no inline is open, so block starts and ends can call it freely.
void Builder::close_inline() {
    if (!m_inline)
        return;
    Inline current = std::move(*m_inline);
    m_inline.reset();
    trim_last_run(current.runs);
    // A paragraph that is just one picture becomes a picture block: "![cat](c.png)" gives the text
    // "cat", equal to the alt. "See ![cat](c.png)" gives "See cat" and stays a paragraph showing
    // the alt as text. This comes before the blank check, so a picture with an empty alt is kept.
    if (!current.heading && current.pictures == 1 &&
        blank::trimmed(joined_text(current.runs)) == blank::trimmed(current.last_alt)) {
        push_block({Picture{std::move(current.last_alt), std::move(current.last_source)}});
        return;
    }
    auto runs = finished(std::move(current.runs));
    // Also true for no runs at all. A blank heading leaves here before it can take an anchor.
    if (std::all_of(runs.begin(), runs.end(), [](Run const& r) { return blank::is_blank(r.text); }))
        return;
    if (!current.heading) {
        push_block({Paragraph{std::move(runs)}});
        return;
    }
    auto anchor = heading_anchor(runs);
    push_block({Heading{std::move(runs), std::move(anchor), current.level}});
}

// The anchor is the lower-cased text with spaces as "-" and other punctuation dropped: "What's
// New?" gives "whats-new", and a second such heading "whats-new-1".
std::string Builder::heading_anchor(Runs const& runs) {
    auto const lowered = text::lower_case(blank::trimmed(joined_text(runs)));
    std::string base;
    zorv_core::utf8::for_each_lossy(lowered, [&](char32_t c, std::string_view bytes) {
        if (c == U' ')
            base += '-';
        else if (c == U'-' || c == U'_' || text::is_alphanumeric(c))
            base += bytes;
    });
    auto [entry, fresh] = m_taken_anchors.try_emplace(base, 0);
    if (fresh)
        return base;
    std::string candidate;
    // A numbered name may already belong to another heading: after "a", "a-1" and "a" again, the
    // count goes to 1, finds "a-1" taken and settles on "a-2". The result is entered as well, so a
    // later heading cannot get it from its own text.
    do {
        ++entry->second;
        candidate = base + "-" + std::to_string(entry->second);
    } while (m_taken_anchors.contains(candidate));
    m_taken_anchors.emplace(candidate, 0);
    return candidate;
}

// Waiting anchors go in front of the block, in the same container. Those still waiting when a
// quote ends land before the quote, since its box is off the stack by then.
void Builder::push_block(Block block) {
    for (auto& name : m_anchors)
        place({Anchor{std::move(name)}});
    m_anchors.clear();
    place(std::move(block));
}

void Builder::place(Block block) {
    if (m_stack.empty())
        m_stack.emplace_back(RootBox{});
    std::visit(
        [&](auto& box) {
            using Box = std::decay_t<decltype(box)>;
            if constexpr (std::is_same_v<Box, ListBox>) {
                // Blocks reach a list directly when its item was cut for depth. They share one
                // item, made here on first need, with a check beside it so that both vectors keep
                // the same length.
                if (box.list.items.empty()) {
                    box.list.items.emplace_back();
                    box.list.checks.push_back(ItemCheck::None);
                }
                box.list.items.back().push_back(std::move(block));
            } else if constexpr (!std::is_same_v<Box, TableBox>) {
                box.blocks.push_back(std::move(block));
            }
        },
        m_stack.back());
}

// The marks are depths, so in nested emphasis the inner end does not switch the mark off. The
// innermost link wins, and superscript wins over subscript.
Run Builder::marked_run() const {
    Run run;
    if (!m_links.empty())
        run.link = m_links.back();
    run.strong = m_strong > 0;
    run.emphasis = m_emphasis > 0;
    run.strike = m_strike > 0;
    run.underline = m_underline > 0;
    run.script = m_superscript > 0 ? ScriptPosition::Superscript
                 : m_subscript > 0 ? ScriptPosition::Subscript
                                   : ScriptPosition::Normal;
    return run;
}

void Builder::push_run(std::string_view text, Run const& run) {
    // Text that comes with no paragraph open starts one; the next block start or box end closes
    // it.
    if (!m_inline) {
        m_inline = Inline{};
    } else if (m_inline->soft_break) {
        m_inline->soft_break = false;
        auto& runs = m_inline->runs;
        bool const joins = !runs.empty() && !runs.back().text.empty() && !text.empty() &&
                           is_cjk(last_scalar(runs.back().text)) && is_cjk(first_scalar(text));
        if (!joins)
            append_between(runs, " ");
    }
    // Pushed without append(), so two neighbouring chips with the same target stay two pills.
    if (run.chip) {
        Run chip = run;
        chip.text = text;
        m_inline->runs.push_back(std::move(chip));
        return;
    }
    append(m_inline->runs, text, run);
}

// An open code block, picture or chip takes the text first, in that order, and without marks;
// otherwise it becomes a run.
void Builder::text(std::string_view text, bool code, std::string_view escaped) {
    if (m_code) {
        *m_code += text;
        return;
    }
    if (m_picture) {
        m_picture->alt += text;
        return;
    }
    if (m_chip) {
        m_chip->text += text;
        return;
    }
    // Returning here keeps empty text from opening a paragraph or using up a pending soft break.
    if (text.empty())
        return;
    if (code) {
        Run run = marked_run();
        run.code = true;
        push_run(text, run);
        return;
    }
    plain_text(text, escaped);
}

// Plain text, where the parser leaves references to undefined footnotes ("[^x]") as
// written: each becomes a reference to a note of its own, whose body is only the back link.
void Builder::plain_text(std::string_view text, std::string_view escaped) {
    auto const is_escaped = [&](std::size_t at) { return at < escaped.size() && escaped[at] == 'e'; };
    std::size_t done = 0;
    // In "see [^a] now" open is 4 and end is 7: "see " is pushed, then the reference, and done
    // becomes 8, leaving " now". A rejected candidate does not move done, so its characters go out
    // with the next plain stretch.
    for (std::size_t open = text.find("[^"); open != std::string_view::npos; open = text.find("[^", open + 1)) {
        std::size_t end = open + 2;
        while (end < text.size() && text[end] != ']' && text[end] != '[' && text[end] != ' ' && text[end] != '\t' &&
               text[end] != '\n')
            ++end;
        // "[^]", "[^a b]" and a label without its "]" stay text.
        if (end == open + 2 || end >= text.size() || text[end] != ']')
            continue;
        if (is_escaped(open) || is_escaped(open + 1) || is_escaped(end))
            continue;
        if (open > done)
            push_run(text.substr(done, open - done), marked_run());
        note_reference(text::lower_case(text.substr(open + 2, end - open - 2)));
        done = end + 1;
        open = end;
    }
    if (done < text.size())
        push_run(text.substr(done), marked_run());
}

// Whether a quote, list or item starting now is left unopened; the parser's events nest,
// so its end is the next end of those kinds while any is cut.
bool Builder::cut_open() {
    // Once one start is cut, those nested in it are cut and counted too, so that ends pair up with
    // starts. The root counts towards the limit. Notes and tables open without this check, which
    // is why their ends call pop() and not end_box().
    if (m_cut == 0 && m_stack.size() < deepest)
        return false;
    ++m_cut;
    return true;
}

bool Builder::cut_close() {
    if (m_cut == 0)
        return false;
    --m_cut;
    return true;
}

std::optional<Container> Builder::end_box() {
    close_inline();
    if (cut_close())
        return std::nullopt;
    return pop();
}

void Builder::quote_start(std::optional<AlertKind> alert) {
    close_inline();
    if (cut_open())
        return;
    if (alert)
        m_stack.emplace_back(AlertBox{{}, *alert});
    else
        m_stack.emplace_back(QuoteBox{});
}

void Builder::quote_end() {
    auto box = end_box();
    if (!box)
        return;
    if (auto* quote = std::get_if<QuoteBox>(&*box))
        push_block({Quote{std::move(quote->blocks)}});
    else if (auto* alert = std::get_if<AlertBox>(&*box))
        push_block({Alert{std::move(alert->blocks), alert->kind}});
}

void Builder::code_start(std::optional<std::string> language) {
    close_inline();
    m_code = std::string();
    m_language = std::move(language);
}

void Builder::code_end() {
    if (!m_code)
        return;
    auto code = std::move(*m_code);
    m_code.reset();
    // One line feed only: "a\n\n" keeps "a\n", so blank lines at the end of the code survive.
    if (code.ends_with('\n'))
        code.pop_back();
    push_block({Code{std::move(code), std::exchange(m_language, std::nullopt)}});
}

// Raw HTML runs through the same html() as inline HTML, in a paragraph of its own; if that adds no
// runs, close_inline() drops the paragraph.
void Builder::html_block(std::string_view raw) {
    open_inline(false, 0);
    html(raw);
    close_inline();
}

void Builder::list_start(std::uint64_t start, bool ordered) {
    close_inline();
    if (cut_open())
        return;
    ListBox box;
    box.list.start = start;
    box.list.ordered = ordered;
    m_stack.emplace_back(std::move(box));
}

void Builder::list_end() {
    auto box = end_box();
    if (!box)
        return;
    if (auto* list = std::get_if<ListBox>(&*box)) {
        auto& checks = list->list.checks;
        // One task item is enough to keep the vector, with None standing for the plain items.
        if (std::all_of(checks.begin(), checks.end(), [](ItemCheck c) { return c == ItemCheck::None; }))
            checks.clear();
        push_block({std::move(list->list)});
    }
}

void Builder::item_start() {
    close_inline();
    if (cut_open())
        return;
    m_stack.emplace_back(ItemBox{});
}

void Builder::task_marker(bool checked) {
    // The innermost box kept may be an outer item, which would otherwise get the mark of a cut
    // one.
    if (m_cut > 0)
        return;
    if (auto* item = std::get_if<ItemBox>(&m_stack.back()))
        item->check = checked ? ItemCheck::Checked : ItemCheck::Unchecked;
}

void Builder::item_end() {
    auto box = end_box();
    if (!box)
        return;
    auto* item = std::get_if<ItemBox>(&*box);
    auto* list = std::get_if<ListBox>(&m_stack.back());
    if (!item || !list)
        return;
    // Both vectors grow together, which keeps a check at the index of its item.
    list->list.items.push_back(std::move(item->blocks));
    list->list.checks.push_back(item->check);
}

void Builder::note_start(std::string label) {
    close_inline();
    m_stack.emplace_back(NoteBox{std::move(label), {}});
}

void Builder::note_end() {
    close_inline();
    auto box = pop();
    if (!box)
        return;
    // The first definition of a label wins. Labels are matched exactly here, and plain_text()
    // lower-cases its own, so callers must pass them lower-cased.
    if (auto* note = std::get_if<NoteBox>(&*box))
        m_note_bodies.try_emplace(std::move(note->label), std::move(note->blocks));
}

void Builder::note_reference(std::string label) {
    // Numbers follow the first reference: "b", "a", "b" give 1, 2, 1. The size is read before the
    // insertion, so the first note is 1.
    auto [entry, fresh] = m_note_numbers.try_emplace(label, m_note_numbers.size() + 1);
    if (fresh)
        m_note_order.push_back(std::move(label));
    Run run = marked_run();
    // Inside a link the number must lead to its note, not to the link's target.
    run.link.reset();
    run.note = {NoteMark::Role::Reference, entry->second};
    run.script = ScriptPosition::Superscript;
    push_run(std::to_string(entry->second), run);
}

void Builder::table_start(std::vector<CellAlign> alignments) {
    close_inline();
    TableBox box;
    box.table.alignments = std::move(alignments);
    m_stack.emplace_back(std::move(box));
}

// Does not use close_inline(), which would push a block. A cell without text still adds an empty
// entry, so that later cells keep their column.
void Builder::cell_end() {
    Runs runs;
    if (m_inline) {
        runs = std::move(m_inline->runs);
        m_inline.reset();
        trim_last_run(runs);
        runs = finished(std::move(runs));
    }
    if (auto* table = std::get_if<TableBox>(&m_stack.back()))
        table->row.push_back(std::move(runs));
}

void Builder::head_end() {
    if (auto* table = std::get_if<TableBox>(&m_stack.back()))
        table->table.header = std::exchange(table->row, {});
}

void Builder::row_end() {
    if (auto* table = std::get_if<TableBox>(&m_stack.back()))
        table->table.rows.push_back(std::exchange(table->row, {}));
}

void Builder::table_end() {
    close_inline();
    auto box = pop();
    if (!box)
        return;
    if (auto* table = std::get_if<TableBox>(&*box))
        push_block({std::move(table->table)});
}

void Builder::rule() {
    close_inline();
    push_block({Rule{}});
}

void Builder::soft_break() {
    if (m_inline)
        m_inline->soft_break = true;
}

void Builder::hard_break() {
    if (!m_inline)
        return;
    // Cancels a waiting soft break, which would put a space after the line feed.
    m_inline->soft_break = false;
    append_between(m_inline->runs, "\n");
}

void Builder::mark(Mark mark, bool start) {
    unsigned& depth = mark == Mark::Strong ? m_strong : mark == Mark::Emphasis ? m_emphasis : m_strike;
    if (start)
        ++depth;
    else if (depth > 0)
        --depth;
}

void Builder::link_start(std::string destination) {
    if (editor::inlines::chip_link(destination)) {
        Run chip;
        chip.chip = true;
        chip.link = std::move(destination);
        m_chip = std::move(chip);
        return;
    }
    m_links.push_back(std::move(destination));
}

void Builder::link_end() {
    if (m_chip) {
        Run chip = std::move(*m_chip);
        m_chip.reset();
        if (chip.text.empty())
            return;
        // Marks are read at the link's end, so those around the link apply to the chip and those
        // closed inside its label do not.
        Run run = marked_run();
        run.chip = true;
        run.link = std::move(chip.link);
        push_run(chip.text, run);
        return;
    }
    if (!m_links.empty())
        m_links.pop_back();
}

void Builder::image_start(std::string destination) {
    m_picture = Picture{std::string(), std::move(destination)};
}

void Builder::image_end() {
    if (!m_picture)
        return;
    Picture picture = std::move(*m_picture);
    m_picture.reset();
    if (!m_inline)
        m_inline = Inline{};
    // The count and the copies let close_inline() recognise a paragraph that is a lone picture.
    // The alt is pushed without marks, so an enclosing link or emphasis does not reach it.
    ++m_inline->pictures;
    m_inline->last_source = picture.source;
    m_inline->last_alt = picture.alt;
    push_run(picture.alt, Run{});
}

std::optional<Container> Builder::pop() {
    // The root stays, so m_stack.back() is valid after a pop.
    if (m_stack.size() <= 1)
        return std::nullopt;
    Container box = std::move(m_stack.back());
    m_stack.pop_back();
    return box;
}

// Goes by the labels in order of first reference, so a definition that is never referenced is left
// out, and a reference without a definition gets a body holding just the back link.
Blocks Builder::numbered_notes() {
    std::vector<Blocks> notes;
    for (std::size_t i = 0; i < m_note_order.size(); ++i) {
        Blocks body;
        if (auto found = m_note_bodies.find(m_note_order[i]); found != m_note_bodies.end())
            body = std::move(found->second);
        Run back;
        back.text = "\u21A9";
        back.note = {NoteMark::Role::BackLink, i + 1};
        // The arrow joins a closing paragraph; after a list, code or other block it needs a
        // paragraph of its own.
        if (!body.empty() && std::holds_alternative<Paragraph>(body.back().value)) {
            auto& runs = std::get<Paragraph>(body.back().value).runs;
            append(runs, " ", Run{});
            runs.push_back(std::move(back));
        } else {
            body.push_back({Paragraph{{std::move(back)}}});
        }
        notes.push_back(std::move(body));
    }
    if (notes.empty())
        return {};
    Blocks out;
    out.push_back({Notes{std::move(notes)}});
    return out;
}

Blocks Builder::finish() {
    close_inline();
    code_end();
    // Cut starts have no box on the stack; if they still counted, the ends below would be spent on
    // them first.
    m_cut = 0;
    // Each of these ends takes one box off, so the loop stops at the root.
    while (m_stack.size() > 1) {
        // Each open container is finished as its end event would finish it.
        auto const& top = m_stack.back();
        if (std::holds_alternative<QuoteBox>(top) || std::holds_alternative<AlertBox>(top))
            quote_end();
        else if (std::holds_alternative<ItemBox>(top))
            item_end();
        else if (std::holds_alternative<ListBox>(top))
            list_end();
        else if (std::holds_alternative<NoteBox>(top))
            note_end();
        else
            table_end();
    }
    for (auto& name : m_anchors)
        place({Anchor{std::move(name)}});
    m_anchors.clear();
    // The notes are gathered after the loop, as note_end() is what stores their bodies, and placed
    // after the leftover anchors to stay last.
    for (auto& notes : numbered_notes())
        place(std::move(notes));
    return std::move(std::get<RootBox>(m_stack.front()).blocks);
}

}
