/*
 * Walks the flat JSON list once and turns each number with its fields into one tree operation. The
 * loop in read_ops finds the number, checks that its fields fit in the list, and hands a pointer
 * to the first field to one of three readers, chosen by what the operations carry: an id with
 * text, an id with props, or ids alone. A reader checks its fields before it moves anything out,
 * since the error text is printed from the same list afterwards.
 */
#include "runtime/app/ops.h"

#include "core/tree_json.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
namespace op = zorv_core::tree::op;

namespace {

// How many fields follow each operation's number.
constexpr std::array<std::size_t, 7> field_counts{3, 2, 2, 2, 2, 3, 2};

// An integer may be held signed or unsigned, so both are tried; a negative or a value of another
// type gives nothing.
std::optional<std::uint64_t> whole(json::Value const& value) {
    if (auto const* u = std::get_if<std::uint64_t>(&value.data))
        return *u;
    if (auto const* i = std::get_if<std::int64_t>(&value.data); i && *i >= 0)
        return static_cast<std::uint64_t>(*i);
    return std::nullopt;
}

// The first `n` fields as node ids.
template<std::size_t N>
std::optional<std::array<std::uint64_t, N>> ids(json::Value* fields) {
    // The pointer carries no length, so the caller must already know that N fields stand behind
    // it.
    std::array<std::uint64_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto id = whole(fields[i]);
        if (!id)
            return std::nullopt;
        out[i] = *id;
    }
    return out;
}

std::optional<tree::Op> text_op(std::uint64_t number, json::Value* fields) {
    auto id = ids<1>(fields);
    auto* text = std::get_if<std::string>(&fields[1].data);
    if (!id || !text)
        return std::nullopt;
    if (number == 1)
        return op::CreateText{(*id)[0], std::move(*text)};
    return op::SetText{(*id)[0], std::move(*text)};
}

std::optional<tree::Op> props_op(std::uint64_t number, json::Value* fields) {
    auto id = ids<1>(fields);
    // A create has its kind between the id and the props, so its props are the third field; in a
    // set they are the second.
    auto props_at = number == 0 ? 2 : 1;
    auto* props = std::get_if<json::Object>(&fields[props_at].data);
    if (!id || !props)
        return std::nullopt;
    if (number == 3)
        return op::SetProps{(*id)[0], std::move(*props)};
    // The kind is read before the props are moved, so a bad kind leaves them in the list for the
    // error text. Create then drops null props, while SetProps passes its nulls on.
    auto kind = tree::read_kind(fields[1]);
    if (!kind)
        return std::nullopt;
    return op::Create{(*id)[0], *kind, tree::without_nulls(std::move(*props))};
}

std::optional<tree::Op> link_op(std::uint64_t number, json::Value* fields) {
    if (number == 5) {
        auto three = ids<3>(fields);
        if (!three)
            return std::nullopt;
        return op::InsertBefore{(*three)[0], (*three)[1], (*three)[2]};
    }
    auto pair = ids<2>(fields);
    if (!pair)
        return std::nullopt;
    if (number == 4)
        return op::Append{(*pair)[0], (*pair)[1]};
    return op::Remove{(*pair)[0], (*pair)[1]};
}

std::optional<tree::Op> read_op(std::uint64_t number, json::Value* fields) {
    switch (number) {
    case 0:
    case 3:
        return props_op(number, fields);
    case 1:
    case 2:
        return text_op(number, fields);
    // Numbers 4 to 6 land here; read_ops has already turned away 7 and up.
    default:
        return link_op(number, fields);
    }
}

std::string unreadable(json::Array const& items, std::size_t from, std::size_t count) {
    // The end is clamped to the list, so an operation cut short shows the items it does have.
    json::Array shown(items.begin() + static_cast<std::ptrdiff_t>(from),
                      items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), from + count)));
    return "the runtime produced an operation it cannot read: " + json::compact(json::Value(std::move(shown)));
}

}

zorv_core::Result<void, std::string> read_ops(json::Value& ops, tree::Batch& batch) {
    auto* items = std::get_if<json::Array>(&ops.data);
    if (!items)
        return tl::make_unexpected("the runtime produced operations it cannot read: " + json::compact(ops));
    std::size_t at = 0;
    while (at < items->size()) {
        auto number = whole((*items)[at]);
        // The last field sits at `at` plus the count, and that index must exist. In [4, 1, 2, 2,
        // 2, "Hi"] the append ends at index 2, the set text runs from 3 to 5, and the loop stops
        // at 6.
        if (!number || *number >= field_counts.size() || at + field_counts[*number] >= items->size())
            return tl::make_unexpected(unreadable(*items, at, 4));
        // Fields are moved out only once the whole operation has been read.
        auto count = field_counts[*number];
        auto read = read_op(*number, items->data() + at + 1);
        if (!read)
            return tl::make_unexpected(unreadable(*items, at, count + 1));
        // Operations ahead of a malformed one are already in the batch when the error returns.
        batch.push_back(std::move(*read));
        at += count + 1;
    }
    return {};
}

}
