// typing: shared typing into the text cells of an app's rows.
#pragma once

#include "core/typing/wire.h"
#include "data/store/answer.h"

#include <string>

namespace zorv_data::store {

class Typing {
public:
    virtual ~Typing();

    // A member's ask about a shared text cell, named "table/id/column".
    virtual Answer<> type_into(std::string const& member, std::string const& app, std::string const& cell,
                               zorv_core::typing::TypingAsk const& ask) = 0;
};

}
