/*
 * Checks one object's own keys for repeats; other values pass, left to Fields.
 */
#include "core/json/record.h"

namespace zorv_core::json::record_detail {

Read<void> refuse_repeats(Value const& value) {
    auto const* object = value.object();
    if (!object)
        return {};
    return refuse_repeated_keys(*object);
}

}
