// space_definition: the space's own definition, recorded with the commit that changes it.
// JSON form: "look" written only when present, "chat_reads_data" only when false; with
// neither it is "{}". Reading takes a missing look as none, a missing flag as true, and
// passes over unknown keys.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "core/protocol/state.h"

#include <optional>

namespace zorv_data::store {

struct SpaceDefinition {
    std::optional<zorv_core::protocol::SpaceLook> look;
    bool chat_reads_data = true;
    bool operator==(SpaceDefinition const&) const = default;
};

zorv_core::json::Value space_definition_json(SpaceDefinition const& definition);
zorv_core::json::Read<SpaceDefinition> read_space_definition(zorv_core::json::Value const& value);

}
