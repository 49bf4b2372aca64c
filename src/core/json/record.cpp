#include "core/json/record.h"

namespace zorv_core::json::record_detail {

Read<void> refuse_repeats(Value const& value) {
    auto const* object = value.object();
    if (!object)
        return {};
    auto const& members = object->members;
    for (std::size_t i = 1; i < members.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (members[j].key == members[i].key)
                return make_unexpected(ReadError{message::duplicate_field(members[i].key), members[i].key_end});
        }
    }
    return {};
}

}
