// The tree is an AVL tree whose leaves hold the bytes: an inner node keeps the length of
// what is below it and its height, and always has two children. Trees are never changed
// after they are built; an edit copies the path to the leaf it changes (typing) or splits
// the tree at the edited range and joins the pieces around the new bytes (anything else).
#include "ui/field/field_text.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace zorv_ui::field {

// Pieces are built at `piece_size` bytes and may grow to `piece_max` by typing, so an edit
// copies at most a few KB.
inline constexpr std::size_t piece_size = 1024;
inline constexpr std::size_t piece_max = 2 * piece_size;

struct FieldText::Node {
    std::size_t length = 0;
    int height = 0;  // 0 for a leaf
    std::shared_ptr<Node const> left;
    std::shared_ptr<Node const> right;
    std::string bytes;  // a leaf's
};

struct FieldText::Version {
    std::shared_ptr<Node const> root;  // never null
    mutable std::once_flag flattened;
    mutable std::string flat;
    mutable bool made_flat = false;
};

namespace {

using Node = FieldText::Node;
using NodeRef = std::shared_ptr<Node const>;

int height(NodeRef const& n) { return n ? n->height : -1; }

NodeRef leaf(std::string bytes) {
    auto n = std::make_shared<Node>();
    n->length = bytes.size();
    n->bytes = std::move(bytes);
    return n;
}

NodeRef inner(NodeRef l, NodeRef r) {
    auto n = std::make_shared<Node>();
    n->length = l->length + r->length;
    n->height = 1 + std::max(l->height, r->height);
    n->left = std::move(l);
    n->right = std::move(r);
    return n;
}

// An inner node over two trees whose heights differ by at most two, rotated back into
// balance.
NodeRef balanced(NodeRef l, NodeRef r) {
    if (height(l) > height(r) + 1) {
        if (height(l->left) >= height(l->right))
            return inner(l->left, inner(l->right, std::move(r)));
        return inner(inner(l->left, l->right->left), inner(l->right->right, std::move(r)));
    }
    if (height(r) > height(l) + 1) {
        if (height(r->right) >= height(r->left))
            return inner(inner(std::move(l), r->left), r->right);
        return inner(inner(std::move(l), r->left->left), inner(r->left->right, r->right));
    }
    return inner(std::move(l), std::move(r));
}

// The bytes of `l` followed by those of `r`; two small leaves become one.
NodeRef join(NodeRef l, NodeRef r) {
    if (!l || l->length == 0)
        return r;
    if (!r || r->length == 0)
        return l;
    if (l->height == 0 && r->height == 0 && l->length + r->length <= piece_size)
        return leaf(l->bytes + r->bytes);
    if (height(l) > height(r) + 1)
        return balanced(l->left, join(l->right, std::move(r)));
    if (height(r) > height(l) + 1)
        return balanced(join(std::move(l), r->left), r->right);
    return inner(std::move(l), std::move(r));
}

std::pair<NodeRef, NodeRef> split(NodeRef const& t, std::size_t pos) {
    if (!t || pos == 0)
        return {nullptr, t};
    if (pos >= t->length)
        return {t, nullptr};
    if (t->height == 0)
        return {leaf(t->bytes.substr(0, pos)), leaf(t->bytes.substr(pos))};
    std::size_t const left = t->left->length;
    if (pos == left)
        return {t->left, t->right};
    if (pos < left) {
        auto [a, b] = split(t->left, pos);
        return {std::move(a), join(std::move(b), t->right)};
    }
    auto [a, b] = split(t->right, pos - left);
    return {join(t->left, std::move(a)), std::move(b)};
}

NodeRef build(std::string_view bytes) {
    if (bytes.size() <= piece_size)
        return bytes.empty() ? nullptr : leaf(std::string(bytes));
    // Halves on piece boundaries, so every leaf but the last is a whole piece.
    std::size_t const pieces = (bytes.size() + piece_size - 1) / piece_size;
    std::size_t const half = pieces / 2 * piece_size;
    return join(build(bytes.substr(0, half)), build(bytes.substr(half)));
}

// The leaf that holds all of [pos, pos + n], preferring the left one at a boundary; null
// when the range crosses leaves.
Node const* leaf_holding(Node const* t, std::size_t pos, std::size_t n) {
    while (t->height > 0) {
        std::size_t const left = t->left->length;
        if (pos + n <= left) {
            t = t->left.get();
        } else if (pos >= left) {
            pos -= left;
            t = t->right.get();
        } else {
            return nullptr;
        }
    }
    return t;
}

// The path to the leaf that holds [pos, pos + n] copied, that leaf edited; heights hold.
NodeRef replaced_within(NodeRef const& t, std::size_t pos, std::size_t n, std::string_view with) {
    if (t->height == 0) {
        std::string bytes = t->bytes;
        bytes.replace(pos, n, with);
        return leaf(std::move(bytes));
    }
    std::size_t const left = t->left->length;
    if (pos + n <= left)
        return inner(replaced_within(t->left, pos, n, with), t->right);
    return inner(t->left, replaced_within(t->right, pos - left, n, with));
}

// Calls f on the stored stretches covering [from, to) of `t`; false when f stopped.
template<class F>
bool visit(Node const* t, std::size_t from, std::size_t to, F const& f) {
    if (from >= to)
        return true;
    if (t->height == 0)
        return f(std::string_view(t->bytes).substr(from, to - from));
    std::size_t const left = t->left->length;
    if (from < left && !visit(t->left.get(), from, std::min(to, left), f))
        return false;
    if (to > left)
        return visit(t->right.get(), from > left ? from - left : 0, to - left, f);
    return true;
}

// The same stretches from the last to the first.
template<class F>
bool visit_back(Node const* t, std::size_t from, std::size_t to, F const& f) {
    if (from >= to)
        return true;
    if (t->height == 0)
        return f(std::string_view(t->bytes).substr(from, to - from));
    std::size_t const left = t->left->length;
    if (to > left && !visit_back(t->right.get(), from > left ? from - left : 0, to - left, f))
        return false;
    if (from < left)
        return visit_back(t->left.get(), from, std::min(to, left), f);
    return true;
}

// Walks the leaves of a tree from one end, skipping whole subtrees on request. `Back`
// walks from the end; a leaf's bytes are then read from its end.
template<bool Back>
class Walk {
public:
    explicit Walk(Node const* root) {
        if (root)
            m_pending.push_back(root);
    }
    bool done() const { return m_pending.empty(); }
    Node const* top() const { return m_pending.back(); }
    bool at_start_of_top() const { return m_used == 0; }
    void skip_top() {
        m_pending.pop_back();
        m_used = 0;
    }
    void open_top() {
        Node const* n = top();
        m_pending.pop_back();
        if (Back) {
            m_pending.push_back(n->left.get());
            m_pending.push_back(n->right.get());
        } else {
            m_pending.push_back(n->right.get());
            m_pending.push_back(n->left.get());
        }
    }
    // The unread bytes of the top leaf, nearest first.
    std::size_t left_in_leaf() const { return top()->length - m_used; }
    char byte(std::size_t i) const {
        auto const& b = top()->bytes;
        return Back ? b[b.size() - 1 - m_used - i] : b[m_used + i];
    }
    void use(std::size_t n) {
        m_used += n;
        if (m_used == top()->length)
            skip_top();
    }

private:
    std::vector<Node const*> m_pending;  // the next subtree last
    std::size_t m_used = 0;             // bytes of the top leaf already read
};

template<bool Back>
std::size_t shared_run(Node const* a, Node const* b, std::size_t limit) {
    Walk<Back> x(a), y(b);
    std::size_t done = 0;
    while (done < limit && !x.done() && !y.done()) {
        Node const* p = x.top();
        Node const* q = y.top();
        if (p == q && x.at_start_of_top() && y.at_start_of_top()) {
            done += p->length;
            x.skip_top();
            y.skip_top();
            continue;
        }
        if (p->height > 0 && p->height >= q->height) {
            x.open_top();
            continue;
        }
        if (q->height > 0) {
            y.open_top();
            continue;
        }
        std::size_t const n = std::min({x.left_in_leaf(), y.left_in_leaf(), limit - done});
        for (std::size_t i = 0; i < n; ++i)
            if (x.byte(i) != y.byte(i))
                return done + i;
        done += n;
        x.use(n);
        y.use(n);
    }
    return std::min(done, limit);
}

}

