/*
 * Turns the parsed Markdown model into indented text that a test can compare as a string. parsed()
 * runs the parser and dumps its blocks; add_blocks and add_block call each other for nested
 * content and pass the depth down, while dump(Runs) writes the inline text within a block's line.
 * A list with one checked item that holds the paragraph a gives "UL [x]", then "item" indented by
 * two spaces, then "P 'a'" indented by four.
 */
#include "dump.h"

#include "core/overloaded.h"

namespace markdown_test {

namespace parse = zorv_ui::markdown::parse;

namespace {

void add_blocks(std::string& out, parse::Blocks const& blocks, int depth);

std::string indent(int depth) {
    return std::string(static_cast<std::size_t>(depth) * 2, ' ');
}

char const* check_name(parse::ItemCheck c) {
    return c == parse::ItemCheck::Checked ? "x" : c == parse::ItemCheck::Unchecked ? "o" : "-";
}

char const* align_name(parse::CellAlign a) {
    switch (a) {
    case parse::CellAlign::Left: return "l";
    case parse::CellAlign::Center: return "c";
    case parse::CellAlign::Right: return "r";
    default: return "-";
    }
}

// Indexed by the numeric value of the kind, so the names must keep the order of the enum, and a
// new kind needs a name here.
char const* alert_name(parse::AlertKind k) {
    static char const* names[] = {"note", "tip", "important", "warning", "caution"};
    return names[static_cast<int>(k)];
}

// Newlines and tabs are written as \n and \t, so a code block of several lines still takes one
// line of the dump.
std::string in_quotes(std::string_view text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
    return out + "'";
}

void add_block(std::string& out, parse::Block const& block, int depth) {
    out += indent(depth);
    // std::visit needs a handler for each block type, so a type added to the variant does not
    // compile until it has one here.
    std::visit(zorv_core::Overloaded{
        [&](parse::Heading const& h) { out += "H" + std::to_string(h.level) + "#" + h.anchor + " " + dump(h.runs) + "\n"; },
        [&](parse::Paragraph const& p) { out += "P " + dump(p.runs) + "\n"; },
        [&](parse::List const& l) {
            out += l.ordered ? "OL" + std::to_string(l.start) : std::string("UL");
            // The marks come in item order, such as "[xo-]" for checked, unchecked and no box; a
            // list with no checks has no brackets at all.
            if (!l.checks.empty()) {
                out += " [";
                for (auto c : l.checks)
                    out += check_name(c);
                out += "]";
            }
            out += "\n";
            for (auto const& item : l.items) {
                // The item line stands one level below the list and its blocks two levels below,
                // so a nested list is indented by four more spaces.
                out += indent(depth + 1) + "item\n";
                add_blocks(out, item, depth + 2);
            }
        },
        [&](parse::Code const& c) { out += "CODE(" + c.language.value_or("") + ") " + in_quotes(c.text) + "\n"; },
        [&](parse::Quote const& q) { out += "QUOTE\n"; add_blocks(out, q.blocks, depth + 1); },
        [&](parse::Alert const& a) { out += std::string("ALERT ") + alert_name(a.kind) + "\n"; add_blocks(out, a.blocks, depth + 1); },
        [&](parse::Table const& t) {
            out += "TABLE ";
            for (auto a : t.alignments)
                out += align_name(a);
            out += "\n" + indent(depth + 1) + "head";
            for (auto const& cell : t.header)
                out += " | " + dump(cell);
            out += "\n";
            for (auto const& row : t.rows) {
                out += indent(depth + 1) + "row";
                for (auto const& cell : row)
                    out += " | " + dump(cell);
                out += "\n";
            }
        },
        [&](parse::Rule const&) { out += "RULE\n"; },
        [&](parse::Picture const& p) { out += "PICTURE " + in_quotes(p.alt) + " " + p.source + "\n"; },
        [&](parse::Anchor const& a) { out += "ANCHOR " + a.name + "\n"; },
        [&](parse::Notes const& n) {
            out += "NOTES\n";
            for (std::size_t i = 0; i < n.notes.size(); ++i) {
                // The number is the note's position counted from 1, not a value stored with the
                // note.
                out += indent(depth + 1) + "note " + std::to_string(i + 1) + "\n";
                add_blocks(out, n.notes[i], depth + 2);
            }
        },
    }, block.value);
}

void add_blocks(std::string& out, parse::Blocks const& blocks, int depth) {
    for (auto const& b : blocks)
        add_block(out, b, depth);
}

}

std::string dump(parse::Runs const& runs) {
    std::string out;
    for (auto const& r : runs) {
        // One space divides the runs, so "'a' 'b'" is two runs and "'ab'" is one: a needless split
        // shows up in a comparison.
        if (!out.empty())
            out += ' ';
        out += in_quotes(r.text);
        if (r.strong) out += '*';
        if (r.emphasis) out += '/';
        if (r.strike) out += '~';
        if (r.code) out += '`';
        if (r.underline) out += 'u';
        if (r.script == parse::ScriptPosition::Superscript) out += '^';
        if (r.script == parse::ScriptPosition::Subscript) out += ',';
        if (r.note.role == parse::NoteMark::Role::Reference) out += "#" + std::to_string(r.note.number);
        if (r.note.role == parse::NoteMark::Role::BackLink) out += "<" + std::to_string(r.note.number);
        // The link comes last because its text has no closing mark; '&' instead of '@' shows that
        // the run is a chip.
        if (r.link) out += (r.chip ? "&" : "@") + *r.link;
    }
    return out;
}

std::string dump(parse::Blocks const& blocks) {
    std::string out;
    add_blocks(out, blocks, 0);
    return out;
}

std::string parsed(std::string_view markdown) {
    return dump(parse::parse(markdown));
}

}
