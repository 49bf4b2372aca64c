#include "runtime/app/ops.h"

#include "core/tree_json.h"

#include <array>
#include <optional>

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
namespace op = zorv_core::tree::op;

namespace {

std::optional<std::uint64_t> whole(json::Value const& value) {
    if (auto const* u = std::get_if<std::uint64_t>(&value.data))
        return *u;
    if (auto const* i = std::get_if<std::int64_t>(&value.data); i && *i >= 0)
        return static_cast<std::uint64_t>(*i);
    return std::nullopt;
}

// The numbers of the operation from item 1 on, as many as asked.
template<std::size_t N>
std::optional<std::array<std::uint64_t, N>> ids(json::Array const& items) {
    if (items.size() < N + 1)
        return std::nullopt;
    std::array<std::uint64_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto id = whole(items[i + 1]);
        if (!id)
            return std::nullopt;
        out[i] = *id;
    }
    return out;
}

std::optional<tree::Op> read_op(json::Array const& items) {
    if (items.empty())
        return std::nullopt;
    auto number = whole(items[0]);
    if (!number)
        return std::nullopt;
    auto const* last_text = items.size() == 3 ? items[2].string() : nullptr;
    auto const* last_object = items.size() >= 3 ? items.back().object() : nullptr;
    switch (*number) {
    case 0: {
        auto id = ids<1>(items);
        if (!id || items.size() != 4 || !items[3].object())
            return std::nullopt;
        auto kind = tree::read_kind(items[2]);
        if (!kind)
            return std::nullopt;
        return op::Create{(*id)[0], *kind, tree::without_nulls(*items[3].object())};
    }
    case 1:
    case 2: {
        auto id = ids<1>(items);
        if (!id || !last_text)
            return std::nullopt;
        if (*number == 1)
            return op::CreateText{(*id)[0], *last_text};
        return op::SetText{(*id)[0], *last_text};
    }
    case 3: {
        auto id = ids<1>(items);
        if (!id || !last_object)
            return std::nullopt;
        return op::SetProps{(*id)[0], *last_object};
    }
    case 4:
    case 6: {
        auto pair = ids<2>(items);
        if (!pair)
            return std::nullopt;
        if (*number == 4)
            return op::Append{(*pair)[0], (*pair)[1]};
        return op::Remove{(*pair)[0], (*pair)[1]};
    }
    case 5: {
        auto three = ids<3>(items);
        if (!three)
            return std::nullopt;
        return op::InsertBefore{(*three)[0], (*three)[1], (*three)[2]};
    }
    default:
        return std::nullopt;
    }
}

}

zorv_core::Result<void, std::string> read_ops(json::Value const& ops, tree::Batch& batch) {
    auto const* list = ops.array();
    if (!list)
        return tl::make_unexpected("the runtime produced operations it cannot read: " + json::compact(ops));
    batch.reserve(batch.size() + list->size());
    for (auto const& item : *list) {
        auto const* items = item.array();
        auto read = items ? read_op(*items) : std::nullopt;
        if (!read)
            return tl::make_unexpected("the runtime produced an operation it cannot read: " + json::compact(item));
        batch.push_back(std::move(*read));
    }
    return {};
}

}