FieldText::FieldText(std::string_view text) {
    if (text.empty())
        return;
    auto v = std::make_shared<Version>();
    v->root = build(text);
    m_version = std::move(v);
}

std::size_t FieldText::size() const { return m_version ? m_version->root->length : 0; }

char FieldText::at(std::size_t index) const {
    Node const* t = m_version->root.get();
    while (t->height > 0) {
        if (index < t->left->length) {
            t = t->left.get();
        } else {
            index -= t->left->length;
            t = t->right.get();
        }
    }
    return t->bytes[index];
}

void FieldText::pieces(std::size_t from, std::size_t to, std::function<bool(std::string_view)> const& f) const {
    to = std::min(to, size());
    if (m_version)
        visit(m_version->root.get(), from, to, f);
}

std::string FieldText::substr(std::size_t pos, std::size_t n) const {
    std::size_t const to = pos + std::min(n, size() - std::min(pos, size()));
    std::string out;
    out.reserve(to > pos ? to - pos : 0);
    if (m_version)
        visit(m_version->root.get(), pos, to, [&](std::string_view s) {
            out += s;
            return true;
        });
    return out;
}

std::string_view FieldText::view() const {
    if (!m_version)
        return {};
    auto const& v = *m_version;
    std::call_once(v.flattened, [&] {
        v.made_flat = true;
        v.flat.reserve(v.root->length);
        visit(v.root.get(), 0, v.root->length, [&](std::string_view s) {
            v.flat += s;
            return true;
        });
    });
    return v.flat;
}

