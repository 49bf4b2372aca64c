#include "core/protocol/space_copy.h"

#include "core/overloaded.h"

namespace zorv_core::protocol {

void apply(Snapshot& copy, SpaceNews const& news) {
    if (auto const* snapshot = std::get_if<Snapshot>(&news))
        copy = *snapshot;
}

std::optional<std::uint64_t> sources_commit(Snapshot const&, std::string const&) { return std::nullopt; }

}
