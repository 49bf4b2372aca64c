/*
 * Walks the mirrored node tree from the root's children and writes it as Markdown blocks, which
 * are joined with blank lines at the end. Printer holds the state of one walk: parts gathers the
 * blocks in document order and title keeps the first page title. The tree is read in two ways:
 * node emits blocks, while inline_parts flattens a subtree into short pieces for a single line, as
 * rows and list items need. Tables are built by a free function that needs the props alone.
 */
#include "ui/app_view/printable.h"

#include "ui/app_view/adapters.h"
#include "ui/app_view/app_view.h"

#include "core/files_json.h"
#include "core/white_space.h"

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;
using zorv_core::json::Value;

// The cell "a|b" becomes "a\|b". Both titles and row cells go through here before they are joined
// with bars.
std::string printable::cell_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

// The column list fixes the order and number of cells; a row's other keys are not printed. The
// header and divider are written even when there are no rows.
std::vector<std::string> printable::table(zorv_core::tree::Props const& props) {
    struct Column { std::string key, title; };
    std::vector<Column> columns;
    if (auto const* list = props.find("columns"); list && list->array()) {
        for (auto const& entry : *list->array()) {
            auto const* o = entry.object();
            // An entry that is no object, or whose key is null, an array or an object, gives no
            // column.
            auto key = o ? props::scalar_text(o->find("key")) : std::nullopt;
            if (!key)
                continue;
            // The title is taken before the key is moved away, because a column without a label is
            // headed by its key.
            auto title = props::scalar_text(o->find("label")).value_or(*key);
            columns.push_back({std::move(*key), std::move(title)});
        }
    }
    auto const line = [](std::vector<std::string> const& cells) {
        std::string out = "| ";
        for (std::size_t i = 0; i < cells.size(); ++i)
            out += (i ? " | " : "") + cells[i];
        return out + " |";
    };
    std::vector<std::string> lines;
    std::vector<std::string> titles;
    for (auto const& c : columns)
        titles.push_back(cell_text(c.title));
    lines.push_back(line(titles));
    std::string divider = "|";
    // Two columns give "| --- | --- |": the bar goes before each column but the first, and the
    // outer bars are added separately.
    for (std::size_t i = 0; i < columns.size(); ++i)
        divider += std::string(i ? "|" : "") + " --- ";
    lines.push_back(divider + "|");
    if (auto const* rows = props.find("rows"); rows && rows->array()) {
        for (auto const& row : *rows->array()) {
            std::vector<std::string> cells;
            auto const* o = row.object();
            for (auto const& c : columns) {
                // A missing value still adds an empty cell, so that later cells stay under their
                // own titles.
                auto text = o ? props::scalar_text(o->find(c.key)) : std::nullopt;
                cells.push_back(text ? cell_text(*text) : std::string());
            }
            lines.push_back(line(cells));
        }
    }
    return lines;
}

namespace {

std::string trimmed(std::string_view s) { return std::string(zorv_core::white_space::trimmed(s)); }

struct Printer {
    // Limit on the recursion: a node deeper than this is dropped with its subtree. inline_text
    // starts counting again from 0, so a flattened line has its own allowance.
    static constexpr int max_depth = 200;

    AppView const& view;
    tree::Tree const& tree;
    std::vector<std::string> parts;
    std::optional<std::string> title;

    std::optional<std::string> scalar(tree::Node const& n, std::string_view name) const {
        return props::scalar_text(n.props.find(name));
    }

    void paragraph(std::string text) {
        if (!text.empty())
            parts.push_back(std::move(text));
    }

