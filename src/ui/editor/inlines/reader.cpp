/*
 * Turns the inline Markdown of one block into a flat list of events that carry source ranges. A
 * Reader scans the text once, adding nodes under a root and noting delimiter runs and open
 * brackets by node index. A "]" that completes a link or picture settles the emphasis inside it
 * and wraps those nodes at once; the runs left over are paired after the scan. Only then are final
 * spaces cut and the tree walked depth first into events. Apart from this, a named character
 * reference is looked up by parsing a tiny document with cmark-gfm.
 */
#include "ui/editor/inlines/reader.h"

#include "ui/editor/inlines/scan.h"

#include "ui/text/properties.h"


#include <cmark-gfm.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace zorv_ui::editor::inlines {
namespace {

enum class NodeKind { Root, Text, Emphasis, Strong, Strike, Code, Link, Picture, Footnote, SoftBreak, HardBreak, Html };

// The inline content is kept as a tree of nodes in a pool, linked as siblings, because
// the delimiter and bracket steps wrap runs of already read siblings into new parents.
struct Node {
    NodeKind kind = NodeKind::Text;
    // Bytes of the source this node covers, markers included. The shown text can be shorter: "\*"
    // covers two bytes and shows one.
    Range range;
    std::string text;
    std::string target;
    std::string title;
    // The five links are indices into the pool, with -1 for none. Indices stay good when the
    // pool's vector grows and moves its nodes, where pointers would not.
    int parent = -1;
    int first = -1;
    int last = -1;
    int prev = -1;
    int next = -1;
};

// A run of "*", "_" or "~" that may still open or close emphasis. Its node holds the run as plain
// text, so whatever is never paired shows as written.
struct Delim {
    int node = -1;
    char c = 0;
    // Markers not yet used up; pairing shrinks this, while the original count stays fixed for the
    // rule of three in process_emphasis.
    std::size_t length = 0;
    std::size_t original = 0;
    bool can_open = false;
    bool can_close = false;
    bool active = true;
};

// A "[" or "![" waiting for its "]".
struct Bracket {
    int node = -1;
    bool image = false;
    // Cleared once a link has been made after this "[", because a link may not contain another
    // link.
    bool active = true;
    // Size of the delimiter list when the bracket was opened: runs from this index on lie inside
    // the bracket.
    std::size_t delims = 0;
};


Event event(EventKind kind, Range range, std::string text = {}) {
    Event e;
    e.kind = kind;
    e.range = range;
    e.text = std::move(text);
    return e;
}

// Meant for a single run: the scan position and the pool are not reset. It keeps a view of the
// text and a reference to the footnote test, so both must outlive it.
class Reader {
public:
    // The root must be node 0, since add, strip_spaces_before and strip_final_spaces address it by
    // that index.
    Reader(std::string_view s, HasFootnote const& notes) : m_s(s), m_notes(notes) { m_nodes.push_back(Node{}); m_nodes.back().kind = NodeKind::Root; }

    std::vector<Event> run() {
        scan();
        process_emphasis(0);
        strip_final_spaces();
        std::vector<Event> out;
        emit(0, out);
        return out;
    }

private:
    // New nodes go to the end of the root's children, even inside an open bracket; nesting comes
    // later, when a wrapper adopts them. Growing the pool invalidates any Node reference held
    // across this call.
    int add(NodeKind kind, Range range, std::string text = {}) {
        Node n;
        n.kind = kind;
        n.range = range;
        n.text = std::move(text);
        m_nodes.push_back(std::move(n));
        int id = static_cast<int>(m_nodes.size()) - 1;
        append_child(0, id);
        return id;
    }

    // The node must not be in a sibling list already: its old neighbours are not updated here, so
    // a moved node has to go through unlink first.
    void append_child(int parent, int id) {
        auto& p = m_nodes[static_cast<std::size_t>(parent)];
        auto& n = m_nodes[static_cast<std::size_t>(id)];
        n.parent = parent;
        n.prev = p.last;
        n.next = -1;
        if (p.last >= 0)
            node(p.last).next = id;
        else
            p.first = id;
        p.last = id;
    }