FieldText FieldText::replaced(std::size_t pos, std::size_t n, std::string_view with) const {
    pos = std::min(pos, size());
    n = std::min(n, size() - pos);
    if (n == 0 && with.empty())
        return *this;
    NodeRef root;
    Node const* holder = m_version ? leaf_holding(m_version->root.get(), pos, n) : nullptr;
    if (holder && holder->length - n + with.size() <= piece_max && holder->length - n + with.size() > 0) {
        root = replaced_within(m_version->root, pos, n, with);
    } else {
        NodeRef const whole = m_version ? m_version->root : nullptr;
        auto [before, rest] = split(whole, pos);
        auto [gone, after] = split(rest, n);
        root = join(join(std::move(before), build(with)), std::move(after));
    }
    if (!root || root->length == 0)
        return {};
    auto v = std::make_shared<Version>();
    v->root = std::move(root);
    return FieldText(std::move(v));
}

void FieldText::replace(std::size_t pos, std::size_t n, std::string_view with) {
    if (!replace_in_place(pos, n, with))
        *this = replaced(pos, n, with);
}

// Typing into a text that no copy shares changes its leaf and the lengths above it where
// they are, sparing a new path of nodes per key press. Only a text whose version and
// every node down to the leaf are held once may be changed so: no other text or thread
// can see them.
bool FieldText::replace_in_place(std::size_t pos, std::size_t n, std::string_view with) {
    if (!m_version || m_version.use_count() != 1 || pos > size() || n > size() - pos)
        return false;
    std::vector<Node*> path;
    std::shared_ptr<Node const> const* at = &m_version->root;
    std::size_t local = pos;
    while (true) {
        if (at->use_count() != 1)
            return false;
        Node* node = const_cast<Node*>(at->get());
        path.push_back(node);
        if (node->height == 0)
            break;
        std::size_t const left = node->left->length;
        if (local + n <= left) {
            at = &node->left;
        } else if (local >= left) {
            local -= left;
            at = &node->right;
        } else {
            return false;
        }
    }
    Node* leaf = path.back();
    std::size_t const grown = leaf->length - n + with.size();
    if (grown == 0 || grown > piece_max)
        return false;
    leaf->bytes.replace(local, n, with);
    for (Node* node : path)
        node->length = node->length - n + with.size();
    if (m_version->made_flat) {
        auto v = std::make_shared<Version>();
        v->root = m_version->root;
        m_version = std::move(v);
    }
    return true;
}

