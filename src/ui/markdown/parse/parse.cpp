// parse(): drives cmark-gfm (tables, strikethrough, task lists and footnotes on; no
// autolink extension, since the finishing pass finds bare addresses itself, and no tag
// filter, since inline HTML must arrive raw) and feeds its tree to the builder in document
// order. It adds what cmark-gfm lacks:
// - GitHub alerts: a quote whose first line, its text nodes joined, is "[!NOTE]" … "[!CAUTION]";
// - footnote definitions where they stand: cmark-gfm moves the referenced ones to the end of
//   the document (and drops the rest), so they are put back by source position, and
//   reference numbers follow the order in which references are met;
// - references to undefined labels, which cmark-gfm leaves as text (the builder reads them).
#include "ui/markdown/parse.h"

#include "ui/markdown/parse/builder.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace zorv_ui::markdown::parse {

namespace {

struct FreeParser {
    void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct FreeNode {
    void operator()(cmark_node* n) const { cmark_node_free(n); }
};
using Node = std::unique_ptr<cmark_node, FreeNode>;

cmark_parser* new_parser() {
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    auto* parser = cmark_parser_new(CMARK_OPT_FOOTNOTES | CMARK_OPT_VALIDATE_UTF8);
    for (char const* name : {"table", "strikethrough", "tasklist"})
        if (auto* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    return parser;
}

std::string_view literal(cmark_node* node) {
    char const* text = cmark_node_get_literal(node);
    return text ? std::string_view(text) : std::string_view();
}

std::string url(cmark_node* node) {
    char const* text = cmark_node_get_url(node);
    return text ? std::string(text) : std::string();
}

bool is_type(cmark_node* node, char const* name) {
    return std::strcmp(cmark_node_get_type_string(node), name) == 0;
}

// The label the builder knows a footnote by: cmark-gfm's own number for it, which
// references and their definition share; "]" keeps it apart from labels read from text.
std::string note_label(std::string_view number) {
    return "]" + std::string(number);
}

std::optional<AlertKind> alert_kind(std::string_view line) {
    static constexpr std::pair<std::string_view, AlertKind> kinds[] = {
        {"[!NOTE]", AlertKind::Note},       {"[!TIP]", AlertKind::Tip},
        {"[!IMPORTANT]", AlertKind::Important}, {"[!WARNING]", AlertKind::Warning},
        {"[!CAUTION]", AlertKind::Caution},
    };
    for (auto const& [marker, kind] : kinds)
        if (line == marker)
            return kind;
    return std::nullopt;
}

std::optional<std::string> fence_language(cmark_node* node) {
    int length = 0, offset = 0;
    char character = 0;
    if (!cmark_node_get_fenced(node, &length, &offset, &character))
        return std::nullopt;
    char const* info = cmark_node_get_fence_info(node);
    if (!info)
        return std::nullopt;
    std::string_view word(info);
    auto const is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!word.empty() && is_space(word.front()))
        word.remove_prefix(1);
    std::size_t end = 0;
    while (end < word.size() && !is_space(word[end]))
        ++end;
    if (end == 0)
        return std::nullopt;
    return std::string(word.substr(0, end));
}

std::vector<CellAlign> alignments(cmark_node* table) {
    auto const columns = cmark_gfm_extensions_get_table_columns(table);
    auto const* marks = cmark_gfm_extensions_get_table_alignments(table);
    std::vector<CellAlign> out;
    for (unsigned i = 0; marks && i < columns; ++i)
        out.push_back(marks[i] == 'l'   ? CellAlign::Left
                      : marks[i] == 'c' ? CellAlign::Center
                      : marks[i] == 'r' ? CellAlign::Right
                                        : CellAlign::None);
    return out;
}

bool starts_before(cmark_node* a, cmark_node* b) {
    auto const la = cmark_node_get_start_line(a), lb = cmark_node_get_start_line(b);
    return la != lb ? la < lb : cmark_node_get_start_column(a) < cmark_node_get_start_column(b);
}

bool is_leaf(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_HTML_BLOCK:
    case CMARK_NODE_THEMATIC_BREAK:
    case CMARK_NODE_CODE_BLOCK:
    case CMARK_NODE_TEXT:
    case CMARK_NODE_SOFTBREAK:
    case CMARK_NODE_LINEBREAK:
    case CMARK_NODE_CODE:
    case CMARK_NODE_HTML_INLINE:
        return true;
    default:
        return false;
    }
}

// The enter and exit events of every node below `root`, in document order; leaves get an
// enter only, as cmark-gfm's own iterator gives them. Walked by the nodes' links, which
// costs less than the iterator.
template<class Fn>
void for_each_event(cmark_node* root, Fn&& fn) {
    cmark_node* node = cmark_node_first_child(root);
    while (node) {
        fn(CMARK_EVENT_ENTER, node);
        if (!is_leaf(node)) {
            if (auto* child = cmark_node_first_child(node)) {
                node = child;
                continue;
            }
            fn(CMARK_EVENT_EXIT, node);
        }
        while (node && !cmark_node_next(node)) {
            node = cmark_node_parent(node);
            if (node == root)
                return;
            fn(CMARK_EVENT_EXIT, node);
        }
        node = cmark_node_next(node);
    }
}

// The byte offsets at which the source's lines start, as the parser counts lines.
std::vector<std::size_t> line_starts(std::string_view source) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')
            ++i;
        if (source[i] == '\n' || source[i] == '\r')
            starts.push_back(i + 1);
    }
    return starts;
}

bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

std::size_t scalar_length(char lead) {
    auto const b = static_cast<unsigned char>(lead);
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

// Matches `literal`, a text node's text, against `line` from `at`: the text's characters
// written there as themselves, as backslash escapes or as one character reference each.
// The answer marks with 'e' each byte of the text that was an escape or a reference, or is
// empty when the text is not written there.
std::string escapes_at(std::string_view line, std::size_t at, std::string_view literal) {
    std::string marks(literal.size(), ' ');
    std::size_t j = at;
    for (std::size_t i = 0; i < literal.size();) {
        if (j >= line.size())
            return {};
        if (line[j] == '\\' && j + 1 < line.size() && is_ascii_punctuation(line[j + 1]) && line[j + 1] == literal[i]) {
            marks[i++] = 'e';
            j += 2;
        } else if (line[j] == literal[i]) {
            ++i;
            ++j;
        } else if (line[j] == '&') {
            auto const end = line.find(';', j);
            if (end == std::string_view::npos || end - j > 40)
                return {};
            for (std::size_t n = std::min(scalar_length(literal[i]), literal.size() - i); n > 0; --n)
                marks[i++] = 'e';
            j = end + 1;
        } else {
            return {};
        }
    }
    return marks;
}

class Walk {
public:
    // `numbers`: cmark-gfm's number of each moved definition.
    Walk(Builder& builder, std::map<cmark_node*, std::size_t> numbers, std::string_view source)
        : m_builder(builder), m_note_numbers(std::move(numbers)), m_source(source), m_lines(line_starts(source)) {}

    // The document's events, with the moved footnote definitions back where they started.
    void document(cmark_node* root, std::vector<cmark_node*> notes) {
        std::stable_sort(notes.begin(), notes.end(), starts_before);
        std::size_t next_note = 0;
        for_each_event(root, [&](cmark_event_type ev, cmark_node* node) {
            if (ev == CMARK_EVENT_ENTER && (cmark_node_get_type(node) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK)
                while (next_note < notes.size() && starts_before(notes[next_note], node))
                    note(notes[next_note++]);
            event(ev, node);
        });
        while (next_note < notes.size())
            note(notes[next_note++]);
    }

private:
    void note(cmark_node* definition) {
        m_builder.note_start(note_label(std::to_string(m_note_numbers.at(definition))));
        for_each_event(definition, [&](cmark_event_type ev, cmark_node* node) { event(ev, node); });
        m_builder.note_end();
    }

    void event(cmark_event_type ev, cmark_node* node) {
        bool const enter = ev == CMARK_EVENT_ENTER;
        if (node == m_skip_from) {
            m_skip_from = nullptr;
            m_skip_through = m_skip_last;
        }
        if (m_skip_through) {
            if (node == m_skip_through)
                m_skip_through = nullptr;
            return;
        }
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            return enter ? m_builder.paragraph_start() : m_builder.inline_end();
        case CMARK_NODE_HEADING:
            return enter ? m_builder.heading_start(static_cast<std::uint8_t>(cmark_node_get_heading_level(node)))
                         : m_builder.inline_end();
        case CMARK_NODE_TEXT:
            return text(node);
        case CMARK_NODE_CODE:
            return m_builder.text(literal(node), true);
        case CMARK_NODE_SOFTBREAK:
            return m_builder.soft_break();
        case CMARK_NODE_LINEBREAK:
            return m_builder.hard_break();
        case CMARK_NODE_HTML_INLINE:
            return m_builder.html(literal(node));
        case CMARK_NODE_HTML_BLOCK:
            return m_builder.html_block(literal(node));
        case CMARK_NODE_BLOCK_QUOTE:
            return enter ? m_builder.quote_start(alert(node)) : m_builder.quote_end();
        case CMARK_NODE_CODE_BLOCK:
            m_builder.code_start(fence_language(node));
            m_builder.text(literal(node), false);
            return m_builder.code_end();
        case CMARK_NODE_LIST:
            if (!enter)
                return m_builder.list_end();
            if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST)
                return m_builder.list_start(static_cast<std::uint64_t>(std::max(0, cmark_node_get_list_start(node))), true);
            return m_builder.list_start(1, false);
        case CMARK_NODE_ITEM:
            if (!enter)
                return m_builder.item_end();
            m_builder.item_start();
            if (is_type(node, "tasklist"))
                m_builder.task_marker(cmark_gfm_extensions_get_tasklist_item_checked(node));
            return;
        case CMARK_NODE_THEMATIC_BREAK:
            return m_builder.rule();
        case CMARK_NODE_EMPH:
            return m_builder.mark(Mark::Emphasis, enter);
        case CMARK_NODE_STRONG:
            return m_builder.mark(Mark::Strong, enter);
        case CMARK_NODE_LINK:
            return enter ? m_builder.link_start(url(node)) : m_builder.link_end();
        case CMARK_NODE_IMAGE:
            return enter ? m_builder.image_start(url(node)) : m_builder.image_end();
        case CMARK_NODE_FOOTNOTE_REFERENCE:
            if (enter)
                m_builder.note_reference(note_label(literal(node)));
            return;
        default:
            return extension_event(enter, node);
        }
    }

    void extension_event(bool enter, cmark_node* node) {
        if (is_type(node, "strikethrough"))
            return m_builder.mark(Mark::Strike, enter);
        if (is_type(node, "table"))
            return enter ? m_builder.table_start(alignments(node)) : m_builder.table_end();
        if (is_type(node, "table_cell"))
            return enter ? m_builder.cell_start() : m_builder.cell_end();
        if (is_type(node, "table_header")) {
            if (!enter)
                m_builder.head_end();
            return;
        }
        if (is_type(node, "table_row") && !enter)
            return m_builder.row_end();
    }

    // cmark-gfm may cut one run of text into several nodes ("[", "^x]"): they reach the
    // builder as one text, so that what it reads in text is never split.
    void text(cmark_node* node) {
        auto* last = node;
        while (auto* next = cmark_node_next(last)) {
            if (cmark_node_get_type(next) != CMARK_NODE_TEXT)
                break;
            last = next;
        }
        std::string joined, escaped;
        for (auto* n = node;; n = cmark_node_next(n)) {
            joined += literal(n);
            if (n == last)
                break;
        }
        if (joined.find("[^") != std::string::npos)
            for (auto* n = node;; n = cmark_node_next(n)) {
                escaped += escapes(n);
                if (n == last)
                    break;
            }
        m_skip_through = last == node ? nullptr : last;
        m_builder.text(joined, false, escaped);
    }

    // Which bytes of a text node were escapes or references in the source (see
    // escapes_at), for a text that may hold a footnote reference. The parser's column is
    // exact on a paragraph's first line but not past the indent it strips from later lines,
    // so the text is looked for from that column on, a bounded way so that a long line of
    // many such texts stays linear.
    std::string escapes(cmark_node* node) {
        auto const text = literal(node);
        if (text.find_first_of("[^]") == std::string_view::npos)
            return std::string(text.size(), ' ');
        auto const line_number = static_cast<std::size_t>(std::max(cmark_node_get_start_line(node), 1));
        auto const column = static_cast<std::size_t>(std::max(cmark_node_get_start_column(node), 1)) - 1;
        if (line_number > m_lines.size())
            return std::string(text.size(), ' ');
        auto const start = m_lines[line_number - 1];
        auto const end = line_number < m_lines.size() ? m_lines[line_number] : m_source.size();
        auto const line = m_source.substr(start, end - start);
        static constexpr std::size_t farthest_indent = 256;
        for (std::size_t at = column; at < line.size() && at <= column + farthest_indent; ++at)
            if (auto marks = escapes_at(line, at, text); !marks.empty())
                return marks;
        // Not found as written (the parser's text of "[\^" is not the source's): a line
        // that holds no "[^" can hold no reference.
        std::string marks(text.size(), ' ');
        if (line.find("[^") == std::string_view::npos)
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == '[')
                    marks[i] = 'e';
        return marks;
    }

    // The alert kind of a quote whose first line is a marker; the marker's nodes and the
    // break after them are then left out of the quote's first paragraph.
    std::optional<AlertKind> alert(cmark_node* quote) {
        auto* paragraph = cmark_node_first_child(quote);
        if (!paragraph || cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH)
            return std::nullopt;
        std::string line;
        cmark_node* last = nullptr;
        for (auto* n = cmark_node_first_child(paragraph); n; n = cmark_node_next(n)) {
            auto const type = cmark_node_get_type(n);
            if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) {
                last = n;
                break;
            }
            if (type != CMARK_NODE_TEXT)
                return std::nullopt;
            line += literal(n);
            last = n;
        }
        auto kind = alert_kind(line);
        if (kind) {
            // Skipping starts at the paragraph's first child, right after its start event.
            m_skip_from = cmark_node_first_child(paragraph);
            m_skip_last = last;
        }
        return kind;
    }

    Builder& m_builder;
    std::map<cmark_node*, std::size_t> m_note_numbers;
    std::string_view m_source;
    std::vector<std::size_t> m_lines;
    cmark_node* m_skip_through = nullptr;
    cmark_node* m_skip_from = nullptr;
    cmark_node* m_skip_last = nullptr;
};

}

Blocks parse(std::string_view text) {
    std::unique_ptr<cmark_parser, FreeParser> parser(new_parser());
    cmark_parser_feed(parser.get(), text.data(), text.size());
    Node root(cmark_parser_finish(parser.get()));
    Builder builder;
    if (!root)
        return builder.finish();
    // The referenced definitions stand at the end, in the order of cmark-gfm's numbers.
    std::vector<Node> moved;
    for (auto* last = cmark_node_last_child(root.get());
         last && cmark_node_get_type(last) == CMARK_NODE_FOOTNOTE_DEFINITION; last = cmark_node_last_child(root.get())) {
        cmark_node_unlink(last);
        moved.emplace_back(last);
    }
    std::reverse(moved.begin(), moved.end());
    std::vector<cmark_node*> notes;
    std::map<cmark_node*, std::size_t> numbers;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        notes.push_back(moved[i].get());
        numbers[moved[i].get()] = i + 1;
    }
    Walk walk(builder, std::move(numbers), text);
    walk.document(root.get(), std::move(notes));
    return builder.finish();
}

}
