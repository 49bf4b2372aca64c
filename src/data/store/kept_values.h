// kept_values: the values apps keep per member, under keys of their own.
#pragma once

#include "core/json.h"
#include "data/store/answer.h"

#include <optional>
#include <string>

namespace zorv_data::store {

class KeptValues {
public:
    virtual ~KeptValues();

    virtual Answer<std::optional<zorv_core::json::Value>> recall(std::string const& app, std::string const& member,
                                                                 std::string const& key) = 0;
    virtual Answer<> remember(std::string const& app, std::string const& member, std::string const& key,
                              zorv_core::json::Value const& value) = 0;
};

}
