/*
 * Turns the script engine's JSON answers into C++ trees and declaration texts and keeps them by
 * content hash. A request looks in its cache first, then makes sure the exporter script is loaded,
 * calls the engine, converts the answer and stores it. Offsets arrive in UTF-16 units and are
 * turned into byte offsets on the way in, so the rest of the checker can index the source text
 * directly. One mutex guards both caches, the load flag and the parse count, and it is released
 * while the engine runs.
 */
#include "check/syntax.h"

#include "check/syntax/exporter_script.h"
#include "core/utf8.h"

#include <algorithm>

namespace zorv_check::syntax {

namespace json = zorv_core::json;

// Accepts no_node and gives an empty list, so a lookup can be chained onto one() without a test in
// between.
std::vector<NodeId> Tree::in(NodeId parent, std::string_view field_name) const {
    std::vector<NodeId> out;
    if (parent == no_node)
        return out;
    for (auto child : nodes[parent].children)
        if (field(child) == field_name)
            out.push_back(child);
    return out;
}

NodeId Tree::one(NodeId parent, std::string_view field_name) const {
    if (parent == no_node)
        return no_node;
    for (auto child : nodes[parent].children)
        if (field(child) == field_name)
            return child;
    return no_node;
}

// Each round removes one pair, so ((a)) takes two. A parenthesized node without an expression
// child ends the loop with no_node, since is() is false for it.
NodeId Tree::unwrapped(NodeId id) const {
    while (is(id, "ParenthesizedExpression"))
        id = one(id, "expression");
    return id;
}

// The view points into the tree's own string, so it must not outlive the tree. A node without a
// value and one whose value is empty look the same here.
std::string_view Tree::value(NodeId id) const {
    if (id == no_node || !nodes[id].value)
        return {};
    return *nodes[id].value;
}

// Findings that are not errors, such as warnings, do not count.
bool Tree::has_errors() const {
    auto error = [](Finding const& f) { return f.error; };
    return std::any_of(parse.begin(), parse.end(), error) || std::any_of(bind.begin(), bind.end(), error);
}

// Stores one byte offset per UTF-16 unit, plus the text's size as the last entry. For "a😀b" the
// entries are 0, 1, 1, 5, 6: the emoji takes four bytes and two units, so both units point at its
// first byte and unit 3 gives byte 5.
Utf16Offsets::Utf16Offsets(std::string_view text) {
    // No character has more UTF-16 units than UTF-8 bytes, so this is enough room for every entry.
    m_bytes.reserve(text.size() + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        auto decoded = zorv_core::utf8::decode(text, at);
        // A byte that does not decode counts as one unit of one byte, so the loop still moves
        // forward.
        std::size_t length = decoded ? decoded->length : 1;
        std::size_t units = decoded && decoded->scalar > 0xFFFF ? 2 : 1;
        for (std::size_t i = 0; i < units; ++i)
            m_bytes.push_back(static_cast<std::uint32_t>(at));
        at += length;
    }
    m_bytes.push_back(static_cast<std::uint32_t>(text.size()));
}

std::uint32_t Utf16Offsets::byte(std::size_t utf16) const {
    // An offset past the end gives the text's size. The table has at least that one entry, even
    // for an empty text, so the subtraction cannot wrap.
    return m_bytes[std::min(utf16, m_bytes.size() - 1)];
}

namespace {

// JSON numbers may be held as unsigned, signed or floating values. Negative numbers and values
// that are not numbers become 0, and fractions are cut off.
std::uint64_t number(json::Value const& value) {
    if (auto const* n = std::get_if<std::uint64_t>(&value.data))
        return *n;
    if (auto const* n = std::get_if<std::int64_t>(&value.data))
        return *n < 0 ? 0 : static_cast<std::uint64_t>(*n);
    if (auto const* n = std::get_if<double>(&value.data))
        return *n < 0 ? 0 : static_cast<std::uint64_t>(*n);
    return 0;
}

bool truth(json::Value const& value) {
    auto const* b = std::get_if<bool>(&value.data);
    return b && *b;
}

// An item that is not a string keeps its place as an empty string, because nodes refer to kinds
// and fields by index and dropping one would shift all that follow.
std::vector<std::string> strings(json::Value const* value) {
    std::vector<std::string> out;
    if (auto const* list = value ? value->array() : nullptr)
        for (auto const& item : *list)
            out.push_back(item.string() ? *item.string() : std::string());
    return out;
}

std::vector<Finding> findings(json::Value const* value, Utf16Offsets const& offsets) {
    std::vector<Finding> out;
    if (auto const* list = value ? value->array() : nullptr)
        for (auto const& item : *list)
            if (auto const* o = item.object()) {
                // Missing members keep the defaults of Finding: an error, with no message, at byte
                // 0.
                Finding f;
                if (auto const* e = o->find("error"))
                    f.error = truth(*e);
                if (auto const* m = o->find("message"); m && m->string())
                    f.message = *m->string();
                if (auto const* s = o->find("start"))
                    f.start = offsets.byte(number(*s));
                out.push_back(std::move(f));
            }
    return out;
}

// How many texts each cache keeps before it starts over.
constexpr std::size_t cache_limit = 4096;

// Engines word an exhausted call stack differently, so the error text is searched for three
// phrasings. The search is case-sensitive.
bool too_deep(std::string const& error) {
    return error.find("stack overflow") != std::string::npos || error.find("too much recursion") != std::string::npos ||
           error.find("Maximum call stack") != std::string::npos;
}

Unparsed unparsed(std::string error) {
    return Unparsed{too_deep(error) ? Failure::TooDeep : Failure::Engine, std::move(error)};
}

// Builds the tree in one pass over the rows, or gives nothing when the answer does not have the
// expected shape. Row order, cell order and the count of eight must match what zorvCheckTree in
// the exporter script pushes.
std::optional<Tree> tree_of(json::Value const& answer, std::string_view text) {
    auto const* o = answer.object();
    if (!o)
        return std::nullopt;
    Utf16Offsets offsets(text);
    Tree tree;
    tree.kinds = strings(o->find("kinds"));
    tree.fields = strings(o->find("fields"));
    auto const* nodes = o->find("nodes");
    // The lists of kinds and fields must not be empty, or size() - 1 below would wrap around and
    // the clamping would let any index through.
    if (!nodes || !nodes->array() || nodes->array()->empty() || tree.kinds.empty() || tree.fields.empty())
        return std::nullopt;
    tree.nodes.reserve(nodes->array()->size());
    for (auto const& row : *nodes->array()) {
        auto const* cells = row.array();
        if (!cells || cells->size() != 8)
            return std::nullopt;
        Node n;
        // An index past the list is clamped to the last entry, so Tree::kind stays in range: with
        // 3 kinds, 9 becomes 2.
        n.kind = static_cast<std::uint16_t>(std::min<std::uint64_t>(number((*cells)[0]), tree.kinds.size() - 1));
        n.start = offsets.byte(number((*cells)[1]));
        // Keeps the span from ending before it starts.
        n.end = std::max(n.start, offsets.byte(number((*cells)[2])));
        auto parent = (*cells)[3];
        // The root's parent is sent as -1. number() would make that 0, and the check below would
        // then refuse the root as its own parent.
        auto const* negative = std::get_if<std::int64_t>(&parent.data);
        n.parent = negative && *negative < 0 ? no_node : static_cast<NodeId>(number(parent));
        n.field = static_cast<std::uint16_t>(std::min<std::uint64_t>(number((*cells)[4]), tree.fields.size() - 1));
        n.flags = static_cast<std::uint32_t>(number((*cells)[5]));
        if (auto const* v = (*cells)[6].string())
            n.value = *v;
        n.lossy = truth((*cells)[7]);
        auto self = static_cast<NodeId>(tree.nodes.size());
        if (n.parent != no_node && n.parent >= self)
            return std::nullopt;  // parents always come before their children
        tree.nodes.push_back(std::move(n));
        // Rows come in source order, so appending here leaves each list of children in source
        // order too. The parent's row is already in the table, as checked above.
        if (tree.nodes.back().parent != no_node)
            tree.nodes[tree.nodes.back().parent].children.push_back(self);
    }
    tree.parse = findings(o->find("parse"), offsets);
    tree.bind = findings(o->find("bind"), offsets);
    return tree;
}

}

Frontend::Frontend(std::shared_ptr<Engine> engine) : m_engine(std::move(engine)) {}

zorv_core::Result<void, Unparsed> Frontend::load() {
    {
        std::scoped_lock lock(m_mutex);
        if (m_loaded)
            return {};
    }
    // An indirect eval runs the script in the global scope, where it defines its functions.
    auto loaded = m_engine->call("eval", {json::Value(std::string(exporter_script))});
    if (!loaded)
        return tl::make_unexpected(Unparsed{Failure::Engine, loaded.error()});
    // The flag is set after a successful call, so a failed load is tried again by the next
    // request. The lock was not held during the call, so two first requests may both run the
    // script, which defines the same functions again.
    std::scoped_lock lock(m_mutex);
    m_loaded = true;
    return {};
}

zorv_core::Result<void, Unparsed> Frontend::prepare() { return load(); }

zorv_core::Result<std::shared_ptr<Tree const>, Unparsed> Frontend::tree(std::string_view text, bool tsx) {
    // The tsx flag belongs to the key because the same text can parse differently: <T>x is a type
    // assertion in TS and the start of an element in TSX.
    auto key = std::make_pair(zorv_core::sha256::of(text), tsx);
    {
        std::scoped_lock lock(m_mutex);
        if (auto found = m_cache.find(key); found != m_cache.end())
            return found->second;
    }
    ZORV_TRY(load());
    auto answer = m_engine->call("zorvCheckTree", {json::Value(std::string(text)), json::Value(tsx)});
    if (!answer)
        return tl::make_unexpected(unparsed(answer.error()));
    auto made = tree_of(*answer, text);
    if (!made)
        return tl::make_unexpected(Unparsed{Failure::Engine, "the parser's answer was not a node table"});
    // Callers share one immutable tree with the cache, so a tree still in use survives when the
    // cache is cleared.
    auto shared = std::make_shared<Tree const>(std::move(*made));
    std::scoped_lock lock(m_mutex);
    ++m_parsed;
    if (m_cache.size() >= cache_limit)
        m_cache.clear();  // a space's apps fit many times over; only a long run of new texts gets here
    // Another thread may have stored the same text while this one was parsing; the newer tree then
    // replaces the equal one.
    m_cache.insert_or_assign(key, shared);
    return shared;
}

zorv_core::Result<Declarations, Unparsed> Frontend::declarations(std::string_view text) {
    auto key = zorv_core::sha256::of(text);
    {
        std::scoped_lock lock(m_mutex);
        if (auto found = m_declarations.find(key); found != m_declarations.end())
            return found->second;
    }
    ZORV_TRY(load());
    auto answer = m_engine->call("zorvCheckDeclarations", {json::Value(std::string(text))});
    if (!answer)
        return tl::make_unexpected(unparsed(answer.error()));
    Declarations out;
    if (auto const* o = answer->object()) {
        if (auto const* t = o->find("text"); t && t->string())
            out.text = *t->string();
        // Positions are converted against the module's source text, not against the emitted
        // declarations.
        out.problems = findings(o->find("problems"), Utf16Offsets(text));
    }
    std::scoped_lock lock(m_mutex);
    if (m_declarations.size() >= cache_limit)
        m_declarations.clear();
    // Failures return before this point and are not kept, so the same text is tried again next
    // time.
    m_declarations.insert_or_assign(key, out);
    return out;
}

std::size_t Frontend::parsed() const {
    std::scoped_lock lock(m_mutex);
    return m_parsed;
}

}