    // Takes a node out of its sibling list but leaves it in the pool, so other indices do not
    // shift. Its own children stay attached to it.
    void unlink(int id) {
        auto& n = node(id);
        if (n.prev >= 0)
            node(n.prev).next = n.next;
        else if (n.parent >= 0)
            node(n.parent).first = n.next;
        if (n.next >= 0)
            node(n.next).prev = n.prev;
        else if (n.parent >= 0)
            node(n.parent).last = n.prev;
        n.prev = n.next = n.parent = -1;
    }

    // Expects an unlinked node and a position that has a parent, whose last child is updated when
    // the position was the end of the list.
    void insert_after(int at, int id) {
        auto& a = node(at);
        auto& n = node(id);
        n.parent = a.parent;
        n.prev = at;
        n.next = a.next;
        if (a.next >= 0)
            node(a.next).prev = id;
        else
            node(a.parent).last = id;
        a.next = id;
    }

    // Moves the siblings strictly between `from` and `to` (to = -1: all after `from`) into `parent`.
    void adopt(int parent, int from, int to) {
        int c = node(from).next;
        while (c >= 0 && c != to) {
            // Read before unlink, which resets the link to -1 and would end the walk after one
            // node.
            int next = node(c).next;
            unlink(c);
            append_child(parent, c);
            c = next;
        }
    }

    // The reference holds only until the next push into the pool.
    Node& node(int id) { return m_nodes[static_cast<std::size_t>(id)]; }

    void text(std::size_t start, std::size_t end) { add(NodeKind::Text, {start, end}, std::string(m_s.substr(start, end - start))); }

    void scan() {
        // Each of these bytes has its own case below. All are ASCII, so a plain stretch never ends
        // in the middle of a UTF-8 sequence.
        static constexpr std::string_view special = "\n\\`*_~[]!<&";
        while (m_pos < m_s.size()) {
            char c = m_s[m_pos];
            switch (c) {
            case '\n': newline(); break;
            case '\\': backslash(); break;
            case '`': code_span(); break;
            case '*':
            case '_':
            case '~': delimiter_run(c); break;
            case '[': open_bracket(false); break;
            case '!':
                if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '[')
                    open_bracket(true);
                else
                    text(m_pos, m_pos + 1), ++m_pos;
                break;
            case ']': close_bracket(); break;
            case '<': angle(); break;
            case '&': entity(); break;
            default: {
                std::size_t e = m_pos + 1;
                while (e < m_s.size() && special.find(m_s[e]) == std::string_view::npos)
                    ++e;
                text(m_pos, e);
                m_pos = e;
            }
            }
        }
    }

    // Trailing spaces of the text before a line end are no content: two or more make the
    // break hard.
    std::size_t strip_spaces_before(std::size_t at) {
        // For "ab  " and a line end, the position is 4 and two spaces are counted; the text node
        // shrinks from 0..4 to 0..2 and 2 is returned.
        std::size_t spaces = 0;
        while (at > spaces && m_s[at - 1 - spaces] == ' ')
            ++spaces;
        std::size_t left = spaces;
        for (int last = node(0).last; left > 0 && last >= 0; last = node(last).prev) {
            auto& n = node(last);
            // Cuts only text that ends exactly at the spaces and is as long as its source, so
            // escapes and entities are left alone. On a line of spaces only, the previous break
            // has already taken them; the loop stops there and returns 0, which keeps the two
            // ranges from overlapping.
            if (n.kind != NodeKind::Text || n.range.end != at - (spaces - left) || n.text.size() != n.range.size())
                break;
            auto take = std::min(left, n.range.size());
            n.range.end -= take;
            n.text.resize(n.text.size() - take);
            left -= take;
            if (!n.range.empty())
                break;
        }
        return spaces - left;
    }

    void newline() {
        auto spaces = strip_spaces_before(m_pos);
        std::size_t end = m_pos + 1;
        while (end < m_s.size() && is_space_or_tab(m_s[end]))
            ++end;
        // The range runs from the stripped spaces through the indentation of the next line, so
        // neither is shown. The count covers only spaces really removed.
        add(spaces >= 2 ? NodeKind::HardBreak : NodeKind::SoftBreak, {m_pos - spaces, end});
        m_pos = end;
    }