std::size_t FieldText::find(char c, std::size_t from) const {
    std::size_t found = npos, at = from;
    pieces(from, size(), [&](std::string_view s) {
        if (auto const* p = static_cast<char const*>(std::memchr(s.data(), c, s.size()))) {
            found = at + static_cast<std::size_t>(p - s.data());
            return false;
        }
        at += s.size();
        return true;
    });
    return found;
}

std::size_t FieldText::rfind_before(char c, std::size_t before) const {
    before = std::min(before, size());
    if (!m_version)
        return npos;
    std::size_t found = npos, end = before;
    visit_back(m_version->root.get(), 0, before, [&](std::string_view s) {
        auto const i = s.rfind(c);
        if (i != std::string_view::npos) {
            found = end - s.size() + i;
            return false;
        }
        end -= s.size();
        return true;
    });
    return found;
}

int FieldText::compare(std::size_t pos, std::size_t n, std::string_view other) const {
    pos = std::min(pos, size());
    n = std::min(n, size() - pos);
    std::size_t const common = std::min(n, other.size());
    int result = 0;
    std::size_t read = 0;
    pieces(pos, pos + common, [&](std::string_view s) {
        result = s.compare(other.substr(read, s.size()));
        read += s.size();
        return result == 0;
    });
    if (result != 0)
        return result;
    return n < other.size() ? -1 : n > other.size() ? 1 : 0;
}

std::size_t FieldText::clamped(std::size_t offset) const {
    offset = std::min(offset, size());
    while (offset > 0 && offset < size() && (static_cast<unsigned char>(at(offset)) & 0xC0) == 0x80)
        --offset;
    return offset;
}

FieldText::Stretch FieldText::stretch(std::size_t from, std::size_t to, std::size_t margin, bool (*edge)(char)) const {
    std::size_t const n = size();
    std::size_t lo = std::min(from > margin ? from - margin : 0, n);
    while (lo > 0 && (lo == n || !edge(at(lo))))
        --lo;
    std::size_t hi = std::min(n, std::max(to, from) + margin);
    while (hi < n && !edge(at(hi)))
        ++hi;
    hi = hi < n ? hi + 1 : n;
    return {substr(lo, hi - lo), lo, lo == 0, hi == n};
}

bool FieldText::operator==(FieldText const& other) const {
    if (m_version == other.m_version)
        return true;
    return size() == other.size() && common_prefix(*this, other) == size();
}

bool FieldText::operator==(std::string_view other) const {
    return size() == other.size() && compare(0, npos, other) == 0;
}

std::size_t common_prefix(FieldText const& a, FieldText const& b) {
    std::size_t const limit = std::min(a.size(), b.size());
    if (limit == 0)
        return 0;
    return shared_run<false>(a.m_version->root.get(), b.m_version->root.get(), limit);
}

std::size_t common_suffix(FieldText const& a, FieldText const& b, std::size_t limit) {
    limit = std::min({limit, a.size(), b.size()});
    if (limit == 0)
        return 0;
    return shared_run<true>(a.m_version->root.get(), b.m_version->root.get(), limit);
}

}
