// syntax: TypeScript syntax trees as flat node tables. The TypeScript parser runs in a
// script engine (the caller's: the checker never links one); an exporter script there
// flattens each tree into nodes with kinds, byte spans without leading trivia, parents,
// the field of the parent each node sits in, flags and literal values. Every rule of the
// checker reads these tables. Tables are kept by SHA-256 of the text, since one check
// reads each file several times and every turn checks unchanged apps again.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/sha256.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_check::syntax {

using NodeId = std::uint32_t;
inline constexpr NodeId no_node = 0xFFFFFFFF;

// How deep a rule's own walk goes before it stops; deeper syntax is one problem.
inline constexpr std::size_t max_walk_depth = 400;

struct Node {
    std::uint16_t kind = 0;   // index into Tree::kinds
    std::uint16_t field = 0;  // index into Tree::fields: the parent's member holding it
    std::uint32_t flags = 0;  // the parser's node flags (let, const, ...)
    std::uint32_t start = 0;  // byte offset of the first character, trivia skipped
    std::uint32_t end = 0;    // byte offset past the last character
    NodeId parent = no_node;
    std::vector<NodeId> children;  // in source order
    std::optional<std::string> value;  // names, literal texts; a unary expression's operator kind
    bool lossy = false;  // the literal's value held a lone surrogate
};

// One finding of the parser or the binder, placed by byte offset.
struct Finding {
    bool error = true;
    std::string message;
    std::uint32_t start = 0;
};

// Node flags of the parser that the rules read.
inline constexpr std::uint32_t flag_let = 1;
inline constexpr std::uint32_t flag_const = 2;
inline constexpr std::uint32_t flag_using = 4;
// Set by the exporter on imports and exports marked "type".
inline constexpr std::uint32_t flag_type_only = 0x80000000u;

struct Tree {
    std::vector<std::string> kinds;
    std::vector<std::string> fields;
    std::vector<Node> nodes;  // nodes[0] is the SourceFile
    std::vector<Finding> parse;  // syntax findings
    std::vector<Finding> bind;   // early errors of scopes and names, only when parsing found none

    Node const& node(NodeId id) const { return nodes[id]; }
    std::string_view kind(NodeId id) const { return kinds[nodes[id].kind]; }
    bool is(NodeId id, std::string_view kind_name) const { return id != no_node && kind(id) == kind_name; }
    std::string_view field(NodeId id) const { return fields[nodes[id].field]; }
    // The children sitting in one field of the parent, in order.
    std::vector<NodeId> in(NodeId parent, std::string_view field_name) const;
    // The first child in a field, or no_node.
    NodeId one(NodeId parent, std::string_view field_name) const;
    // The expression inside the parentheses around it, if any.
    NodeId unwrapped(NodeId id) const;
    // The literal's or the name's text; empty when there is none.
    std::string_view value(NodeId id) const;
    bool has_errors() const;
};

// What failed when no tree could be made.
enum class Failure { TooDeep, Engine };

struct Unparsed {
    Failure failure = Failure::Engine;
    std::string detail;
};

// The engine the parser runs in: calls a global function of its script with JSON
// arguments and gives the JSON answer, or the script's error text.
class Engine {
public:
    virtual ~Engine() = default;
    virtual zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                        std::vector<zorv_core::json::Value> arguments) = 0;
};

struct Declarations {
    std::string text;
    std::vector<Finding> problems;
};

class Frontend {
public:
    explicit Frontend(std::shared_ptr<Engine> engine);

    // The table of a TypeScript (or, with `tsx`, TSX) text, from the cache when the same
    // text was read before.
    zorv_core::Result<std::shared_ptr<Tree const>, Unparsed> tree(std::string_view text, bool tsx);
    // The declarations that isolated declarations emit for a module, kept by hash too.
    zorv_core::Result<Declarations, Unparsed> declarations(std::string_view text);

    std::size_t parsed() const;  // trees actually made, not answered from the cache

    // Loads the parser now, so that the first tree asked for does not wait for it. A
    // parser that failed to load is tried again by the first tree.
    zorv_core::Result<void, Unparsed> prepare();

private:
    zorv_core::Result<void, Unparsed> load();

    std::shared_ptr<Engine> m_engine;
    mutable std::mutex m_mutex;
    bool m_loaded = false;
    std::map<std::pair<zorv_core::sha256::Digest, bool>, std::shared_ptr<Tree const>> m_cache;
    std::map<zorv_core::sha256::Digest, Declarations> m_declarations;
    std::size_t m_parsed = 0;
};

// The byte offset of each UTF-16 offset of a text, for turning the parser's offsets.
class Utf16Offsets {
public:
    explicit Utf16Offsets(std::string_view text);
    std::uint32_t byte(std::size_t utf16) const;

private:
    std::vector<std::uint32_t> m_bytes;
};

}