    void backslash() {
        if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '\n') {
            std::size_t end = m_pos + 2;
            while (end < m_s.size() && is_space_or_tab(m_s[end]))
                ++end;
            add(NodeKind::HardBreak, {m_pos, end});
            m_pos = end;
            return;
        }
        if (m_pos + 1 < m_s.size() && is_ascii_punctuation(m_s[m_pos + 1])) {
            // The range keeps both bytes while the text holds just the escaped character, which
            // can then no longer act as a marker.
            add(NodeKind::Text, {m_pos, m_pos + 2}, std::string(1, m_s[m_pos + 1]));
            m_pos += 2;
            return;
        }
        // Before any other character the backslash is ordinary text, and that character is read on
        // its own.
        text(m_pos, m_pos + 1);
        ++m_pos;
    }

    void code_span() {
        std::size_t n = 0;
        while (m_pos + n < m_s.size() && m_s[m_pos + n] == '`')
            ++n;
        std::size_t p = m_pos + n;
        while (p < m_s.size()) {
            if (m_s[p] != '`') {
                ++p;
                continue;
            }
            std::size_t q = p;
            while (q < m_s.size() && m_s[q] == '`')
                ++q;
            // Only a run of the same length closes the span; others belong to the code. In
            // "``a`b``" the single backtick is passed over and the code is "a`b".
            if (q - p == n) {
                std::string code(m_s.substr(m_pos + n, p - m_pos - n));
                std::replace(code.begin(), code.end(), '\n', ' ');
                // One space is dropped from each side, unless the code is all spaces. This lets
                // "`` ` ``" show a lone backtick.
                if (code.size() >= 2 && code.front() == ' ' && code.back() == ' ' &&
                    code.find_first_not_of(' ') != std::string::npos)
                    code = code.substr(1, code.size() - 2);
                add(NodeKind::Code, {m_pos, q}, std::move(code));
                m_pos = q;
                return;
            }
            p = q;
        }
        // Without a closing run the whole opening run becomes text, and scanning goes on right
        // after it, so markers further on still count.
        text(m_pos, m_pos + n);
        m_pos += n;
    }

    void delimiter_run(char c) {
        std::size_t n = 0;
        while (m_pos + n < m_s.size() && m_s[m_pos + n] == c)
            ++n;
        auto const before = scalar_before(m_s, m_pos);
        auto const after = scalar_at(m_s, m_pos + n);
        bool const before_space = text::is_white_space(before);
        bool const after_space = text::is_white_space(after);
        bool const before_punct = text::is_punctuation(before);
        bool const after_punct = text::is_punctuation(after);
        // A run can open when it leans on the text to its right, and close when it leans on the
        // text to its left. In "a*b" both hold.
        bool const left = !after_space && (!after_punct || before_space || before_punct);
        bool const right = !before_space && (!before_punct || after_space || after_punct);
        int id = add(NodeKind::Text, {m_pos, m_pos + n}, std::string(n, c));
        m_pos += n;
        // Three or more tildes stay text: they are never entered as a delimiter.
        if (c == '~' && n > 2)
            return;
        Delim d{id, c, n, n, left, right, true};
        // An underscore between letters neither opens nor closes: in "a_b" both sides lean and no
        // punctuation is near, so both flags become false and the name stays whole.
        if (c == '_') {
            d.can_open = left && (!right || before_punct);
            d.can_close = right && (!left || after_punct);
        }
        m_delims.push_back(d);
    }

    void open_bracket(bool image) {
        std::size_t n = image ? 2 : 1;
        // Added as text so that a bracket which never becomes a link shows as written.
        int id = add(NodeKind::Text, {m_pos, m_pos + n}, image ? "![" : "[");
        m_brackets.push_back({id, image, true, m_delims.size()});
        m_pos += n;
    }

    void close_bracket() {
        if (m_brackets.empty()) {
            text(m_pos, m_pos + 1);
            ++m_pos;
            return;
        }
        // A copy, because make_link pops the stack entry and still reads the bracket afterwards.
        auto const b = m_brackets.back();
        // In "[a [b](c) d](e)" the inner link has switched off the outer "[", so the last "]" is
        // plain text and so is "(e)".
        if (!b.active) {
            m_brackets.pop_back();
            text(m_pos, m_pos + 1);
            ++m_pos;
            return;
        }
        // An inline link is tried first, so "[^a](b)" is a link even when a footnote "a" exists.
        if (auto link = inline_link(m_pos + 1)) {
            make_link(b, std::get<0>(*link), std::move(std::get<1>(*link)), std::move(std::get<2>(*link)));
            return;
        }
        auto const inner_start = node(b.node).range.end;
        auto const raw = m_s.substr(inner_start, m_pos - inner_start);
        // The footnote test may be an empty function, and calling that would throw, so it is
        // checked first. The label is lower-cased for the lookup only.
        if (raw.size() > 1 && raw[0] == '^' && m_notes && m_notes(text::lower_case(raw.substr(1)))) {
            // The label may have been read as several nodes, such as the parts of "a_b". They are
            // unlinked, since the reference node now stands for all of them.
            int bracket = b.node;
            int c = node(bracket).next;
            while (c >= 0) {
                int next = node(c).next;
                unlink(c);
                c = next;
            }
            auto const start = node(bracket).range.start + (b.image ? 1 : 0);
            if (b.image) {
                // "![^label]" is a "!" and a footnote reference.
                auto& bang = node(bracket);
                bang.range.end = start;
                bang.text = "!";
                // Lands right after the "!", because everything behind the bracket has just been
                // unlinked. Its range is filled in below.
                bracket = add(NodeKind::Footnote, {start, start});
            }
            auto& n = node(bracket);
            n.kind = NodeKind::Footnote;
            n.range = {start, m_pos + 1};
            n.text = std::string(raw.substr(1));
            // Runs inside the label must go too, as their nodes are no longer in the tree and
            // later pairing would link around them.
            m_delims.resize(b.delims);
            m_brackets.pop_back();
            ++m_pos;
            return;
        }
        m_brackets.pop_back();
        text(m_pos, m_pos + 1);
        ++m_pos;
    }

    void make_link(Bracket const& b, std::size_t end, std::string target, std::string title) {
        // Pairs only the runs inside the brackets, before they are wrapped, so emphasis cannot
        // cross the edge: in "*a [b*](c)" both stars stay text. The inner runs are then dropped
        // from the list.
        process_emphasis(b.delims);
        m_delims.resize(b.delims);
        Node link;
        link.kind = b.image ? NodeKind::Picture : NodeKind::Link;
        link.range = {node(b.node).range.start, end};
        link.target = std::move(target);
        link.title = std::move(title);
        m_nodes.push_back(std::move(link));
        int id = static_cast<int>(m_nodes.size()) - 1;
        // The bracket's node marks where the link belongs, so it is unlinked last. The "]" has no
        // node, so everything after the bracket is the link's content.
        insert_after(b.node, id);
        adopt(id, id, -1);
        unlink(b.node);
        m_brackets.pop_back();
        // Earlier "[" entries are switched off, but "![" entries are not: a picture's description
        // may contain a link. Making a picture switches off nothing, so a link may hold pictures.
        if (!b.image)
            for (auto& other : m_brackets)
                if (!other.image)
                    other.active = false;
        m_pos = end;
    }

    // "(destination "title")" at `p`: the end after ")", the destination and the title.
    std::optional<std::tuple<std::size_t, std::string, std::string>> inline_link(std::size_t p) {
        // The "(" must follow the "]" directly. Failure returns nothing and leaves the scan
        // position alone, so close_bracket can try the footnote form.
        if (p >= m_s.size() || m_s[p] != '(')
            return std::nullopt;
        p = skip_spaces(m_s, p + 1);
        std::string dest;
        if (p < m_s.size() && m_s[p] == '<') {
            std::size_t q = p + 1;
            // Between angle brackets the destination may hold spaces, but no line end and no bare
            // "<". Escaped punctuation is stepped over, so "\>" does not end it.
            while (q < m_s.size() && m_s[q] != '>' && m_s[q] != '<' && m_s[q] != '\n') {
                if (m_s[q] == '\\' && q + 1 < m_s.size() && is_ascii_punctuation(m_s[q + 1]))
                    ++q;
                ++q;
            }
            if (q >= m_s.size() || m_s[q] != '>')
                return std::nullopt;
            dest = unescaped(m_s.substr(p + 1, q - p - 1));
            p = q + 1;
        } else {
            std::size_t q = p;
            // Balanced parentheses belong to the destination: "(a(b)c)" gives "a(b)c", as the
            // first ")" brings the depth back to 0 and the second one ends the scan. An empty
            // destination is accepted.
            int depth = 0;
            while (q < m_s.size()) {
                char c = m_s[q];
                if (c == '\\' && q + 1 < m_s.size() && is_ascii_punctuation(m_s[q + 1])) {
                    q += 2;
                    continue;
                }
                // The cast matters where char is signed: bytes of non-ASCII text would be negative
                // and end the destination early.
                if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
                    break;
                if (c == '(') {
                    if (++depth > 32)
                        return std::nullopt;
                } else if (c == ')') {
                    if (depth == 0)
                        break;
                    --depth;
                }
                ++q;
            }
            if (depth != 0)
                return std::nullopt;
            dest = unescaped(m_s.substr(p, q - p));
            p = q;
        }
        std::size_t q = skip_spaces(m_s, p);
        std::string title;
        // A title needs a gap after the destination, which is what q > p checks.
        if (q > p && q < m_s.size() && (m_s[q] == '"' || m_s[q] == '\'' || m_s[q] == '(')) {
            char close = m_s[q] == '(' ? ')' : m_s[q];
            std::size_t t = q + 1;
            while (t < m_s.size() && m_s[t] != close) {
                if (m_s[t] == '\\' && t + 1 < m_s.size() && is_ascii_punctuation(m_s[t + 1]))
                    ++t;
                else if (close == ')' && m_s[t] == '(')
                    return std::nullopt;
                ++t;
            }
            if (t >= m_s.size())
                return std::nullopt;
            title = unescaped(m_s.substr(q + 1, t - q - 1));
            q = skip_spaces(m_s, t + 1);
        }
        // Anything between the title and the ")" makes the whole construct fail.
        if (q >= m_s.size() || m_s[q] != ')')
            return std::nullopt;
        return std::make_tuple(q + 1, std::move(dest), std::move(title));
    }

    void angle() {
        auto [length, target, shown] = autolink(m_s, m_pos);
        if (length > 0) {
            // The link covers the angle brackets, while its text child covers only what is between
            // them.
            int parent = add(NodeKind::Link, {m_pos, m_pos + length});
            node(parent).target = target;
            Node t;
            t.kind = NodeKind::Text;
            t.range = {m_pos + 1, m_pos + length - 1};
            t.text = shown;
            m_nodes.push_back(std::move(t));
            append_child(parent, static_cast<int>(m_nodes.size()) - 1);
            m_pos += length;
            return;
        }
        // Tried only after autolink has found nothing at this "<".
        if (auto html = raw_html(m_s, m_pos, m_html_ends)) {
            add(NodeKind::Html, {m_pos, m_pos + html}, std::string(m_s.substr(m_pos, html)));
            m_pos += html;
            return;
        }
        text(m_pos, m_pos + 1);
        ++m_pos;
    }

    void entity() {
        auto [length, shown] = entity_at(m_s, m_pos);
        if (length == 0) {
            text(m_pos, m_pos + 1);
            ++m_pos;
            return;
        }
        // The range covers the whole reference, and the text is the character it stands for.
        add(NodeKind::Text, {m_pos, m_pos + length}, shown);
        m_pos += length;
    }

    // Walks the runs from left to right and pairs each closer with the nearest fitting opener at
    // or after the given index. Used with a bracket's index for link content and with 0 for the
    // rest.
    void process_emphasis(std::size_t bottom) {
        // For each sort of closer, the index below which a search has already failed. Later
        // closers of that sort stop there, which keeps long lists of unmatched runs from being
        // searched again and again.
        std::map<std::tuple<char, std::size_t, bool>, std::size_t> openers_bottom;
        for (std::size_t ci = bottom; ci < m_delims.size(); ++ci) {
            auto& closer = m_delims[ci];
            if (!closer.active || !closer.can_close)
                continue;
            bool const tilde = closer.c == '~';
            // Tildes pair only with runs of their own length, so a failed search bounds
            // only later closers of that length.
            auto key = std::make_tuple(closer.c, tilde ? closer.length : closer.original % 3, tilde ? false : closer.can_open);
            auto floor = std::max(bottom, openers_bottom.count(key) ? openers_bottom[key] : bottom);
            std::optional<std::size_t> found;
            // Visits ci - 1 down to the floor, the floor included.
            for (std::size_t oi = ci; oi-- > floor;) {
                auto const& o = m_delims[oi];
                if (!o.active || o.c != closer.c || !o.can_open)
                    continue;
                if (tilde) {
                    if (o.length != closer.length)
                        continue;
                } else if ((o.can_close || closer.can_open) && (o.original + closer.original) % 3 == 0 &&
                           !(o.original % 3 == 0 && closer.original % 3 == 0)) {
                    // In "x *a**b* y" the middle run could open and close, and 1 + 2 is a multiple
                    // of 3, so it pairs with neither neighbour. The outer stars then pair around
                    // "a**b".
                    continue;
                }
                found = oi;
                break;
            }
            if (!found) {
                // The bound is this run itself, not the one after it, because it may still be the
                // opener for a later closer.
                openers_bottom[key] = ci;
                if (!closer.can_open)
                    closer.active = false;
                continue;
            }
            auto& opener = m_delims[*found];
            // With "***a***" the first round uses two markers for strong; the second uses the one
            // left on each side for an emphasis around it.
            std::size_t use = tilde ? closer.length : (opener.length >= 2 && closer.length >= 2 ? 2 : 1);
            auto kind = tilde ? NodeKind::Strike : use == 2 ? NodeKind::Strong : NodeKind::Emphasis;
            auto& on = node(opener.node);
            // Markers nearest the content are used first, so the opener loses its end and the
            // closer its start. For "**a**" they shrink to 0..0 and 5..5, and the wrapper gets
            // 0..5.
            on.range.end -= use;
            on.text.resize(on.text.size() - use);
            auto& cn = node(closer.node);
            cn.range.start += use;
            cn.text.erase(0, use);
            Node wrap;
            wrap.kind = kind;
            wrap.range = {node(opener.node).range.end, node(closer.node).range.start};
            m_nodes.push_back(std::move(wrap));
            int id = static_cast<int>(m_nodes.size()) - 1;
            int opener_node = opener.node;
            int closer_node = closer.node;
            insert_after(opener_node, id);
            adopt(id, id, closer_node);
            // Runs in between can no longer pair with anything outside, or two wrappers would
            // overlap. Their nodes stay as text inside the new one.
            for (auto i = *found + 1; i < ci; ++i)
                m_delims[i].active = false;
            opener.length -= use;
            closer.length -= use;
            if (opener.length == 0) {
                unlink(opener_node);
                opener.active = false;
            }
            if (closer.length == 0) {
                unlink(closer_node);
                closer.active = false;
            } else {
                // Cancels the loop's step so the same closer is tried again with its remaining
                // markers. This ends because each round shortens it.
                --ci;
            }
        }
    }

    void strip_final_spaces() {
        int last = node(0).last;
        while (last >= 0 && node(last).kind == NodeKind::Text) {
            auto& n = node(last);
            std::size_t take = 0;
            // Both the shown text and the source must end in white space, so a space written as an
            // entity is kept: its source ends in ";".
            while (take < n.text.size() && take < n.range.size() && is_space_or_tab(n.text[n.text.size() - 1 - take]) &&
                   is_space_or_tab(m_s[n.range.end - 1 - take]))
                ++take;
            n.text.resize(n.text.size() - take);
            n.range.end -= take;
            // A node emptied completely is removed and the one before it is tried; a node with
            // anything left ends the work.
            if (!n.range.empty())
                break;
            int prev = n.prev;
            unlink(last);
            last = prev;
        }
    }

    void emit(int parent, std::vector<Event>& out) {
        // The pool no longer grows here, so the reference to the node stays good through the
        // recursion.
        for (int c = node(parent).first; c >= 0; c = node(c).next) {
            auto const& n = node(c);
            auto pair = [&](EventKind start, EventKind end) {
                // Start and end events carry the same range, target and title, so either alone
                // identifies the whole construct.
                out.push_back({start, n.range, {}, n.target, n.title});
                emit(c, out);
                out.push_back({end, n.range, {}, n.target, n.title});
            };
            switch (n.kind) {
            case NodeKind::Root: break;
            case NodeKind::Text:
                // Text emptied by strip_spaces_before is still in the tree and is passed over
                // here.
                if (!n.text.empty())
                    out.push_back(event(EventKind::Text, n.range, n.text));
                break;
            case NodeKind::Emphasis: pair(EventKind::EmphasisStart, EventKind::EmphasisEnd); break;
            case NodeKind::Strong: pair(EventKind::StrongStart, EventKind::StrongEnd); break;
            case NodeKind::Strike: pair(EventKind::StrikeStart, EventKind::StrikeEnd); break;
            case NodeKind::Link: pair(EventKind::LinkStart, EventKind::LinkEnd); break;
            case NodeKind::Picture: pair(EventKind::PictureStart, EventKind::PictureEnd); break;
            case NodeKind::Code: out.push_back(event(EventKind::Code, n.range, n.text)); break;
            case NodeKind::Footnote: out.push_back(event(EventKind::FootnoteReference, n.range, n.text)); break;
            case NodeKind::SoftBreak: out.push_back(event(EventKind::SoftBreak, n.range)); break;
            case NodeKind::HardBreak: out.push_back(event(EventKind::HardBreak, n.range)); break;
            case NodeKind::Html: out.push_back(event(EventKind::Html, n.range, n.text)); break;
            }
        }
    }

    std::string_view m_s;
    HasFootnote const& m_notes;
    // Grows only: unlinked nodes remain, unreachable from the root.
    std::vector<Node> m_nodes;
    std::vector<Delim> m_delims;
    // A stack with the innermost open bracket last, which is the one a "]" looks at.
    std::vector<Bracket> m_brackets;
    std::size_t m_pos = 0;
    HtmlEnds m_html_ends;
};

}

