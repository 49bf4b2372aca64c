/*
 * Writes a Markdown text as an HTML page, with the built-in light theme's colours in a style sheet
 * in its head. paper_html parses the text and hands the blocks to a Paper, which walks them
 * recursively and appends to one string, so the order of calls is the order of the page. Content
 * from the document goes through text(), which escapes it, while markup is appended as it stands.
 * Methods close the tags they open, which keeps nested blocks and runs well formed.
 */
#include "ui/markdown/paper.h"

#include "ui/markdown/blank.h"
#include "ui/markdown/parse.h"
#include "ui/theme/theme.h"

#include "core/ascii.h"
#include "core/overloaded.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::markdown::paper {

namespace {

using namespace parse;

// Gives "#RRGGBB" and leaves alpha out, so a translucent colour is written as if it were opaque.
// Channels are clamped before scaling, which keeps both digit indexes below 16: 0.5 scales to
// 127.5, rounds to 128 and gives "80".
std::string hex(gui::Hsla color) {
    auto const rgba = gui::to_rgba(color);
    auto channel = [](float v) {
        auto const scaled = std::lround(static_cast<double>(std::clamp(v, 0.0f, 1.0f)) * 255.0);
        return std::min<long>(scaled, 255);
    };
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float v : {rgba.r, rgba.g, rgba.b}) {
        auto const c = channel(v);
        out += digits[c / 16];
        out += digits[c % 16];
    }
    return out;
}

std::string style_sheet(theme::Theme const& t) {
    // The "table.alert td" and "table.rule td" rules override the borders of "th, td" through
    // their class, which gives them higher specificity, not through their place in the list.
    std::pair<char const*, std::vector<std::string>> const rules[] = {
        {"body", {"font-family: -apple-system, 'Helvetica Neue', sans-serif", "font-size: 11pt", "line-height: 1.45",
                  "color: " + hex(t.ink)}},
        {"h1", {"font-size: 20pt"}},
        {"h2", {"font-size: 15pt"}},
        {"h3", {"font-size: 12.5pt"}},
        {"a", {"color: " + hex(t.accent_ink)}},
        {"sup.note", {"color: " + hex(t.accent_ink)}},
        {"table", {"border-collapse: collapse", "margin: 8px 0", "width: 100%"}},
        {"th, td", {"border: 1px solid " + hex(t.line), "padding: 4px 8px", "text-align: left"}},
        {"code, pre", {"font-family: Menlo, monospace", "font-size: 10pt"}},
        {"pre", {"background-color: " + hex(t.code), "padding: 8px"}},
        {"blockquote", {"color: " + hex(t.ink2), "border-left: 3px solid " + hex(t.line2), "margin-left: 0",
                        "padding-left: 10px"}},
        {"table.alert td", {"border: none", "padding: 6px 12px"}},
        {"table.rule td", {"border: none", "border-top: 1px solid " + hex(t.line), "padding: 0", "font-size: 2pt",
                           "line-height: 1"}},
        {"p.alert-title", {"font-weight: 600", "margin: 0 0 4px 0"}},
        {"p.check", {"margin: 2px 0 2px 18px"}},
        {"div.notes", {"color: " + hex(t.ink2), "font-size: 9.5pt"}},
        {"img", {"max-width: 100%"}},
    };
    std::string out;
    for (auto const& [selector, declarations] : rules) {
        if (!out.empty())
            out += ' ';
        out += selector;
        out += " { ";
        for (auto const& d : declarations)
            out += d + "; ";
        out += "}";
    }
    return out;
}

// What differs between kinds of alert: `bar` colours the left edge, `background` the cell, and
// `ink` the title alone, so the alert's body keeps the text colour around it.
struct AlertLook {
    char const* title;
    gui::Hsla bar, background, ink;
};