    // Appends the subtree's pieces in document order, trimmed, leaving out the empty ones.
    // Containers add nothing of their own and pass on what their children give.
    void inline_parts(NodeId id, std::vector<std::string>& out, int depth) const {
        auto const* n = tree.node(id);
        if (!n || depth > max_depth)
            return;
        auto const add = [&](std::string text) {
            auto t = trimmed(text);
            if (!t.empty())
                out.push_back(std::move(t));
        };
        // Text nodes must be handled before the switch, which dereferences kind.
        if (n->is_text()) {
            add(n->text);
            return;
        }
        switch (*n->kind) {
        // Controls leave no trace in a line, and their children are not visited, so a button's
        // caption is not printed.
        case Kind::Button: case Kind::IconButton: case Kind::Input: case Kind::TextArea: case Kind::Switch:
        case Kind::Select: case Kind::Segmented: case Kind::NumberField: case Kind::Slider:
        case Kind::ColorPicker: case Kind::DatePicker: case Kind::Dialog:
            return;
        case Kind::Text: add(tree.text_of(id)); return;
        case Kind::Checkbox: {
            auto const* checked = n->props.find("checked");
            // Only JSON true ticks the box; a missing prop or the string "true" leaves it empty.
            std::string mark = checked && checked->data == Value::Data(true) ? "\u2611" : "\u2610";
            if (auto label = scalar(*n, "label"))
                mark += " " + *label;
            add(mark);
            return;
        }
        case Kind::Badge: add(scalar(*n, "label").value_or(tree.text_of(id))); return;
        case Kind::Stat: add(scalar(*n, "label").value_or("") + ": " + scalar(*n, "value").value_or("")); return;
        default:
            for (auto child : n->children)
                inline_parts(child, out, depth + 1);
        }
    }

    // A Badge "New" beside a Text "Mail" gives the two words with a middle dot between them. The
    // result is empty when nothing in the subtree prints, which callers use to skip it.
    std::string inline_text(NodeId id) const {
        std::vector<std::string> out;
        inline_parts(id, out, 0);
        std::string joined;
        for (std::size_t i = 0; i < out.size(); ++i)
            joined += (i ? " \u00B7 " : "") + out[i];
        return joined;
    }

    // Tells whether a row can be flattened to one line without losing a block. A nested Box passes
    // when its own children do, whatever its direction. A row with a Text and a Stat fails, so the
    // Stat gets its own block. Past the depth limit the answer is false, and the row is then
    // printed as blocks.
    bool only_inline(NodeId id, int depth) const {
        auto const* n = tree.node(id);
        if (!n)
            return true;
        if (depth > max_depth)
            return false;
        for (auto child : n->children) {
            auto const* c = tree.node(child);
            if (!c || c->is_text())
                continue;
            switch (*c->kind) {
            case Kind::Text: case Kind::Button: case Kind::IconButton: case Kind::Checkbox: case Kind::Icon:
            case Kind::Badge: case Kind::Avatar: case Kind::Tile: case Kind::Spacer:
                continue;
            case Kind::Box:
                if (only_inline(child, depth + 1))
                    continue;
                return false;
            default:
                return false;
            }
        }
        return true;
    }

    void children(tree::Node const& n, int depth) {
        for (auto child : n.children)
            node(child, depth + 1);
    }

    // Adds the blocks of one node to parts. An unknown id or too great a depth adds nothing.
    void node(NodeId id, int depth) {
        auto const* n = tree.node(id);
        if (!n || depth > max_depth)
            return;
        if (n->is_text()) {
            paragraph(trimmed(n->text));
            return;
        }
        switch (*n->kind) {
        case Kind::Text: text(id, *n); return;
        case Kind::Page: page(id, *n, depth); return;
        case Kind::Card: card(*n, depth); return;
        case Kind::Box: case Kind::Tab: case Kind::Scroll: {
            auto const* direction = n->props.find("direction");
            // A row of small things reads as one paragraph; any other box prints its children one
            // under another.
            if (direction && direction->string() && *direction->string() == "row" && only_inline(id, depth)) {
                paragraph(inline_text(id));
                return;
            }
            children(*n, depth);
            return;
        }
        case Kind::Tabs: {
            // The tab the view shows: the one named by "value", else the first.
            auto tabs = adapters::tab_options(tree, id);
            if (auto shown = adapters::shown_tab(tabs, scalar(*n, "value")))
                node(tabs[*shown].node, depth + 1);
            return;
        }
        case Kind::List: list(*n); return;
        case Kind::Checkbox: case Kind::Badge: paragraph(inline_text(id)); return;
        case Kind::Stat: stat(*n); return;
        case Kind::Markdown: paragraph(trimmed(scalar(*n, "text").value_or(tree.text_of(id)))); return;
        case Kind::Table: table(*n); return;
        case Kind::Divider: parts.push_back("---"); return;
        case Kind::Image: picture(*n); return;
        case Kind::Popover:
            // Just the first child is printed; the children after it are left out.
            if (!n->children.empty())
                node(n->children.front(), depth + 1);
            return;
        case Kind::Menu: case Kind::Tooltip: children(*n, depth); return;
        // Kinds without a case, such as Button, Input and Dialog, print nothing, and neither do
        // their children.
        default: return;
        }
    }