std::vector<Event> read(std::string_view text, HasFootnote const& has_footnote) { return Reader(text, has_footnote).run(); }

std::vector<Event> read(std::string_view text, std::set<std::string> const& footnotes) {
    // The reader asks with lower-cased labels, so the set has to hold them in lower case to match.
    // Capturing by reference is enough, as reading finishes before this function returns.
    HasFootnote const has = [&](std::string const& label) { return footnotes.count(label) > 0; };
    // An empty set becomes an empty function, which turns the footnote check off altogether.
    return read(text, footnotes.empty() ? HasFootnote() : has);
}

std::string named_entity(std::string_view name) {
    // The table of HTML's named character references is cmark-gfm's: a one-entity
    // document reads into a single text node holding the character.
    std::string doc = "&" + std::string(name) + ";";
    struct Free {
        // Freeing the root frees the paragraph and text nodes with it, so the plain pointers below
        // need no release.
        void operator()(cmark_node* n) const { cmark_node_free(n); }
    };
    std::unique_ptr<cmark_node, Free> root(cmark_parse_document(doc.data(), doc.size(), CMARK_OPT_DEFAULT));
    if (!root)
        return {};
    auto* para = cmark_node_first_child(root.get());
    auto* t = para ? cmark_node_first_child(para) : nullptr;
    if (!t || cmark_node_next(t) || cmark_node_get_type(t) != CMARK_NODE_TEXT)
        return {};
    // Copied, because the literal belongs to the node and goes away with the tree.
    std::string literal = cmark_node_get_literal(t) ? cmark_node_get_literal(t) : "";
    // An unknown name comes back as it was written, and that is reported as an empty string: "amp"
    // gives "&", but a made-up name gives nothing.
    return literal == doc ? std::string() : literal;
}

}