AlertLook alert_look(AlertKind kind, theme::Theme const& t) {
    switch (kind) {
    case AlertKind::Tip: return {"Tip", t.ok, t.ok_soft, t.ok};
    case AlertKind::Important: return {"Important", t.accent, t.accent_soft, t.accent_ink};
    case AlertKind::Warning: return {"Warning", t.warn, t.warn_soft, t.warn};
    case AlertKind::Caution: return {"Caution", t.bad, t.bad_soft, t.bad};
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case AlertKind::Note: break;
    }
    return {"Note", t.blue, t.blue_soft, t.blue};
}

// Whether a link target may be written as a link: web, mail and in-page targets only, so
// that a script ("javascript:", "data:", "vbscript:", however the text spelled it before
// the parser read its references) never becomes a link of the page or of its PDF.
bool is_safe_target(std::string_view target) {
    return target.starts_with('#') || zorv_core::ascii::starts_with_ignoring_case(target, "http://") ||
           zorv_core::ascii::starts_with_ignoring_case(target, "https://") ||
           zorv_core::ascii::starts_with_ignoring_case(target, "mailto:");
}

// A horizontal rule drawn as the top border of a one-cell table. The style sheet shrinks the
// cell's text to 2pt so that the space inside takes hardly any height. Also written above the
// notes.
constexpr std::string_view rule_table = "<table class=\"rule\"><tr><td>&nbsp;</td></tr></table>";

class Paper {
public:
    explicit Paper(theme::Theme const& theme) : m_theme(theme) {}

    // Gives the string itself, so what a caller appends through it is not escaped; use text() for
    // content.
    std::string& out() { return m_out; }

    // Escapes enough for element content and for attribute values in double quotes. The single
    // quote is left alone, so an attribute filled through here must not be written in single
    // quotes. Bytes of UTF-8 sequences pass through unchanged.
    void text(std::string_view text) {
        for (char c : text) {
            switch (c) {
            case '"': m_out += "&quot;"; break;
            case '&': m_out += "&amp;"; break;
            case '<': m_out += "&lt;"; break;
            case '>': m_out += "&gt;"; break;
            default: m_out += c;
            }
        }
    }

    void blocks(Blocks const& blocks) {
        for (auto const& b : blocks)
            block(b);
    }

    void runs(Runs const& runs) {
        for (auto const& r : runs)
            run(r);
    }

private:
    void block(Block const& block) {
        // There is no catch-all handler, so a block type added to the variant does not compile
        // until it is given one here.
        std::visit(zorv_core::Overloaded{
            [&](Heading const& h) {
                auto const level = std::to_string(h.level);
                m_out += "<h" + level + ">";
                runs(h.runs);
                m_out += "</h" + level + ">";
            },
            [&](Paragraph const& p) {
                m_out += "<p>";
                runs(p.runs);
                m_out += "</p>";
            },
            [&](List const& l) { list(l); },
            [&](Code const& c) {
                m_out += "<pre><code>";
                text(c.text);
                m_out += "</code></pre>";
            },
            [&](Quote const& q) {
                m_out += "<blockquote>";
                blocks(q.blocks);
                m_out += "</blockquote>";
            },
            [&](Alert const& a) {
                auto const look = alert_look(a.kind, m_theme);
                // The colours are written inline because they depend on the alert's kind; what all
                // alerts share is in the style sheet under "table.alert" and "p.alert-title".
                m_out += "<table class=\"alert\"><tr><td style=\"border-left: 4px solid " + hex(look.bar) +
                         "; background-color: " + hex(look.background) + ";\"><p class=\"alert-title\" style=\"color: " +
                         hex(look.ink) + ";\">" + look.title + "</p>";
                blocks(a.blocks);
                m_out += "</td></tr></table>";
            },
            [&](Table const& t) { table(t); },
            [&](Rule const&) { m_out += rule_table; },
            [&](Picture const& p) {
                m_out += "<p>";
                if (p.source.starts_with("file://")) {
                    m_out += "<img src=\"";
                    text(p.source);
                    m_out += "\" alt=\"";
                    text(p.alt);
                    m_out += "\">";
                } else {
                    text(p.alt);
                }
                m_out += "</p>";
            },
            [&](Anchor const&) {},
            [&](Notes const& n) {
                m_out += rule_table;
                // The list numbers its items from 1 by position, while run() prints the number
                // stored in the reference, so the notes must come in the order of their numbers
                // for the two to agree.
                m_out += "<div class=\"notes\"><ol>";
                for (auto const& note : n.notes) {
                    m_out += "<li>";
                    item_blocks(note);
                    m_out += "</li>";
                }
                m_out += "</ol></div>";
            },
        }, block.value);
    }

