/*
 * Writes a list of presented blocks as text that can be compared and read in a diff. A block gives
 * one line with its kind, containers and source ranges, followed by indented lines for its text,
 * segments, styles and spans, which are left out when they hold nothing. The small helpers each
 * turn one value into a string and keep no state, so equal blocks give equal text. A change to the
 * wording or order here changes the expected text of whatever compares against it.
 */
#include "dump.h"

#include "core/json.h"
#include "core/overloaded.h"

#include <sstream>

namespace editor_test {
namespace view = zorv_ui::editor::view;

namespace {

std::string range(view::Range r) { return std::to_string(r.start) + ".." + std::to_string(r.end); }

// Written as a JSON string, so a line feed in the text becomes an escape and the dump keeps one
// line for one value.
std::string quoted(std::string const& s) { return zorv_core::json::compact(zorv_core::json::Value(s)); }

// The visitor has no catch-all, so a new kind of block does not compile until it gets a line here.
// All the branches return std::string, because std::visit needs a single result type.
std::string kind(view::BlockKind const& k) {
    return std::visit(zorv_core::Overloaded{
                          [](view::Paragraph const&) { return std::string("paragraph"); },
                          [](view::Heading const& h) { return "heading " + std::to_string(h.level); },
                          [](view::Code const& c) { return "code " + quoted(c.language); },
                          [](view::Rule const&) { return std::string("rule"); },
                          [](view::Picture const& p) { return "picture " + quoted(p.alt) + " " + quoted(p.target); },
                          [](view::CodeLine const&) { return std::string("code line"); },
                          [](view::Note const& n) {
                              // A footnote without a number is written "footnote -".
                              if (auto const* f = std::get_if<view::Footnote>(&n.what))
                                  return "footnote " + (f->number ? std::to_string(*f->number) : std::string("-"));
                              return std::string("alert");
                          },
                          [](view::Cell const& c) {
                              // The alignment is the enumerator's integer, so reordering that enum
                              // changes the dumps.
                              return "cell " + std::to_string(c.place.row) + "," + std::to_string(c.place.column) + " align " +
                                     std::to_string(static_cast<int>(c.place.align)) + (c.place.written ? "" : " filler");
                          }},
                      k);
}

std::string container(view::Container const& c) {
    if (std::holds_alternative<view::Quote>(c))
        return ">";
    auto const& item = std::get<view::Item>(c);
    // A checked task whose box is at 2..5 and whose item is marked first gives "[x]@2..5!".
    std::string mark = std::visit(zorv_core::Overloaded{
                                      [](view::Bullet const&) { return std::string("-"); },
                                      [](view::Numbered const& n) { return std::to_string(n.number) + "."; },
                                      [](view::Task const& t) { return std::string(t.checked ? "[x]" : "[ ]") + "@" + range(t.box); }},
                                  item.mark);
    return mark + (item.first ? "!" : "");
}

// The link comes first and the letters follow in a fixed order, so strong emphasis reads "SE"
// whichever way the source wrote it. A style with nothing set gives "plain".
std::string style(view::Style const& s) {
    std::string out;
    if (s.link)
        out += std::visit(zorv_core::Overloaded{[](view::WebLink const& w) { return "web(" + w.target + ")"; },
                                                [](view::PageLink const& p) { return "page(" + p.page + ")"; },
                                                [](view::MentionLink const& m) { return "mention(" + m.value + ")"; }},
                          *s.link);
    if (s.strong)
        out += "S";
    if (s.emphasis)
        out += "E";
    if (s.strike)
        out += "X";
    if (s.code)
        out += "C";
    if (s.picture)
        out += "P";
    if (s.note)
        out += "N";
    if (s.token)
        out += "T" + std::to_string(static_cast<int>(*s.token));
    return out.empty() ? "plain" : out;
}

}

std::string dump(std::vector<view::Block> const& blocks) {
    std::ostringstream out;
    for (auto const& b : blocks) {
        out << kind(b.kind);
        if (!b.containers.empty()) {
            out << " [";
            for (std::size_t i = 0; i < b.containers.size(); ++i)
                out << (i ? " " : "") << container(b.containers[i]);
            out << "]";
        }
        out << " whole " << range(b.whole) << " content " << range(b.content) << "\n";
        // An empty text is still written when there are segments, so that their display ranges
        // have something to be read against.
        if (!b.text.empty() || !b.segments.empty())
            out << "  text " << quoted(b.text) << "\n";
        if (!b.segments.empty()) {
            out << "  segments";
            // The display range stands before the source range; "=" between them marks an atomic
            // segment and ":" an ordinary one.
            for (auto const& s : b.segments)
                out << " " << range(s.display) << (s.atomic ? "=" : ":") << range(s.source);
            out << "\n";
        }
        // A single default style says nothing and is left out. With two or more entries all are
        // written, plain ones too, so the ranges can be followed without gaps.
        if (!b.styles.empty() && !(b.styles.size() == 1 && b.styles[0].style == view::Style{})) {
            out << "  styles";
            for (auto const& s : b.styles)
                out << " " << range(s.display) << " " << style(s.style);
            out << "\n";
        }
        if (!b.spans.empty()) {
            out << "  spans";
            for (auto const& s : b.spans)
                out << " " << range(s);
            out << "\n";
        }
    }
    return out.str();
}

}
