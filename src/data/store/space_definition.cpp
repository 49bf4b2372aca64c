/*
 * Writes a SpaceDefinition as a JSON object and reads it back.
 */
#include "data/store/space_definition.h"

#include "core/protocol/state_json.h"

namespace zorv_data::store {

namespace json = zorv_core::json;

json::Value space_definition_json(SpaceDefinition const& definition) {
    json::Object object;
    if (definition.look)
        object.add("look", zorv_core::protocol::to_json(*definition.look));
    if (!definition.chat_reads_data)
        object.add("chat_reads_data", false);
    return object;
}

json::Read<SpaceDefinition> read_space_definition(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct SpaceDefinition"));
    SpaceDefinition definition;
    definition.look = ZORV_TRY(fields.optional("look", zorv_core::protocol::read_space_look));
    // The default must stay the value for which the writer leaves the key out: with false here, a
    // definition holding true would be read back as false.
    definition.chat_reads_data = ZORV_TRY(fields.or_default("chat_reads_data", json::read_bool, true));
    return definition;
}

}