    // An item's first paragraph is written without its own "<p>".
    void item_blocks(Blocks const& item) {
        // An empty item writes nothing, and one that starts with another kind of block, such as a
        // nested list, is written in full by blocks().
        if (!item.empty() && std::holds_alternative<Paragraph>(item.front().value)) {
            runs(std::get<Paragraph>(item.front().value).runs);
            for (std::size_t i = 1; i < item.size(); ++i)
                block(item[i]);
            return;
        }
        blocks(item);
    }

    // The mark includes its trailing space and is empty for an item without a check, so it can be
    // put before any item's text.
    static char const* check_mark(ItemCheck check) {
        return check == ItemCheck::Checked ? "\u2611 " : check == ItemCheck::Unchecked ? "\u2610 " : "";
    }

    void list(List const& l) {
        // The test for an empty list is needed because none_of is true over no elements, which
        // would make a plain list count as a task list. A list that mixes tasks and plain items is
        // written as "<ul>" with marks on the tasks.
        bool const all_tasks = !l.ordered && !l.checks.empty() &&
                               std::none_of(l.checks.begin(), l.checks.end(), [](ItemCheck c) { return c == ItemCheck::None; });
        if (all_tasks) {
            for (std::size_t i = 0; i < l.checks.size() && i < l.items.size(); ++i) {
                auto const& item = l.items[i];
                m_out += "<p class=\"check\">";
                m_out += check_mark(l.checks[i]);
                if (!item.empty() && std::holds_alternative<Paragraph>(item.front().value)) {
                    runs(std::get<Paragraph>(item.front().value).runs);
                    // The paragraph is closed before the item's other blocks, because HTML does
                    // not allow blocks such as lists or tables inside "<p>".
                    m_out += "</p>";
                    for (std::size_t k = 1; k < item.size(); ++k)
                        block(item[k]);
                } else {
                    m_out += "</p>";
                    blocks(item);
                }
            }
            return;
        }
        // The start number is written only when it differs from HTML's default of 1: a list
        // starting at 4 opens with start="4".
        if (!l.ordered)
            m_out += "<ul>";
        else if (l.start == 1)
            m_out += "<ol>";
        else
            m_out += "<ol start=\"" + std::to_string(l.start) + "\">";
        for (std::size_t i = 0; i < l.items.size(); ++i) {
            m_out += "<li>";
            // `checks` may be shorter than `items`; items past its end get no mark.
            if (i < l.checks.size())
                m_out += check_mark(l.checks[i]);
            item_blocks(l.items[i]);
            m_out += "</li>";
        }
        m_out += l.ordered ? "</ol>" : "</ul>";
    }

    void cell(char const* tag, Runs const& cell, std::size_t column, std::vector<CellAlign> const& alignments) {
        m_out += "<";
        m_out += tag;
        // A cell beyond the listed alignments counts as having none. Without an inline style it
        // falls back to the left alignment that the style sheet gives "th, td".
        auto const align = column < alignments.size() ? alignments[column] : CellAlign::None;
        if (align == CellAlign::Center)
            m_out += " style=\"text-align: center;\"";
        else if (align == CellAlign::Right)
            m_out += " style=\"text-align: right;\"";
        m_out += ">";
        runs(cell);
        m_out += "</";
        m_out += tag;
        m_out += ">";
    }