    // A Text as a paragraph, its title and heading variants as headings.
    void text(NodeId id, tree::Node const& n) {
        auto text = trimmed(tree.text_of(id));
        if (text.empty())
            return;
        // An absent variant equals none of the words, so the text stays a plain paragraph.
        auto variant = scalar(n, "variant");
        if (variant == "title" || variant == "hero" || variant == "display")
            text = "## " + text;
        else if (variant == "heading")
            text = "### " + text;
        paragraph(std::move(text));
    }

    // A Page under its title (the first one met titles the whole) and subtitle.
    void page(NodeId id, tree::Node const& n, int depth) {
        if (auto t = view.title_of_page(id, scalar(n, "title"))) {
            paragraph("# " + *t);
            if (!title)
                title = *t;
        }
        if (auto subtitle = scalar(n, "subtitle"))
            paragraph("_" + *subtitle + "_");
        children(n, depth);
    }

    // The heading is one level below a Page's. The subtitle is printed only under a title.
    void card(tree::Node const& n, int depth) {
        if (auto t = scalar(n, "title")) {
            paragraph("## " + *t);
            if (auto subtitle = scalar(n, "subtitle"))
                paragraph("_" + *subtitle + "_");
        }
        children(n, depth);
    }

    // A List as a bulleted list, one line per row that has text.
    void list(tree::Node const& n) {
        // All rows go into one part, because separate parts would get blank lines between them. A
        // list nested in a row is flattened into that row's line.
        std::string lines;
        for (auto child : n.children) {
            auto text = inline_text(child);
            if (!text.empty())
                lines += (lines.empty() ? "- " : "\n- ") + text;
        }
        paragraph(std::move(lines));
    }

    // Label "Total", value 3 and sub "+1" give "**Total**: 3 (+1)".
    void stat(tree::Node const& n) {
        auto text = "**" + scalar(n, "label").value_or("") + "**: " + scalar(n, "value").value_or("");
        if (auto sub = scalar(n, "sub"))
            text += " (" + *sub + ")";
        paragraph(std::move(text));
    }

    // The lines stay in one part: a blank line between them would end the Markdown table.
    void table(tree::Node const& n) {
        std::string out;
        for (auto const& line : printable::table(n.props))
            out += (out.empty() ? "" : "\n") + line;
        parts.push_back(std::move(out));
    }

    // The source is either an object with a hash, read as a file reference, or a string handed to
    // picture_of. A picture whose path cannot be found prints nothing, not even its label.
    void picture(tree::Node const& n) {
        auto const* src = n.props.find("src");
        if (!src)
            return;
        std::optional<std::filesystem::path> path;
        std::string label;
        if (src->is_object() && src->object()->find("hash")) {
            auto ref = zorv_core::files::read_file_ref(*src);
            // Both the pointer and the callable behind it are tested before the call, as either
            // may be empty.
            if (!ref || !view.file_paths() || !*view.file_paths())
                return;
            // The display copy is asked for first, under its own hash; the file itself is used
            // when that gives no path.
            if (ref->display) {
                auto copy = *ref;
                copy.hash = ref->display->hash;
                path = (*view.file_paths())(copy);
            }
            if (!path)
                path = (*view.file_paths())(*ref);
            label = ref->name;
        } else if (src->string()) {
            path = adapters::picture_of(*src, view.app_folder(), nullptr);
            label = *src->string();
        }
        // The angle brackets let the path hold spaces, which would otherwise end a Markdown link
        // target.
        if (path)
            parts.push_back("![" + label + "](<file://" + path->string() + ">)");
    }
};

}

// Node 0 is the root and prints nothing itself. Without it the Markdown is empty and there is no
// title.
Printable AppView::printable() const {
    Printer printer{*this, m_tree, {}, {}};
    if (auto const* root = m_tree.node(0))
        for (auto child : root->children)
            printer.node(child, 0);
    // The blank line between parts keeps neighbouring paragraphs from running into one.
    std::string markdown;
    for (std::size_t i = 0; i < printer.parts.size(); ++i)
        markdown += (i ? "\n\n" : "") + printer.parts[i];
    return Printable{std::move(markdown), std::move(printer.title)};
}

}