    void table(Table const& t) {
        m_out += "<table><thead><tr>";
        for (std::size_t k = 0; k < t.header.size(); ++k)
            cell("th", t.header[k], k, t.alignments);
        m_out += "</tr></thead><tbody>";
        for (auto const& row : t.rows) {
            m_out += "<tr>";
            // A row writes just the cells it holds; it is not padded or cut to the header's length
            // here.
            for (std::size_t k = 0; k < row.size(); ++k)
                cell("td", row[k], k, t.alignments);
            m_out += "</tr>";
        }
        m_out += "</tbody></table>";
    }

    void run(Run const& r) {
        // A reference is written as its number alone; the run's text, link and styles are not
        // used.
        if (r.note.role == NoteMark::Role::Reference) {
            m_out += "<sup class=\"note\">" + std::to_string(r.note.number) + "</sup>";
            return;
        }
        // A back link leaves nothing on the page. Both returns come before any tag is opened, so
        // there is nothing to close.
        if (r.note.role == NoteMark::Role::BackLink)
            return;
        // Works as a stack: end tags are added as start tags are written and taken in reverse at
        // the end, so a strong and emphasised "x" gives "<strong><em>x</em></strong>".
        std::vector<char const*> closing;
        // A chip takes precedence over a link, so a chip with a target gets no "<a>". A link whose
        // target is refused still has its text written, as plain text.
        if (r.chip) {
            m_out += "<span class=\"chip\" style=\"background-color: " + hex(m_theme.accent_soft) +
                     "; color: " + hex(m_theme.accent_ink) + ";\">";
            closing.push_back("</span>");
        } else if (r.link && is_safe_target(*r.link)) {
            m_out += "<a href=\"";
            text(*r.link);
            m_out += "\">";
            closing.push_back("</a>");
        }
        auto open = [&](bool on, char const* tag, char const* close) {
            if (!on)
                return;
            m_out += tag;
            closing.push_back(close);
        };
        open(r.strong, "<strong>", "</strong>");
        open(r.emphasis, "<em>", "</em>");
        open(r.strike, "<del>", "</del>");
        open(r.underline, "<u>", "</u>");
        open(r.script == ScriptPosition::Subscript, "<sub>", "</sub>");
        open(r.script == ScriptPosition::Superscript, "<sup>", "</sup>");
        open(r.code, "<code>", "</code>");
        std::size_t from = 0;
        // For "a\nb" the break is at 1: "a" is written, then "<br>", and `from` becomes 2, so the
        // call after the loop writes "b". Splitting first lets the pieces be escaped while the
        // "<br>" stays markup.
        for (auto at = r.text.find('\n'); at != std::string::npos; at = r.text.find('\n', from)) {
            text(std::string_view(r.text).substr(from, at - from));
            m_out += "<br>";
            from = at + 1;
        }
        text(std::string_view(r.text).substr(from));
        for (auto it = closing.rbegin(); it != closing.rend(); ++it)
            m_out += *it;
    }

    // Held by reference, so the theme must outlive this object.
    theme::Theme const& m_theme;
    std::string m_out;
};

}

std::string paper_html(std::optional<std::string_view> title, std::string_view markdown) {
    auto const& light = theme::Theme::built_in_light();
    Paper paper(light);
    // Leading white space only decides whether the text has its own top heading: the text
    // itself is parsed as written, so that an indented code block at the start stays code.
    if (title && !blank::trimmed_start(markdown).starts_with("# ")) {
        // Only "# " counts as the text's own top heading, so a text opening with "## Part" still
        // gets the title above it. The title has to be written before the blocks, since output is
        // only appended.
        paper.out() += "<h1>";
        paper.text(*title);
        paper.out() += "</h1>";
    }
    paper.blocks(parse::parse(markdown));
    return "<!doctype html><html><head><meta charset=\"utf-8\"><style>" + style_sheet(light) + "</style></head><body>" +
           paper.out() + "</body></html>";
}

}
